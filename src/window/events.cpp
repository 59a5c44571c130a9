#include "window/events.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <string>

#include "app/card_type.h"
#include "app/dispatch.h"
#include "app/program.h"
#include "link/link.h"
#include "window/defaults.h"
#include "window/frame.h"
#include "window/slider_labels.h"

namespace panelsmith::window {

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// Check boxes that show a list while ticked, on the single-input card only: fault 1's
// and fault 2's "Loss of audio" and their channel lists.
struct CheckDependent {
    int box;
    int list;
};
constexpr std::array kCheckDependents = {CheckDependent{1, 19}, CheckDependent{40, 20}};
constexpr int kUnticked = 0;
constexpr int kTicked = 1;

constexpr setup::CardType kAnyCardType = setup::CardType::None;

// What selecting an option shows or hides, as writes in their order.
struct OptionEffect {
    int option;
    setup::CardType cardType;  ///< kAnyCardType, or the only card type it acts on
    std::array<PropertyWrite, 2> writes;
};
constexpr std::array kOptionEffects = {
    // EDH error duration "# fields" / "Off": its slider and value label.
    OptionEffect{30, kAnyCardType, {{{Kind::Slider, 40, Prop::Visible, 1}, {Kind::Label, 122, Prop::Visible, 1}}}},
    OptionEffect{31, kAnyCardType, {{{Kind::Slider, 40, Prop::Visible, 0}, {Kind::Label, 122, Prop::Visible, 0}}}},
    // Fault 1 and fault 2 duration "# frames" / "Until reset".
    OptionEffect{41, kAnyCardType, {{{Kind::Slider, 54, Prop::Visible, 1}, {Kind::Label, 153, Prop::Visible, 1}}}},
    OptionEffect{40, kAnyCardType, {{{Kind::Slider, 54, Prop::Visible, 0}, {Kind::Label, 153, Prop::Visible, 0}}}},
    OptionEffect{46, kAnyCardType, {{{Kind::Slider, 55, Prop::Visible, 1}, {Kind::Label, 154, Prop::Visible, 1}}}},
    OptionEffect{47, kAnyCardType, {{{Kind::Slider, 55, Prop::Visible, 0}, {Kind::Label, 154, Prop::Visible, 0}}}},
    // Status log "Enable" / "Disable": the dual-input card's log channel list, in a
    // frame wide enough for it only while it shows.
    OptionEffect{58, setup::CardType::DualInput, {{{Kind::Frame, 55, Prop::Width, 5655}, {Kind::Combo, 32, Prop::Visible, 1}}}},
    OptionEffect{59, setup::CardType::DualInput, {{{Kind::Combo, 32, Prop::Visible, 0}, {Kind::Frame, 55, Prop::Width, 4455}}}},
};

// The text boxes: fault messages, default SID message and the two card IDs. The card
// shows none of them with characters outside 32 to 126.
constexpr int kFirstTextBox = 0;
constexpr int kLastTextBox = 4;
constexpr unsigned char kFirstShownCode = 32;
constexpr unsigned char kLastShownCode = 126;
constexpr const char* kInvalidCharacter = "Invalid character";

// Command buttons.
constexpr int kFirstColourButton = 0;
constexpr int kLastColourButton = 5;
constexpr std::uint32_t kLargestColour = 0xFFFFFF;
constexpr int kRestoreDefaultsButton = 8;
constexpr const char* kRestoreQuestion =
    "Restore QRL card to default settings?  Current settings in QRL Panelsmith will be lost.";

// The input selector: the button of the input shown is painted black.
constexpr std::array kInputButtons = {10, 11};
constexpr int kInputCaption = 187;
constexpr int kCurrentDualInputVersion = setup::versionRange(setup::CardType::DualInput).newest;

void chooseColour(app::Program& program, int index) {
    // The dialog's failures end the handler quietly, leaving the colour as it was.
    try {
        CommandButton& button = program.form.cmd(index);
        const std::uint32_t chosen = program.svc.colourDialog.choose(button.backColor());
        if (chosen <= kLargestColour) button.setBackColor(chosen);
    } catch (const std::exception&) {
    }
}

void restoreFactoryDefaults(app::Program& program) {
    if (program.message(kRestoreQuestion, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
    SetDefaultValues(program);
    // Only the defaults go to the card: if the window could not take them, it does not
    // show them, and sending its settings would restore nothing.
    if (app::CopyTSToGUI(program) != setup::ImageResult::Ok) return;
    link::SendConfiguration(program.link);
}

struct Selection {
    std::uint32_t inputA;
    std::uint32_t inputB;
    std::string caption;
};

Selection selection(Form& form) {
    return {form.cmd(kInputButtons[0]).backColor(), form.cmd(kInputButtons[1]).backColor(),
            form.lbl(kInputCaption).caption()};
}

void showSelection(Form& form, const Selection& s) {
    form.cmd(kInputButtons[0]).setBackColor(s.inputA);
    form.cmd(kInputButtons[1]).setBackColor(s.inputB);
    form.lbl(kInputCaption).setCaption(s.caption);
}

// Keeps the shown input's settings in the image, then shows the other input's.
void switchInput(app::Program& program, int button) {
    Form& form = program.form;
    if (form.cmd(button).backColor() == kBlack) return;
    program.state.setupVersionZ411 = kCurrentDualInputVersion;
    // Without the shown input's settings in the image, switching would lose its edits.
    if (app::CopyGUIToTS(program) != setup::ImageResult::Ok) return;
    const Selection before = selection(form);
    showInputSelected(form, button);
    // The window still shows the previous input when the image cannot be applied; the
    // selector must say so, or the next switch would store it as the wrong input.
    if (app::CopyTSToGUI(program) != setup::ImageResult::Ok) showSelection(form, before);
}

}  // namespace

void chkCheckBox_Click(app::Program& program, int index) {
    const auto dependent = std::find_if(kCheckDependents.begin(), kCheckDependents.end(),
                                        [index](const CheckDependent& d) { return d.box == index; });
    if (dependent == kCheckDependents.end() || app::GetCurrentCardType(program) != setup::CardType::SingleInput) return;
    Form& form = program.form;
    // A greyed box (2) leaves the list as it is.
    const int value = form.chk(index).value();
    if (value == kUnticked) form.cbo(dependent->list).setVisible(false);
    if (value == kTicked) form.cbo(dependent->list).setVisible(true);
}

void optOptionButton_Click(app::Program& program, int index) {
    for (const OptionEffect& effect : kOptionEffects) {
        if (effect.option != index) continue;
        if (effect.cardType != kAnyCardType && app::GetCurrentCardType(program) != effect.cardType) return;
        program.form.apply(effect.writes);
        return;
    }
}

void sldSlider_Change(app::Program& program, int index) { UpdateSliderLabels(program, index); }

void sldSlider_Scroll(app::Program& program, int index) { UpdateSliderLabels(program, index); }

void txtTextBox_Change(app::Program& program, int index) {
    if (index < kFirstTextBox || index > kLastTextBox) return;
    TextBox& box = program.form.txt(index);
    const std::string noted = box.text();
    // A write that removes something raises this handler again before it returns; the
    // inner passes, with their own messages, finish first.
    box.setText(RemoveInvalidCharacters(noted));
    if (box.text() != noted) program.message(kInvalidCharacter, MessageIcon::Exclamation);
}

void cmdCommandButton_Click(app::Program& program, int index) {
    if (index >= kFirstColourButton && index <= kLastColourButton) {
        chooseColour(program, index);
        return;
    }
    if (index == kRestoreDefaultsButton) {
        restoreFactoryDefaults(program);
        return;
    }
    for (int button : kInputButtons)
        if (button == index) switchInput(program, button);
}

std::string RemoveCharacter(std::string_view text, char character) {
    std::string out;
    out.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [character](char c) { return c != character; });
    return out;
}

std::uint8_t CountCharacter(std::string_view text, char character) {
    const auto count = std::count(text.begin(), text.end(), character);
    return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(count, 255));
}

std::string RemoveInvalidCharacters(std::string text) {
    std::string result = text;
    std::size_t limit = text.size();
    // Positions count from 1. The second bound only matters for texts with more than
    // 255 of one character, which CountCharacter cannot count.
    for (std::size_t position = 1; position <= limit && position <= result.size(); ++position) {
        text = result;
        const char character = text[position - 1];
        const auto code = static_cast<unsigned char>(character);
        if (code < kFirstShownCode || code > kLastShownCode) {
            result = RemoveCharacter(text, character);
            limit -= CountCharacter(text, character);
        }
    }
    return result;
}

}  // namespace panelsmith::window
