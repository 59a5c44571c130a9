#pragma once

#include <span>

#include "window/form.h"

namespace panelsmith::window {

/// The input selector's buttons by index, for the tables that hold indexes only.
inline constexpr int kInputAButton = names::InputAButton.index;
inline constexpr int kInputBButton = names::InputBButton.index;
/// Whether command button `button` is one of the input selector's: the one painted
/// black marks the input shown.
constexpr bool isInputSelectorButton(int button) { return button == kInputAButton || button == kInputBButton; }

/// Controls outside the pages: the input selector and the card-type caption.
std::span<const CatalogueRow> frameCatalogue();

/// Hides the controls the program never offers.
void InitDisableControls(Form& form);
/// True shows the pages and nothing else; False hides the pages, the input selector
/// and the card-type caption and reads "No configuration loaded" in panel 1.
void EnableGUI(Form& form, bool shown);
/// Enables or disables the transfer-sensitive commands.
void EnableCommunicationsGUI(Form& form, bool enabled);
/// Input A selected: button 10 black, button 11 button-face, "Input A".
void InitQuadrantSelector(Form& form);
/// Marks the input of selector button 10 (Input A) or 11 (Input B) as the one shown:
/// its button black, the other button-face, the selector's caption its name.
void showInputSelected(Form& form, int button);

inline constexpr const char* kNoConfigurationLoaded = "No configuration loaded";

}  // namespace panelsmith::window
