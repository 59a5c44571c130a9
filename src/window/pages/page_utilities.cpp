#include <array>
#include <string_view>

#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

constexpr int kPage = 9;
constexpr int kStatusLogFrame = 55;
constexpr int kFaultLogFrame = 57;
constexpr int kChannelList = 32;
constexpr int kRestoreButton = 8;

// The status-log frame is wide enough for the channel list only while the list shows.
constexpr int kStatusLogNarrow = 4455;
constexpr int kStatusLogWide = 5655;

constexpr std::array<std::string_view, 3> kLogChannels = {"Log channel A only", "Log channel B only",
                                                         "Log channels A and B"};
constexpr int kBothChannels = 2;

// The design is the single-input layout; the Input B card ID row belongs to the
// dual-input card only.
constexpr std::array kCatalogue = {
    CatalogueRow{.kind = Kind::Frame, .index = kStatusLogFrame, .page = kPage, .caption = "Status Log",
                 .geometry = {360, 600, kStatusLogWide, 1215}},
    CatalogueRow{.kind = Kind::Label, .index = 177, .page = kPage, .parent = kStatusLogFrame, .caption = "Status log",
                 .geometry = {240, 360, 855, 255}},
    CatalogueRow{.kind = Kind::Frame, .index = 56, .page = kPage, .parent = kStatusLogFrame,
                 .geometry = {1140, 240, 2175, 375}, .borderless = true},
    CatalogueRow{.kind = Kind::Option, .index = 58, .page = kPage, .parent = 56, .caption = "Enable",
                 .geometry = {120, 120, 855, 255}},
    CatalogueRow{.kind = Kind::Option, .index = 59, .page = kPage, .parent = 56, .caption = "Disable",
                 .geometry = {1080, 120, 975, 255}, .value = 1},
    CatalogueRow{.kind = Kind::Combo, .index = kChannelList, .page = kPage, .parent = kStatusLogFrame,
                 .geometry = {3360, 300, 2055, 315}, .items = kLogChannels, .hidden = true},
    CatalogueRow{.kind = Kind::Label, .index = 176, .page = kPage, .parent = kStatusLogFrame, .caption = "Poll rate",
                 .geometry = {240, 720, 855, 255}},
    CatalogueRow{.kind = Kind::Slider, .index = 60, .page = kPage, .parent = kStatusLogFrame,
                 .geometry = {1200, 720, 1935, 315}, .value = 1, .min = 1, .max = 60, .largeChange = 5,
                 .tickMarks = false},
    CatalogueRow{.kind = Kind::Label, .index = 175, .page = kPage, .parent = kStatusLogFrame, .caption = "1 minutes",
                 .geometry = {3120, 720, 1215, 255}},

    CatalogueRow{.kind = Kind::Frame, .index = kFaultLogFrame, .page = kPage, .caption = "Fault Log",
                 .geometry = {360, 2040, kStatusLogNarrow, 1215}},
    CatalogueRow{.kind = Kind::Label, .index = 179, .page = kPage, .parent = kFaultLogFrame, .caption = "Fault log",
                 .geometry = {240, 360, 1455, 255}},
    CatalogueRow{.kind = Kind::Frame, .index = 58, .page = kPage, .parent = kFaultLogFrame,
                 .geometry = {1800, 240, 2175, 375}, .borderless = true},
    CatalogueRow{.kind = Kind::Option, .index = 61, .page = kPage, .parent = 58, .caption = "Enable",
                 .geometry = {120, 120, 975, 255}},
    CatalogueRow{.kind = Kind::Option, .index = 60, .page = kPage, .parent = 58, .caption = "Disable",
                 .geometry = {1200, 120, 975, 255}, .value = 1},
    CatalogueRow{.kind = Kind::Label, .index = 178, .page = kPage, .parent = kFaultLogFrame,
                 .caption = "Event stamp mode", .geometry = {240, 720, 1455, 255}},
    CatalogueRow{.kind = Kind::Frame, .index = 61, .page = kPage, .parent = kFaultLogFrame,
                 .geometry = {1800, 600, 2055, 375}, .borderless = true},
    CatalogueRow{.kind = Kind::Option, .index = 62, .page = kPage, .parent = 61, .caption = "Free run",
                 .geometry = {120, 120, 975, 255}, .value = 1},
    CatalogueRow{.kind = Kind::Option, .index = 63, .page = kPage, .parent = 61, .caption = "VITC",
                 .geometry = {1200, 120, 855, 255}},

    CatalogueRow{.kind = Kind::Label, .index = 180, .page = kPage, .caption = "Card ID",
                 .geometry = {360, 3600, 1575, 255}},
    CatalogueRow{.kind = Kind::Text, .index = 3, .page = kPage, .caption = "Z410QRL",
                 .geometry = {1080, 3540, 2655, 285}},
    CatalogueRow{.kind = Kind::Label, .index = 185, .page = kPage, .caption = "(15 char max)",
                 .geometry = {3840, 3600, 975, 255}},
    CatalogueRow{.kind = Kind::Label, .index = 196, .page = kPage, .caption = "Card ID (Input B)",
                 .geometry = {360, 3960, 1575, 255}, .hidden = true},
    CatalogueRow{.kind = Kind::Text, .index = 4, .page = kPage, .caption = "Z411QRL-PX (B)",
                 .geometry = {2160, 3900, 2655, 285}, .hidden = true},
    CatalogueRow{.kind = Kind::Label, .index = 197, .page = kPage, .caption = "(15 char max)",
                 .geometry = {4920, 3960, 975, 255}, .hidden = true},

    CatalogueRow{.kind = Kind::Command, .index = kRestoreButton, .page = kPage, .caption = "Restore factory defaults",
                 .geometry = {7680, 720, 3735, 375}},
    // "Upgrade" has no action; it never shows.
    CatalogueRow{.kind = Kind::Command, .index = 9, .page = kPage, .caption = "Upgrade",
                 .geometry = {7680, 1200, 3735, 375}, .hidden = true},
};

