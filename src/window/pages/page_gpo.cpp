#include <array>
#include <string_view>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

constexpr int kPage = 5;
constexpr int kSettingsFrame = 53;
constexpr Place kOnPage{kPage};
constexpr Place kSettings{kPage, kSettingsFrame};
constexpr Place kActiveState{kPage, 54};

constexpr std::array<std::string_view, 4> kTriggers = {"Fault 1", "Fault 2", "Fault 1 or 2", "None"};

// The GPO1 output and the frame status trigger. The page looks the same for both card
// types; on the dual-input card it shows the settings of the input selected. The form
// also carries a button Command1 here that is never shown, so it is not catalogued.
constexpr std::array kCatalogue = {
    frame(kOnPage, kSettingsFrame, "GPO Settings", {360, 600, 3495, 1575}),

    label(kSettings, 172, "GPO1 active state", {240, 360, 1455, kLineHeight}),
    group(kSettings, 54, {1800, 240, 1455, kGroupHeight}),
    option(kActiveState, 57, "Low", {120, 120, 615, kLineHeight}, true),
    option(kActiveState, 56, "High", {840, 120, 615, kLineHeight}, false),

    label(kSettings, 173, "GPO1 trigger", {240, 720, 1455, kLineHeight}),
    list(kSettings, 22, {1920, 630, 1335, kListHeight}, kTriggers),

    label(kSettings, 174, "Frame status trigger", {240, 1080, 1575, kLineHeight}),
    list(kSettings, 23, {1920, 990, 1335, kListHeight}, kTriggers),
};

}  // namespace

// Nothing on this page depends on the card type: no page procedure.
const PageDefinition kGpoPage{.page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = {}, .cardType2 = {}};

}  // namespace panelsmith::window
