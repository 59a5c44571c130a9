#pragma once

// Checks both field tables of the single-input card (formats 10 and 11) must pass. The
// two tables name the encodings they share alike, so one check serves either.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>

namespace panelsmith::setup::testing {

/// Whether `e` is one of the three bits of a loss-of-audio condition.
template <class Encoding>
bool isLossOfAudio(Encoding e) {
    return e == Encoding::LossOfAudioPairs || e == Encoding::LossOfAudio12 || e == Encoding::LossOfAudio34;
}

/// Only lists have codes; each code fits the field, and the codes name the items
/// 0..n-1 once each.
template <class Fields>
void expectCodesFitAndNameEachItemOnce(const Fields& fields) {
    using Encoding = decltype(fields[0].encoding);
    for (const auto& f : fields) {
        if (f.encoding != Encoding::List) {
            EXPECT_TRUE(f.codes.empty()) << f.name;
            continue;
        }
        ASSERT_FALSE(f.codes.empty()) << f.name;
        EXPECT_LE(f.codes.size(), std::size_t{1} << f.width) << f.name;
        std::set<int> items;
        for (int item : f.codes) {
            EXPECT_GE(item, 0) << f.name;
            EXPECT_TRUE(items.insert(item).second) << f.name << ": item " << item << " has two codes";
        }
        EXPECT_EQ(*items.begin(), 0) << f.name;
        EXPECT_EQ(*items.rbegin(), static_cast<int>(items.size()) - 1) << f.name;
    }
}

/// Each field has its own controls, except a colour button (its code and its custom
/// colour) and each fault's loss-of-audio box and list (three bits). `isSlider` tells
/// the format's own encodings that stand for one slider; the rest have no controls.
template <class Fields, class IsSlider>
void expectNoControlBelongsToTwoFields(const Fields& fields, IsSlider isSlider) {
    using Field = std::remove_cvref_t<decltype(fields[0])>;
    using Encoding = decltype(Field::encoding);
    using Key = std::pair<char, int>;
    std::map<Key, std::string_view> owner;
    auto claim = [&](char kind, int index, const Field& f) {
        auto [it, fresh] = owner.insert({{kind, index}, f.name});
        if (fresh) return;
        const bool shared = (kind == 'd' && f.encoding == Encoding::CustomColour) ||
                            ((kind == 'c' || kind == 'l') && isLossOfAudio(f.encoding));
        EXPECT_TRUE(shared) << f.name << " and " << it->second << " share a control";
    };
    for (const Field& f : fields) {
        switch (f.encoding) {
            case Encoding::List: claim('l', f.control, f); break;
            case Encoding::Option: claim('o', f.control, f); claim('o', f.other, f); break;
            case Encoding::Check: claim('c', f.control, f); break;
            case Encoding::Latched: claim('o', f.control, f); claim('o', f.other, f); claim('s', f.slider, f); break;
            case Encoding::ColourCode:
            case Encoding::CustomColour: claim('d', f.control, f); break;
            case Encoding::Text: claim('t', f.control, f); break;
            case Encoding::LossOfAudioPairs:
            case Encoding::LossOfAudio12:
            case Encoding::LossOfAudio34: claim('c', f.control, f); claim('l', f.other, f); break;
            default:
                if (isSlider(f.encoding)) claim('s', f.control, f);
                break;
        }
    }
}

/// The loss-of-audio box and list are set at the last of their three bits.
template <class Fields>
void expectLossOfAudioAppliesAtItsLastBit(const Fields& fields) {
    using Encoding = decltype(fields[0].encoding);
    std::map<int, Encoding> lastSeen;
    for (const auto& f : fields)
        if (isLossOfAudio(f.encoding)) lastSeen[f.control] = f.encoding;
    ASSERT_EQ(lastSeen.size(), 2u);
    for (auto [box, encoding] : lastSeen) EXPECT_EQ(encoding, Encoding::LossOfAudio34) << "box " << box;
}

}  // namespace panelsmith::setup::testing
