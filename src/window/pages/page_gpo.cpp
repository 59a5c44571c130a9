#include <array>
#include <string_view>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

constexpr int kPage = pages::Gpo;
constexpr int kSettingsFrame = 53;
constexpr Place kOnPage{kPage};
constexpr Place kSettings{kPage, kSettingsFrame};
constexpr Place kActiveState{kPage, names::Gpo1ActiveStateGroup.index};

constexpr std::array<std::string_view, 4> kTriggers = {"Fault 1", "Fault 2", "Fault 1 or 2", "None"};

// The GPO1 output and the frame status trigger. The page looks the same for both card
// types; on the dual-input card it shows the settings of the input selected. The form
// also carries a button Command1 here that is never shown, so it is not catalogued.
constexpr std::array kCatalogue = {
    frame(kOnPage, kSettingsFrame, "GPO Settings", {360, 600, 3495, 1575}),

    label(kSettings, names::Gpo1ActiveStateLabel.index, "GPO1 active state", {240, 360, 1455, kLineHeight}),
    group(kSettings, names::Gpo1ActiveStateGroup.index, {1800, 240, 1455, kGroupHeight}),
    option(kActiveState, names::Gpo1ActiveStateLow.index, "Low", {120, 120, 615, kLineHeight}, true),
    option(kActiveState, names::Gpo1ActiveStateHigh.index, "High", {840, 120, 615, kLineHeight}, false),

    label(kSettings, names::Gpo1TriggerLabel.index, "GPO1 trigger", {240, 720, 1455, kLineHeight}),
    list(kSettings, names::Gpo1Trigger.index, {1920, 630, 1335, kListHeight}, kTriggers),

    label(kSettings, names::FrameStatusTriggerLabel.index, "Frame status trigger", {240, 1080, 1575, kLineHeight}),
    list(kSettings, names::FrameStatusTrigger.index, {1920, 990, 1335, kListHeight}, kTriggers),
};

}  // namespace

// Nothing on this page depends on the card type: no page procedure.
const PageDefinition kGpoPage{.page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = {}, .cardType2 = {}};

}  // namespace panelsmith::window
