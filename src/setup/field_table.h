#pragma once

// Rules the single-input formats' codecs share over their tables of fields: the code a
// list stores, and the rows that stand for one control together.

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>

namespace panelsmith::setup {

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
