#include "app/events.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "app/texts.h"
#include "app/unattended.h"
#include "link/link.h"
#include "window/dependents.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/text_filter.h"

namespace panelsmith::app {

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using window::CommandButton;
using window::Form;
using window::TextBox;

constexpr int kUnticked = 0;
constexpr int kTicked = 1;

// The text boxes: fault messages, default SID message and the two card IDs.
constexpr int kFirstTextBox = window::names::Fault1Message.index;
constexpr int kLastTextBox = window::names::InputBCardId.index;

// Command buttons.
constexpr int kFirstColourButton = window::names::OkRegionColour12.index;
constexpr int kLastColourButton = window::names::ErrorRegionColour34.index;
constexpr std::uint32_t kLargestColour = 0xFFFFFF;

// The input selector: the button of the input shown is painted black.
constexpr std::array kInputButtons = {window::names::InputAButton.index, window::names::InputBButton.index};
constexpr int kCurrentDualInputVersion = setup::versionRange(setup::CardType::DualInput).newest;

void chooseColour(Program& program, int index) {
    // The dialog's failures end the handler quietly, leaving the colour as it was.
    try {
        CommandButton& button = program.form.cmd(index);
        const std::uint32_t chosen = program.svc.colourDialog.choose(button.backColor());
        if (chosen <= kLargestColour) button.setBackColor(chosen);
    } catch (const std::exception&) {
    }
}

void restoreFactoryDefaults(Program& program) {
    if (program.message(text::kRestoreQuestion, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
    SetDefaultValues(program);
    // Only the defaults go to the card: if the window could not take them, it does not
    // show them, and sending its settings would restore nothing.
    if (CopyTSToGUI(program) != setup::ImageResult::Ok) return;
    sendAsRestore(program);
}

struct Selection {
    std::uint32_t inputA;
    std::uint32_t inputB;
    std::string caption;
};

Selection selection(Form& form) {
    return {form.cmd(kInputButtons[0]).backColor(), form.cmd(kInputButtons[1]).backColor(),
            form.lbl(window::names::InputCaption).caption()};
}

void showSelection(Form& form, const Selection& s) {
    form.cmd(kInputButtons[0]).setBackColor(s.inputA);
    form.cmd(kInputButtons[1]).setBackColor(s.inputB);
    form.lbl(window::names::InputCaption).setCaption(s.caption);
}

// Keeps the shown input's settings in the image, then shows the other input's. The
// switch belongs to the dual-input layout: it builds and shows dual-input images even
// while a card of the other type is on the line, which would otherwise turn the window's
// two inputs into that card's image and lay the window out again.
void switchInput(Program& program, int button) {
    Form& form = program.form;
    if (form.cmd(button).backColor() == window::kBlack) return;
    if (window::shownLayoutCardType(form) != setup::CardType::DualInput) return;
    program.state.setupVersionZ411 = kCurrentDualInputVersion;
    // Without the shown input's settings in the image, switching would lose its edits.
    const setup::Built built = buildImageAs(program, setup::CardType::DualInput);
    if (built != setup::ImageResult::Ok) return;
    const Selection before = selection(form);
    window::showInputSelected(form, button);
    // The window still shows the previous input when the image cannot be applied; the
    // selector must say so, or the next switch would store it as the wrong input.
    if (showImageAs(program, setup::CardType::DualInput, built.image) != setup::ImageResult::Ok)
        showSelection(form, before);
}

}  // namespace

void chkCheckBox_Click(Program& program, int index) {
    const window::CheckDependent* dependent = window::checkDependent(index);
    if (dependent == nullptr || GetCurrentCardType(program) != setup::CardType::SingleInput) return;
    Form& form = program.form;
    // A greyed box (2) leaves the list as it is.
    const int value = form.chk(index).value();
    if (value == kUnticked) form.cbo(dependent->list).setVisible(false);
    if (value == kTicked) form.cbo(dependent->list).setVisible(true);
}

void optOptionButton_Click(Program& program, int index) {
    const window::OptionEffect* effect = window::optionEffect(index);
    if (effect == nullptr) return;
    if (effect->cardType != setup::CardType::None && GetCurrentCardType(program) != effect->cardType) return;
    program.form.apply(effect->writes);
}

void sldSlider_Change(Program& program, int index) { UpdateSliderLabels(program, index); }

void sldSlider_Scroll(Program& program, int index) { UpdateSliderLabels(program, index); }

void txtTextBox_Change(Program& program, int index) {
    if (index < kFirstTextBox || index > kLastTextBox) return;
    TextBox& box = program.form.txt(index);
    const std::string noted = box.text();
    // A write that removes something raises this handler again before it returns; the
    // inner passes, with their own messages, finish first.
    box.setText(window::RemoveInvalidCharacters(noted));
    if (box.text() == noted) return;
    program.state.invalidCharacterIn = index;
    program.message(text::kInvalidCharacter, MessageIcon::Exclamation);
}

void cmdCommandButton_Click(Program& program, int index) {
    if (index >= kFirstColourButton && index <= kLastColourButton) {
        chooseColour(program, index);
        return;
    }
    if (index == window::names::RestoreDefaultsButton.index) {
        restoreFactoryDefaults(program);
        return;
    }
    for (int button : kInputButtons)
        if (button == index) switchInput(program, button);
}

}  // namespace panelsmith::app
