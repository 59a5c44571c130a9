#pragma once

#include <span>

#include "window/form.h"

namespace panelsmith::window {

// Controls the program addresses by index.
/// The input selector's frame, its Input A and Input B buttons and its caption.
inline constexpr int kInputSelectorFrame = 59;
inline constexpr int kInputAButton = 10;
inline constexpr int kInputBButton = 11;
inline constexpr int kInputCaption = 187;
/// The card-type caption at the toolbar's right end.
inline constexpr int kCardTypeCaption = 193;
/// "Restore factory defaults" on the Utilities page.
inline constexpr int kRestoreDefaultsButton = 8;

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
