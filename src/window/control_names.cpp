/*
 * Builds a control's display name: its catalogue name where nameOf finds one, otherwise its
 * array's name with the index in brackets.
 */
#include "window/control_names.h"

namespace panelsmith::window {

namespace {

constexpr std::string_view kArrayNames[] = {"lblLabel",    "fraFrame",  "optOptionButton", "chkCheckBox",
                                            "cboComboBox", "sldSlider", "txtTextBox",      "cmdCommandButton"};

}  // namespace

std::string controlName(Kind kind, int index) {
    if (const std::string_view name = nameOf(kind, index); !name.empty()) return std::string(name);
    // kArrayNames is indexed by the Kind value, so its order must follow the enum's.
    return std::string(kArrayNames[static_cast<int>(kind)]) + "(" + std::to_string(index) + ")";
}

}  // namespace panelsmith::window
