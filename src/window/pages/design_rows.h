#pragma once

// Small constexpr makers for the page catalogues and page procedures, so that a page
// file reads like the form's design: one line per control, geometry in twips relative
// to the frame that holds it (a frame on the page: relative to the page).

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "window/form.h"

namespace panelsmith::window::design {

// Heights the design gives no number for: one text line, a drop-down list, the track
// of a horizontal slider, an option pair's group and a vertical slider's width.
inline constexpr int kLineHeight = 255;
inline constexpr int kListHeight = 315;
inline constexpr int kSliderThickness = 315;
inline constexpr int kGroupHeight = 375;
// The usual width of an option button in a pair.
inline constexpr int kOptionWidth = 855;

/// Where a control sits: its page and the frame holding it (-1 directly on the page).
struct Place {
    int page;
    int parent = -1;
};

constexpr CatalogueRow frame(Place at, int index, std::string_view caption, Geometry g) {
    return {.kind = Kind::Frame, .index = index, .page = at.page, .parent = at.parent, .caption = caption,
            .geometry = g};
}

/// A frame without border or caption: the home of one option pair.
constexpr CatalogueRow group(Place at, int index, Geometry g) {
    return {.kind = Kind::Frame, .index = index, .page = at.page, .parent = at.parent, .geometry = g,
            .borderless = true};
}

constexpr CatalogueRow label(Place at, int index, std::string_view caption, Geometry g) {
    return {.kind = Kind::Label, .index = index, .page = at.page, .parent = at.parent, .caption = caption,
            .geometry = g};
}

/// `chosen` is the design choice of the pair.
constexpr CatalogueRow option(Place at, int index, std::string_view caption, Geometry g, bool chosen) {
    return {.kind = Kind::Option, .index = index, .page = at.page, .parent = at.parent, .caption = caption,
            .geometry = g, .value = chosen ? 1 : 0};
}

constexpr CatalogueRow check(Place at, int index, std::string_view caption, Geometry g, int value = 0) {
    return {.kind = Kind::Check, .index = index, .page = at.page, .parent = at.parent, .caption = caption,
            .geometry = g, .value = value};
}

/// A drop-down list with no item chosen.
constexpr CatalogueRow list(Place at, int index, Geometry g, std::span<const std::string_view> items) {
    return {.kind = Kind::Combo, .index = index, .page = at.page, .parent = at.parent, .geometry = g,
            .items = items};
}

struct Range {
    int min;
    int max;
    int value;
    int largeChange;
};

constexpr CatalogueRow slider(Place at, int index, Geometry g, Range r,
                              Orientation orientation = Orientation::Horizontal) {
    return {.kind = Kind::Slider, .index = index, .page = at.page, .parent = at.parent, .geometry = g,
            .value = r.value, .min = r.min, .max = r.max, .largeChange = r.largeChange,
            .orientation = orientation};
}

constexpr CatalogueRow textBox(Place at, int index, std::string_view text, Geometry g) {
    return {.kind = Kind::Text, .index = index, .page = at.page, .parent = at.parent, .caption = text,
            .geometry = g};
}

constexpr CatalogueRow button(Place at, int index, std::string_view caption, Geometry g) {
    return {.kind = Kind::Command, .index = index, .page = at.page, .parent = at.parent, .caption = caption,
            .geometry = g};
}

/// A colour swatch: a captionless button showing its background colour.
constexpr CatalogueRow swatch(Place at, int index, Geometry g, std::string_view toolTip, std::uint32_t colour) {
    return {.kind = Kind::Command, .index = index, .page = at.page, .parent = at.parent, .geometry = g,
            .toolTip = toolTip, .backColor = colour};
}

/// `row` hidden at design.
constexpr CatalogueRow hidden(CatalogueRow row) {
    row.hidden = true;
    return row;
}

/// `row`, a slider, drawn without tick marks.
constexpr CatalogueRow withoutTicks(CatalogueRow row) {
    row.tickMarks = false;
    return row;
}

/// The rows of `parts` one after another, for pages whose catalogue or page procedure
/// is put together from repeated groups.
template <class Row, std::size_t... N>
constexpr auto join(const std::array<Row, N>&... parts) {
    std::array<Row, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}

// Page procedure rows.
constexpr PropertyWrite write(Kind kind, int index, Prop prop, int value) { return {kind, index, prop, value}; }
constexpr PropertyWrite caption(Kind kind, int index, std::string_view text) {
    return {.kind = kind, .index = index, .prop = Prop::Caption, .text = text};
}
constexpr PropertyWrite listItem(int combo, int item, std::string_view text) {
    return {.kind = Kind::Combo, .index = combo, .prop = Prop::ListItem, .text = text, .item = item};
}
constexpr PropertyWrite write(ControlId id, Prop prop, int value) { return {id.kind, id.index, prop, value}; }
constexpr PropertyWrite caption(ControlId id, std::string_view text) { return caption(id.kind, id.index, text); }
constexpr PropertyWrite relabel(int slider) {
    return {.kind = Kind::Slider, .index = slider, .prop = Prop::UpdateSliderLabels};
}
constexpr PropertyWrite pageAvailable(int page, bool on) {
    return {.kind = Kind::Frame, .index = page, .prop = Prop::PageAvailable, .value = on ? 1 : 0};
}
constexpr PropertyWrite selectPage(int page) {
    return {.kind = Kind::Frame, .index = page, .prop = Prop::SelectPage};
}

}  // namespace panelsmith::window::design
