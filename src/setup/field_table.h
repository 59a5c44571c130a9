#pragma once

// Rules the formats' codecs share over their tables of fields: the codes a list stores
// for its items, and the rows that stand for one control together.

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>

namespace panelsmith::setup {

/// The codes the lists store, as the list item each code stands for (code 0 first). The
/// cards of every format store the same list the same way.
namespace codes {
inline constexpr int kPlain2[] = {0, 1};
inline constexpr int kPlain3[] = {0, 1, 2};
inline constexpr int kPlain4[] = {0, 1, 2, 3};
inline constexpr int kPlain5[] = {0, 1, 2, 3, 4};
/// Items "Left", "Right", "Off": "Off" has code 0.
inline constexpr int kScalePosition[] = {2, 0, 1};
/// Items "On", "GPI1", "GPI2", "GPI1 or GPI2", "Off": the last item has code 0.
inline constexpr int kEnable[] = {4, 0, 1, 2, 3};
/// Items "On" ... "Fault 1 or Fault 2", "Off": the last item has code 0.
inline constexpr int kStatusWindow[] = {7, 0, 1, 2, 3, 4, 5, 6};
/// Items "Fault 1", "Fault 2", "Fault 1 or 2", "None": the last item has code 0.
inline constexpr int kTrigger[] = {3, 0, 1, 2};
}  // namespace codes

/// The code a list field stores for the list's item `listIndex`: the first code from 1
/// up that stands for it, or 0 when none does (the cleared field stays as it is).
constexpr int listCode(std::span<const int> codes, int listIndex) {
    for (std::size_t code = 1; code < codes.size(); ++code)
        if (codes[code] == listIndex) return static_cast<int>(code);
    return 0;
}

/// The row of `fields` with encoding `which` that stands for the same control as `f`:
/// another bit of a loss-of-audio condition, or a colour code's custom colour.
template <class Field, std::size_t N, class Encoding>
constexpr const Field& siblingRow(const std::array<Field, N>& fields, const Field& f, Encoding which) {
    for (const Field& other : fields)
        if (other.encoding == which && other.control == f.control) return other;
    throw std::logic_error("field without its sibling");
}

}  // namespace panelsmith::setup