using K = Kind;
using P = Prop;

// ChangeGUITypeUtilities. The page is selected before its controls move sideways; the
// layout switch selects its own first page afterwards.
constexpr std::array kCommon = {
    PropertyWrite{K::Frame, kPage, P::SelectPage},
    PropertyWrite{K::Combo, kChannelList, P::ListIndex, kBothChannels},
    PropertyWrite{K::Combo, kChannelList, P::Visible, 0},
    PropertyWrite{K::Frame, kStatusLogFrame, P::Width, kStatusLogNarrow},
};

constexpr std::array kCardType1 = {
    PropertyWrite{K::Frame, kStatusLogFrame, P::Caption, 0, "Status Log"},
    PropertyWrite{K::Frame, kFaultLogFrame, P::Caption, 0, "Fault Log"},
    PropertyWrite{K::Command, kRestoreButton, P::Caption, 0, "Restore factory defaults"},
    PropertyWrite{K::Label, 180, P::Caption, 0, "Card ID"},
    PropertyWrite{K::Text, 3, P::Left, 1080},
    PropertyWrite{K::Label, 185, P::Left, 3840},
    PropertyWrite{K::Label, 196, P::Visible, 0},
    PropertyWrite{K::Text, 4, P::Visible, 0},
    PropertyWrite{K::Label, 197, P::Visible, 0},
};

// The log settings and the restore cover both inputs of the dual-input card; each
// input has its own card ID.
constexpr std::array kCardType2 = {
    PropertyWrite{K::Frame, kStatusLogFrame, P::Caption, 0, "Status Log (Inputs A and B)"},
    PropertyWrite{K::Frame, kFaultLogFrame, P::Caption, 0, "Fault Log (Inputs A and B)"},
    PropertyWrite{K::Command, kRestoreButton, P::Caption, 0, "Restore factory defaults (Inputs A and B)"},
    PropertyWrite{K::Label, 180, P::Caption, 0, "Card ID (Input A)"},
    PropertyWrite{K::Text, 3, P::Left, 2160},
    PropertyWrite{K::Label, 185, P::Left, 4920},
    PropertyWrite{K::Label, 196, P::Visible, 1},
    PropertyWrite{K::Text, 4, P::Visible, 1},
    PropertyWrite{K::Label, 197, P::Visible, 1},
};

}  // namespace

const PageDefinition kUtilitiesPage{
    .page = kPage, .catalogue = kCatalogue, .common = kCommon, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
