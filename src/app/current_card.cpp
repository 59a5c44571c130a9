/*
 * Keeps the current card type as the model name in ProgramState.cardName, with the settings'
 * CardType value as the fallback. GetCurrentCardType answers from the name; when the name matches
 * neither model, it writes the fallback model's name into it, so after one call the name holds one
 * of the two. UpdateMenuCardTypeCheckboxes reads the type this way, stores its number back under
 * CardType and ticks the matching menu item.
 */
#include "app/current_card.h"

#include <charconv>
#include <string>

#include "app/program.h"

namespace panelsmith::app {

namespace {

constexpr std::string_view kCardTypeKey = "CardType";

// A blank string gives an empty view; for example, " 2\n" gives "2".
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

setup::CardType storedCardType(const platform::Settings& settings) {
    // A missing key reads as "1".
    const std::string stored = settings.read(platform::kFileGroup, kCardTypeKey, "1");
    const std::string_view text = trimmed(stored);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text with anything after the digits, such as "2x", or empty text is SingleInput. A number
    // parsed whole is cast as it is, so 7 becomes a CardType that no case here names.
    if (error != std::errc{} || end != text.data() + text.size()) return setup::CardType::SingleInput;
    return static_cast<setup::CardType>(value);
}

setup::CardType GetCurrentCardType(ProgramState& state, const platform::Settings& settings) {
    auto& name = state.cardName;
    if (name == kZ410Name) return setup::CardType::SingleInput;
    if (name == kZ411Name) return setup::CardType::DualInput;
    // Only DualInput picks the dual-input name; any other stored value falls to the single-input
    // name.
    if (storedCardType(settings) == setup::CardType::DualInput) {
        name = kZ411Name;
        return setup::CardType::DualInput;
    }
    name = kZ410Name;
    return setup::CardType::SingleInput;
}

setup::CardType GetCurrentCardType(Program& program) {
    return GetCurrentCardType(program.state, program.svc.settings);
}

void SetCurrentCardType(ProgramState& state, setup::CardType cardType) {
    auto& name = state.cardName;
    switch (cardType) {
        case setup::CardType::None: name.fill(0); break;
        case setup::CardType::SingleInput: name = kZ410Name; break;
        case setup::CardType::DualInput: name = kZ411Name; break;
        default: break;
    }
}

void SetCurrentCardType(Program& program, setup::CardType cardType) { SetCurrentCardType(program.state, cardType); }

void UpdateMenuCardTypeCheckboxes(Program& program) {
    const setup::CardType cardType = GetCurrentCardType(program);
    program.svc.settings.write(platform::kFileGroup, kCardTypeKey, std::to_string(setup::cardTypeNumber(cardType)));
    program.form.setMenuChecked(window::MenuItem::CardTypeZ410, cardType == setup::CardType::SingleInput);
    program.form.setMenuChecked(window::MenuItem::CardTypeZ411, cardType == setup::CardType::DualInput);
}

}  // namespace panelsmith::app
