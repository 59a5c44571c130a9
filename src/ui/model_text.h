#pragma once

// The model's texts as the widgets show them.

#include <string>

#include <QString>

namespace panelsmith::ui {

/// A caption with its access-key marks ("&File") as plain text for a label: single
/// ampersands go, doubled ones stay as one.
QString plainCaption(const std::string& caption);
/// The model's text (UTF-8) as a QString.
QString fromModel(const std::string& text);

}  // namespace panelsmith::ui
