#pragma once

#include <array>
#include <span>

#include "window/form.h"

namespace panelsmith::window {

/// One page of the tab control as data: its controls in their design state and its
/// page procedure for the layout switch, as ordered property writes. `common` runs
/// first, for every card type; then the branch of card type 1 or 2.
struct PageDefinition {
    int page;
    std::span<const CatalogueRow> catalogue;
    std::span<const PropertyWrite> common;
    std::span<const PropertyWrite> cardType1;
    std::span<const PropertyWrite> cardType2;
};

// One definition per page, each in its own file under pages/.
extern const PageDefinition kAudioPage;              // 0
extern const PageDefinition kVideoAndSidPage;        // 1
extern const PageDefinition kBarGraphSettingsPage;   // 2
extern const PageDefinition kBarGraphPositionsPage;  // 3
extern const PageDefinition kWindowSettingsPage;     // 4
extern const PageDefinition kGpoPage;                // 5
extern const PageDefinition kFaultConditionsPage;    // 6
extern const PageDefinition kFaultSettingsPage;      // 7
extern const PageDefinition kFaultWindowsPage;       // 8
extern const PageDefinition kUtilitiesPage;          // 9

/// The status log's channel list by index, for the tables that hold indexes only.
inline constexpr int kLogChannelList = names::StatusLogChannels.index;
/// The status log frame's widths in twips: wide enough for the channel list only while
/// the list shows.
inline constexpr int kStatusLogNarrow = 4455;
inline constexpr int kStatusLogWide = 5655;

/// The ten pages in page order.
std::array<const PageDefinition*, kPageCount> pageDefinitions();

}  // namespace panelsmith::window
