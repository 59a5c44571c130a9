#pragma once

#include <string_view>

#include <QIcon>
#include <QPixmap>

namespace panelsmith::ui {

/// The toolbar's pictures, 28 x 28, by button key ("new", "open", "save", "get",
/// "send"); an empty icon for any other key.
QIcon toolbarIcon(std::string_view key);

/// The maker's emblem for the splash and the About form, `size` pixels square.
QPixmap emblem(int size);

}  // namespace panelsmith::ui
