#include <array>
#include <string_view>

#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

constexpr int kPage = 5;
constexpr int kSettingsFrame = 53;

constexpr std::array<std::string_view, 4> kTriggers = {"Fault 1", "Fault 2", "Fault 1 or 2", "None"};

// The GPO1 output and the frame status trigger. The page looks the same for both card
// types; on the dual-input card it shows the settings of the input selected. The form
// also carries a button Command1 here that is never shown, so it is not catalogued.
constexpr std::array kCatalogue = {
    CatalogueRow{.kind = Kind::Frame, .index = kSettingsFrame, .page = kPage, .caption = "GPO Settings",
                 .geometry = {360, 600, 3495, 1575}},

    CatalogueRow{.kind = Kind::Label, .index = 172, .page = kPage, .parent = kSettingsFrame,
                 .caption = "GPO1 active state", .geometry = {240, 360, 1455, 255}},
    CatalogueRow{.kind = Kind::Frame, .index = 54, .page = kPage, .parent = kSettingsFrame,
                 .geometry = {1800, 240, 1455, 375}, .borderless = true},
    CatalogueRow{.kind = Kind::Option, .index = 57, .page = kPage, .parent = 54, .caption = "Low",
                 .geometry = {120, 120, 615, 255}, .value = 1},
    CatalogueRow{.kind = Kind::Option, .index = 56, .page = kPage, .parent = 54, .caption = "High",
                 .geometry = {840, 120, 615, 255}},

    CatalogueRow{.kind = Kind::Label, .index = 173, .page = kPage, .parent = kSettingsFrame,
                 .caption = "GPO1 trigger", .geometry = {240, 720, 1455, 255}},
    CatalogueRow{.kind = Kind::Combo, .index = 22, .page = kPage, .parent = kSettingsFrame,
                 .geometry = {1920, 630, 1335, 315}, .items = kTriggers},

    CatalogueRow{.kind = Kind::Label, .index = 174, .page = kPage, .parent = kSettingsFrame,
                 .caption = "Frame status trigger", .geometry = {240, 1080, 1575, 255}},
    CatalogueRow{.kind = Kind::Combo, .index = 23, .page = kPage, .parent = kSettingsFrame,
                 .geometry = {1920, 990, 1335, 315}, .items = kTriggers},
};

}  // namespace

// Nothing on this page depends on the card type: no page procedure.
const PageDefinition kGpoPage{.page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = {}, .cardType2 = {}};

}  // namespace panelsmith::window
