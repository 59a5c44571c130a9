#include "app/current_card.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "app/dispatch.h"
#include "app/file_commands.h"
#include "app/layout.h"
#include "app/program.h"
#include "app/texts.h"

namespace panelsmith::app {

namespace {

constexpr std::string_view kCardTypeKey = "CardType";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

setup::CardType storedCardType(const Program& program) {
    const std::string stored = program.svc.settings.read(platform::kFileGroup, kCardTypeKey, "1");
    const std::string_view text = trimmed(stored);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return setup::CardType::SingleInput;
    return static_cast<setup::CardType>(value);
}

setup::CardType GetCurrentCardType(Program& program) {
    auto& name = program.state.cardName;
    if (name == kZ410Name) return setup::CardType::SingleInput;
    if (name == kZ411Name) return setup::CardType::DualInput;
    if (storedCardType(program) == setup::CardType::DualInput) {
        name = kZ411Name;
        return setup::CardType::DualInput;
    }
    name = kZ410Name;
    return setup::CardType::SingleInput;
}

void SetCurrentCardType(Program& program, setup::CardType cardType) {
    auto& name = program.state.cardName;
    switch (cardType) {
        case setup::CardType::None: name.fill(0); break;
        case setup::CardType::SingleInput: name = kZ410Name; break;
        case setup::CardType::DualInput: name = kZ411Name; break;
        default: break;
    }
}

void UpdateMenuCardTypeCheckboxes(Program& program) {
    const setup::CardType cardType = GetCurrentCardType(program);
    program.svc.settings.write(platform::kFileGroup, kCardTypeKey, std::to_string(setup::cardTypeNumber(cardType)));
    program.form.setMenuChecked(window::MenuItem::CardTypeZ410, cardType == setup::CardType::SingleInput);
    program.form.setMenuChecked(window::MenuItem::CardTypeZ411, cardType == setup::CardType::DualInput);
}

void mnuOptionsCardTypeContents_Click(Program& program, window::MenuItem item) {
    if (item != window::MenuItem::CardTypeZ410 && item != window::MenuItem::CardTypeZ411) return;
    const bool singleInput = item == window::MenuItem::CardTypeZ410;
    if (program.form.menuItem(item).checked) {
        program.message(singleInput ? text::kAlreadySingleInput : text::kAlreadyDualInput,
                        platform::MessageIcon::Information);
        return;
    }
    if (!PromptUserFileNotSaved(program)) return;
    SetCurrentCardType(program, singleInput ? setup::CardType::SingleInput : setup::CardType::DualInput);
    UpdateMenuCardTypeCheckboxes(program);
    ChangeGUIType(program, GetCurrentCardType(program));
    SetDefaultValues(program);
    CopyTSToGUI(program);
}

}  // namespace panelsmith::app
