/*
 * Supplies catalogue rows for the input-selector and card-type frames, and the window-wide
 * switches that show, hide and enable groups of controls, menu items and toolbar buttons. The rows
 * reach the form through frameCatalogue and Form::load. The functions after that name controls
 * those rows create, and the typed accessors throw std::logic_error if they are missing; the
 * upgrade and restore-defaults buttons are checked with has first.
 */
#include "window/frame.h"

#include <array>

namespace panelsmith::window {

namespace {

constexpr std::array kFrameCatalogue = {
    // The input selector lies over the toolbar; only the dual-input layout shows it.
    CatalogueRow{.kind = Kind::Frame, .index = names::InputSelectorFrame.index, .geometry = {4800, 90, 2235, 405}, .hidden = true,
                 .borderless = true},
    CatalogueRow{.kind = Kind::Command, .index = names::InputAButton.index, .parent = names::InputSelectorFrame.index,
                 .geometry = {310, 0, 195, 195}},
    CatalogueRow{.kind = Kind::Command, .index = names::InputBButton.index, .parent = names::InputSelectorFrame.index,
                 .geometry = {310, 195, 195, 195}},
    CatalogueRow{.kind = Kind::Label, .index = names::InputCaption.index, .parent = names::InputSelectorFrame.index, .caption = "Input A",
                 .geometry = {720, -30, 1455, 375}, .bold = true, .fontPoints = 18},
    // The card-type caption, right-aligned at the toolbar's right end.
    CatalogueRow{.kind = Kind::Frame, .index = names::CardTypeFrame.index, .geometry = {8880, 90, 2895, 405}, .borderless = true},
    CatalogueRow{.kind = Kind::Label, .index = names::CardTypeCaption.index, .parent = names::CardTypeFrame.index,
                 .geometry = {120, 0, 2655, 375}, .bold = true, .fontPoints = 18, .align = Align::Right},
};

// The transfer-sensitive commands.
constexpr std::array kSensitiveToolbarButtons = {ToolbarButton::New, ToolbarButton::Open, ToolbarButton::Save,
                                                 ToolbarButton::Get, ToolbarButton::Send};
constexpr std::array kSensitiveMenuItems = {
    MenuItem::FileNew,      MenuItem::FileOpen,     MenuItem::FileSave,     MenuItem::FileSaveAs,
    MenuItem::FileExit,     MenuItem::TransferGet,  MenuItem::TransferSend, MenuItem::CardTypeZ410,
    MenuItem::CardTypeZ411, MenuItem::ComPort1,     MenuItem::ComPort2,     MenuItem::ComPortRefresh,
    MenuItem::ComPortAssign,
};

}  // namespace

std::span<const CatalogueRow> frameCatalogue() { return kFrameCatalogue; }

// The upgrade button may not exist in every catalogue, so it is hidden only when present.
void InitDisableControls(Form& form) {
    form.setMenuVisible(MenuItem::HelpContents, false);
    if (form.has(names::UpgradeButton)) form.cmd(names::UpgradeButton).setVisible(false);
}

// Showing only makes the page control visible again; the selector frame and card-type caption
// hidden by the false branch stay hidden here.
void EnableGUI(Form& form, bool shown) {
    if (shown) {
        form.setTabVisible(true);
        return;
    }
    form.fra(names::InputSelectorFrame).setVisible(false);
    form.lbl(names::CardTypeCaption).setVisible(false);
    form.setTabVisible(false);
    form.setStatusPanel(kCardTypePanel, kNoConfigurationLoaded);
}

void EnableCommunicationsGUI(Form& form, bool enabled) {
    for (ToolbarButton button : kSensitiveToolbarButtons) form.setToolbarEnabled(button, enabled);
    for (MenuItem item : kSensitiveMenuItems) {
        // The Com Port menu is rebuilt from the ports found; items it lacks need nothing.
        if (form.has(item)) form.setMenuEnabled(item, enabled);
    }
    // The restore-defaults button may be absent, so it is enabled only when present.
    if (form.has(names::RestoreDefaultsButton)) form.cmd(names::RestoreDefaultsButton).setEnabled(enabled);
}

void showInputSelected(Form& form, int button) {
    // Any button other than input A, not only input B, selects the B look: with input B's index, A
    // gets the button-face colour, B gets black and the caption reads "Input B".
    const bool inputA = button == names::InputAButton.index;
    form.cmd(names::InputAButton).setBackColor(inputA ? kBlack : kButtonFace);
    form.cmd(names::InputBButton).setBackColor(inputA ? kButtonFace : kBlack);
    form.lbl(names::InputCaption).setCaption(inputA ? "Input A" : "Input B");
}

void InitQuadrantSelector(Form& form) { showInputSelected(form, kInputAButton); }

}  // namespace panelsmith::window
