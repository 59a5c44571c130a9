#include "app/setting_names.h"

namespace panelsmith::app {

text::RefusalValues refusalValues(const setup::Refusal& refusal, window::LookupTables& tables) {
    const std::string lowest = std::to_string(refusal.lowest);
    const std::string highest = std::to_string(refusal.highest);
    if (refusal.characters)
        return {.value = std::to_string(refusal.value) + " characters", .stored = refusal.value,
                .range = "at most " + highest + " characters"};
    if (refusal.slider < 0) return {.value = std::to_string(refusal.value), .stored = refusal.value,
                                    .range = lowest + " to " + highest};
    if (tables.framesTable.empty()) window::BuildLookupTables(tables);
    const auto text = [&](long long value) {
        return window::sliderValueText(refusal.cardType, refusal.slider, static_cast<long>(value), tables.framesTable);
    };
    const auto low = text(refusal.lowest);
    const auto high = text(refusal.highest);
    // Both ends as the label writes them, or neither: a range half in frames and half in
    // table positions would compare nothing.
    return {.value = text(refusal.value), .stored = refusal.value,
            .range = low && high ? *low + " to " + *high : lowest + " to " + highest};
}

}  // namespace panelsmith::app
