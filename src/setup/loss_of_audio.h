#pragma once

// The loss-of-audio fault condition of the single-input card: a box, and a list of the
// channels it watches. Both single-input formats store the list's choice as three bits.

namespace panelsmith::setup {

/// The items of the channel list, by index.
inline constexpr int kLossOfAudioChannels12 = 0;
inline constexpr int kLossOfAudioChannels34 = 1;
inline constexpr int kLossOfAudioChannels12Or34 = 2;
inline constexpr int kLossOfAudioChannels12And34 = 3;

/// The three bits of the condition.
enum class LossOfAudioBit { Pairs, Channels12, Channels34 };

/// Whether a ticked box with list item `item` sets `bit`: "1,2 or 3,4" sets both
/// channel bits, "1,2 and 3,4" the pairs bit alone.
constexpr bool lossOfAudioBitSet(LossOfAudioBit bit, int item) {
    switch (bit) {
        case LossOfAudioBit::Pairs: return item == kLossOfAudioChannels12And34;
        case LossOfAudioBit::Channels12: return item == kLossOfAudioChannels12 || item == kLossOfAudioChannels12Or34;
        case LossOfAudioBit::Channels34: return item == kLossOfAudioChannels34 || item == kLossOfAudioChannels12Or34;
    }
    return false;
}

/// The list item the three bits stand for, or -1 when none is set (the box unticked).
/// The channel bits decide first; the pairs bit counts only when both are clear.
constexpr int lossOfAudioItem(bool channels12, bool channels34, bool pairs) {
    if (channels12 && channels34) return kLossOfAudioChannels12Or34;
    if (channels12) return kLossOfAudioChannels12;
    if (channels34) return kLossOfAudioChannels34;
    if (pairs) return kLossOfAudioChannels12And34;
    return -1;
}

}  // namespace panelsmith::setup
