/*
 * Holds the tables of check boxes and options whose changes show, hide or resize other controls,
 * plus linear lookups into them. Entries name their controls through the names catalogue and the
 * design::write helper. A lookup returns a pointer into a static array, or null when nothing
 * matches. A lookup does not check the card type: the caller must test the card for a check
 * dependent, and test an OptionEffect's cardType, before applying anything.
 */
#include "window/dependents.h"

#include <algorithm>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

// Fault 1's and fault 2's "Loss of audio" and their channel lists.
constexpr std::array kCheckDependents = {
    CheckDependent{names::Fault1LossOfAudio.index, names::Fault1LossOfAudioChannels.index},
    CheckDependent{names::Fault2LossOfAudio.index, names::Fault2LossOfAudioChannels.index},
};

using design::write;

// None serves as a wildcard here: an effect that carries it applies on every card type.
constexpr setup::CardType kAnyCardType = setup::CardType::None;

// Writes run in the order listed. Enable widens the frame before showing the channel list, and
// Disable hides the list before narrowing the frame, so the list never shows in a frame too narrow
// for it.
constexpr std::array kOptionEffects = {
    // EDH error duration "# fields" / "Off": its slider and value label.
    OptionEffect{names::EdhErrorDurationFields.index, kAnyCardType,
                 {{write(names::EdhErrorDuration, Prop::Visible, 1), write(names::EdhErrorDurationValue, Prop::Visible, 1)}}},
    OptionEffect{names::EdhErrorDurationOff.index, kAnyCardType,
                 {{write(names::EdhErrorDuration, Prop::Visible, 0), write(names::EdhErrorDurationValue, Prop::Visible, 0)}}},
    // Fault 1 and fault 2 duration "# frames" / "Until reset".
    OptionEffect{names::Fault1DurationFrames.index, kAnyCardType,
                 {{write(names::Fault1Duration, Prop::Visible, 1), write(names::Fault1DurationValue, Prop::Visible, 1)}}},
    OptionEffect{names::Fault1DurationUntilReset.index, kAnyCardType,
                 {{write(names::Fault1Duration, Prop::Visible, 0), write(names::Fault1DurationValue, Prop::Visible, 0)}}},
    OptionEffect{names::Fault2DurationFrames.index, kAnyCardType,
                 {{write(names::Fault2Duration, Prop::Visible, 1), write(names::Fault2DurationValue, Prop::Visible, 1)}}},
    OptionEffect{names::Fault2DurationUntilReset.index, kAnyCardType,
                 {{write(names::Fault2Duration, Prop::Visible, 0), write(names::Fault2DurationValue, Prop::Visible, 0)}}},
    // Status log "Enable" / "Disable": the dual-input card's log channel list, in a
    // frame wide enough for it only while it shows.
    OptionEffect{names::StatusLogEnable.index, setup::CardType::DualInput,
                 {{write(names::StatusLogFrame, Prop::Width, kStatusLogWide),
                   write(names::StatusLogChannels, Prop::Visible, 1)}}},
    OptionEffect{names::StatusLogDisable.index, setup::CardType::DualInput,
                 {{write(names::StatusLogChannels, Prop::Visible, 0),
                   write(names::StatusLogFrame, Prop::Width, kStatusLogNarrow)}}},
};

}  // namespace

// The first entry with this box wins, so a later duplicate entry would never be found.
const CheckDependent* checkDependent(int box) {
    const auto found = std::find_if(kCheckDependents.begin(), kCheckDependents.end(),
                                    [box](const CheckDependent& d) { return d.box == box; });
    return found == kCheckDependents.end() ? nullptr : &*found;
}

// The first matching option wins. The returned pointer stays valid for the program's lifetime
// because the table is static.
const OptionEffect* optionEffect(int option) {
    const auto found = std::find_if(kOptionEffects.begin(), kOptionEffects.end(),
                                    [option](const OptionEffect& e) { return e.option == option; });
    return found == kOptionEffects.end() ? nullptr : &*found;
}

}  // namespace panelsmith::window
