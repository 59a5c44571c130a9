#pragma once

#include <QIcon>
#include <QPixmap>

#include "window/menu_names.h"

namespace panelsmith::ui {

/// The toolbar's pictures, 28 x 28.
QIcon toolbarIcon(window::ToolbarButton button);

/// The maker's emblem for the splash and the About form, `size` pixels square.
QPixmap emblem(int size);

}  // namespace panelsmith::ui
