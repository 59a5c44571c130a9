#pragma once

// The window's settings as text: what each control that holds a setting shows, under
// the caption of its row and the caption of its page, as a screen reader meets them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/control_names.h"
#include "window/form.h"
#include "window/slider_labels.h"

namespace panelsmith::window {

/// One setting as the window shows it.
struct SettingText {
    ControlId control;
    int page = -1;
    /// The page's caption, without access-key marks.
    std::string pageCaption;
    /// The row's caption as a screen reader says it ("Input A: " first for a setting of
    /// the shown input of the dual-input card), without access-key marks.
    std::string label;
    /// What the control shows, in the window's units: a slider's value label ("302
    /// frames"), a list's chosen item, "on" or "off" (or "greyed") for a check box, an
    /// option pair's chosen caption, a text as UTF-8, a colour as "#RRGGBB".
    std::string value;
    friend bool operator==(const SettingText&, const SettingText&) = default;
};

/// Every setting the window shows now, page by page in page order and in the order a
/// screen reader reads each page: the controls of the pages that stand for a setting and
/// are shown (their page available, they and the frames round them visible). Empty
/// while the pages are hidden (no configuration shown).
std::vector<SettingText> shownSettings(const Form& form, std::span<const int> framesTable);

/// `caption` without its access-key marks: single ampersands go, doubled ones stay as one.
std::string withoutAccessKeys(std::string_view caption);

}  // namespace panelsmith::window
