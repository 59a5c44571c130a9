#include "window/dependents.h"

#include <algorithm>

#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

// Fault 1's and fault 2's "Loss of audio" and their channel lists.
constexpr std::array kCheckDependents = {CheckDependent{1, 19}, CheckDependent{40, 20}};

constexpr setup::CardType kAnyCardType = setup::CardType::None;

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
    OptionEffect{58, setup::CardType::DualInput,
                 {{{Kind::Frame, kStatusLogFrame, Prop::Width, kStatusLogWide},
                   {Kind::Combo, kLogChannelList, Prop::Visible, 1}}}},
    OptionEffect{59, setup::CardType::DualInput,
                 {{{Kind::Combo, kLogChannelList, Prop::Visible, 0},
                   {Kind::Frame, kStatusLogFrame, Prop::Width, kStatusLogNarrow}}}},
};

}  // namespace

const CheckDependent* checkDependent(int box) {
    const auto found = std::find_if(kCheckDependents.begin(), kCheckDependents.end(),
                                    [box](const CheckDependent& d) { return d.box == box; });
    return found == kCheckDependents.end() ? nullptr : &*found;
}

const OptionEffect* optionEffect(int option) {
    const auto found = std::find_if(kOptionEffects.begin(), kOptionEffects.end(),
                                    [option](const OptionEffect& e) { return e.option == option; });
    return found == kOptionEffects.end() ? nullptr : &*found;
}

}  // namespace panelsmith::window
