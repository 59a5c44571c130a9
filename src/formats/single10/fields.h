#pragma once

// The format-10 image of the single-input card: 191 elements in which every field lies
// on whole elements (a packed element holds several small fields, a text 16 elements).
// Rows run in element order and cover every bit exactly once, the bits and elements no
// field has included. The builder and the applier walk this table; the applier's one
// departure from element order, the colours region by region, follows from the colour
// codes reading their own triples.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "setup/bits.h"
#include "formats/single10/format10.h"

namespace panelsmith::formats::single10 {

/// How a field stands for its controls.
enum class Encoding : std::uint8_t {
    Constant,          ///< a header element: always `k`, never read back
    Byte,              ///< sldSlider(control): stored = Value + k, a whole element
    SignedByte,        ///< sldSlider(control): -128..127 as a two's-complement element
    OverLevel,         ///< sldSlider(control): 0 as 0, -128..-1 as 128..255; 0..127 read as 0
    Opacity,           ///< sldSlider(control): 0..64 on the scale 0..255, 64 as 255
    NoiseLevel,        ///< sldSlider(control): level 1..10 as a byte of kNoiseLevelBytes
    VideoInvalid,      ///< sldSlider(control): limited to kVideoInvalidLimit, which flags the build
    List,              ///< cboComboBox(control): `codes` maps a code to its ListIndex
    Option,            ///< code 1 selects optOptionButton(control), 0 optOptionButton(other), any other neither
    Check,             ///< chkCheckBox(control): 1 when ticked
    Latched,           ///< 0: stop option `control`; otherwise counted option `other` and sldSlider(slider)
    ColourCode,        ///< cmdCommandButton(control)'s colour code; built always as custom
    CustomColour,      ///< cmdCommandButton(control)'s red, green and blue, one element each
    Text,              ///< txtTextBox(control): its characters, then zeros, in 16 elements
    LossOfAudioPairs,  ///< chkCheckBox(control) with cboComboBox(other): "Channels 1,2 and 3,4"
    LossOfAudio12,     ///< the same box and list: channels 1,2 (items 0 and 2)
    LossOfAudio34,     ///< the same box and list: channels 3,4 (items 1 and 2)
    Unowned,           ///< bits of a packed element that no field has: built 0, never read
    Kept,              ///< elements no field has: taken over from the previous image
};

/// One field: where it lies (the element and bit of its most significant bit, and its
/// width in bits; a field of whole elements starts at bit 7) and what it stands for.
struct Field {
    std::string_view name;
    int element;
    int bit;
    int width;
    Encoding encoding;
    int control = -1;
    int other = -1;
    int slider = -1;
    int k = 0;
    /// List fields: ListIndex by code; a code past the end has no item.
    std::span<const int> codes = {};

    constexpr int streamStart() const { return element * 8 + (7 - bit); }
    /// The number of the field's lowest bit within its element (packed fields).
    constexpr int shift() const { return bit - width + 1; }
};

inline constexpr int kBitsPerElement = 8;
/// Levels that are always negative are stored as level + 256, their two's complement.
inline constexpr int kNegativeLevelOffset = 256;
inline constexpr int kTextElements = kTextFieldBytes;
inline constexpr int kColourElements = 3;

/// The picture noise level 1..10 as the card stores it.
inline constexpr std::array<std::uint8_t, 10> kNoiseLevelBytes = {1, 5, 10, 15, 20, 25, 30, 33, 36, 39};

/// The opacity sliders run 0..64; the top stands for the full byte 255, every other
/// value v for 4 * v.
inline constexpr int kOpacityTop = 64;
inline constexpr int kOpacityTopByte = 255;
inline constexpr int kOpacityStep = 4;

inline constexpr int kLargestByte = 255;
inline constexpr int kSmallestSigned = -128;
inline constexpr int kLargestSigned = 127;

/// The values a field stores, in its control's terms (a slider's Value, a text's
/// length); the build refuses any other.
struct Storable {
    int lowest;
    int highest;
    constexpr bool holds(int value) const { return value >= lowest && value <= highest; }
};

constexpr Storable storable(const Field& f) {
    switch (f.encoding) {
        case Encoding::Byte: return {-f.k, kLargestByte - f.k};
        case Encoding::SignedByte: return {kSmallestSigned, kLargestSigned};
        case Encoding::OverLevel: return {kSmallestSigned, 0};
        case Encoding::Opacity: return {0, kOpacityTop};
        case Encoding::NoiseLevel: return {1, static_cast<int>(kNoiseLevelBytes.size())};
        // A longer duration is stored as the limit rather than refused.
        case Encoding::VideoInvalid: return {0, kVideoInvalidLimit};
        // 0 stands for the stop option, so a counted duration runs from 1.
        case Encoding::Latched: return {1, kLargestByte};
        // A text of 16 characters fills its field without a zero.
        case Encoding::Text: return {0, kTextElements};
        default: return {0, (1 << f.width) - 1};
    }
}

namespace codes {
inline constexpr int kPlain2[] = {0, 1};
inline constexpr int kPlain3[] = {0, 1, 2};
inline constexpr int kPlain4[] = {0, 1, 2, 3};
inline constexpr int kPlain5[] = {0, 1, 2, 3, 4};
/// Items "On", "GPI1", "GPI2", "GPI1 or GPI2", "Off": the last item has code 0.
inline constexpr int kEnable[] = {4, 0, 1, 2, 3};
/// Items "On" ... "Fault 1 or Fault 2", "Off": the last item has code 0.
inline constexpr int kStatusWindow[] = {7, 0, 1, 2, 3, 4, 5, 6};
/// Items "Fault 1", "Fault 2", "Fault 1 or 2", "None": the last item has code 0.
inline constexpr int kTrigger[] = {3, 0, 1, 2};
}  // namespace codes

namespace rows {
constexpr int kWhole = 7;
constexpr Field constant(std::string_view name, int e, int value) {
    return {.name = name, .element = e, .bit = kWhole, .width = kBitsPerElement, .encoding = Encoding::Constant,
            .k = value};
}
constexpr Field slider(std::string_view name, int e, Encoding which, int sld, int k = 0) {
    return {.name = name, .element = e, .bit = kWhole, .width = kBitsPerElement, .encoding = which, .control = sld,
            .k = k};
}
constexpr Field byte(std::string_view name, int e, int sld, int k = 0) { return slider(name, e, Encoding::Byte, sld, k); }
constexpr Field list(std::string_view name, int e, int p, int n, int combo, std::span<const int> map) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::List, .control = combo, .codes = map};
}
constexpr Field option(std::string_view name, int e, int p, int one, int zero, int n = 1) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::Option, .control = one, .other = zero};
}
constexpr Field check(std::string_view name, int e, int p, int box) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = Encoding::Check, .control = box};
}
constexpr Field loss(std::string_view name, int e, int p, Encoding which, int box, int combo) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = which, .control = box, .other = combo};
}
constexpr Field latched(std::string_view name, int e, int stopOption, int countOption, int sld) {
    return {.name = name, .element = e, .bit = kWhole, .width = kBitsPerElement, .encoding = Encoding::Latched,
            .control = stopOption, .other = countOption, .slider = sld};
}
constexpr Field colourCode(std::string_view name, int e, int p, int button) {
    return {.name = name, .element = e, .bit = p, .width = 3, .encoding = Encoding::ColourCode, .control = button};
}
constexpr Field customColour(std::string_view name, int e, int button) {
    return {.name = name, .element = e, .bit = kWhole, .width = kColourElements * kBitsPerElement,
            .encoding = Encoding::CustomColour, .control = button};
}
constexpr Field text(std::string_view name, int e, int box) {
    return {.name = name, .element = e, .bit = kWhole, .width = kTextElements * kBitsPerElement,
            .encoding = Encoding::Text, .control = box};
}
constexpr Field unowned(int e, int p, int n) {
    return {.name = "no field", .element = e, .bit = p, .width = n, .encoding = Encoding::Unowned};
}
constexpr Field kept(int e, int elements) {
    return {.name = "no field", .element = e, .bit = kWhole, .width = elements * kBitsPerElement,
            .encoding = Encoding::Kept};
}
}  // namespace rows

using namespace rows;

/// Every field of the image in element order.
inline constexpr std::array kFields = {
    constant("MessageType", 0, kMessageType),
    constant("FormatVersion", 1, kFormatVersion),

    // Audio, video and SID. Element 2: 7-5 audio source, 4 swap 1/2, 3 swap 3/4,
    // 2 mono 1/2, 1 mono 3/4.
    list("AudioSource", 2, 7, 3, 0, codes::kPlain5),
    option("SwapChannels12", 2, 4, 1, 0),
    option("SwapChannels34", 2, 3, 5, 4),
    option("OutputModeChannels12", 2, 2, 3, 2),
    option("OutputModeChannels34", 2, 1, 7, 6),
    unowned(2, 0, 1),
    byte("PeakOutputLevel12", 3, 0),
    byte("PeakOutputLevel34", 4, 1),
    slider("FineAdjustLevel1", 5, Encoding::SignedByte, 2),
    slider("FineAdjustLevel2", 6, Encoding::SignedByte, 3),
    slider("FineAdjustLevel3", 7, Encoding::SignedByte, 4),
    slider("FineAdjustLevel4", 8, Encoding::SignedByte, 5),
    // Element 9: 7-6 video standard, 5 pedestal, 4 black and white, 3 black on loss of
    // video, 2 default SID enabled.
    list("VideoStandard", 9, 7, 2, 21, codes::kPlain3),
    option("NtscSetupPedestal", 9, 5, 51, 50),
    option("CompositeDisplayMode", 9, 4, 49, 48),
    option("LossOfVideoMode", 9, 3, 53, 52),
    option("DefaultSidMode", 9, 2, 54, 55),
    unowned(9, 1, 2),
    byte("VitcLine525", 10, 56),
    byte("VitcLine625", 11, 57),
    byte("PesaLine525", 12, 58),
    byte("PesaLine625", 13, 59),

    // Positions, horizontal then vertical: source ID, VITC, status and program-rating
    // windows, level and phase bar graphs, fault message windows.
    byte("SourceIdWindowX", 14, 32),
    byte("SourceIdWindowY", 15, 33),
    byte("VitcWindowX", 16, 34),
    byte("VitcWindowY", 17, 35),
    byte("StatusWindowX", 18, 28),
    byte("StatusWindowY", 19, 29),
    byte("ProgramRatingWindowX", 20, 30),
    byte("ProgramRatingWindowY", 21, 31),
    byte("LevelBarGraphs12X", 22, 14),
    byte("LevelBarGraphs12Y", 23, 15),
    byte("LevelBarGraphs34X", 24, 16),
    byte("LevelBarGraphs34Y", 25, 17),
    byte("PhaseBarGraphs12X", 26, 18),
    byte("PhaseBarGraphs12Y", 27, 19),
    byte("PhaseBarGraphs34X", 28, 20),
    byte("PhaseBarGraphs34Y", 29, 21),
    byte("Fault1WindowX", 30, 22),
    byte("Fault1WindowY", 31, 23),
    byte("Fault2WindowX", 32, 24),
    byte("Fault2WindowY", 33, 25),
    kept(34, 2),

    // Bar-graph settings.
    option("LevelBarGraphMode12", 36, 7, 11, 10),
    option("LevelBarGraphMode34", 36, 6, 17, 16),
    list("LevelBarGraphType12", 36, 5, 3, 1, codes::kPlain5),
    list("LevelBarGraphType34", 36, 2, 3, 5, codes::kPlain5),
    option("LevelBarGraphSize", 37, 7, 8, 9),
    list("PpmMode12", 37, 6, 2, 2, codes::kPlain4),
    list("PpmMode34", 37, 4, 2, 6, codes::kPlain4),
    option("VuRange12", 37, 2, 13, 12),
    option("VuRange34", 37, 1, 19, 18),
    unowned(37, 0, 1),
    list("LevelScalePosition12", 38, 7, 2, 3, codes::kPlain3),
    list("LevelScalePosition34", 38, 5, 2, 7, codes::kPlain3),
    unowned(38, 3, 4),
    option("PhaseBarGraphType12", 39, 7, 15, 14),
    option("PhaseBarGraphType34", 39, 6, 21, 20),
    list("PhaseScalePosition12", 39, 5, 2, 4, codes::kPlain3),
    list("PhaseScalePosition34", 39, 3, 2, 8, codes::kPlain3),
    unowned(39, 1, 2),
    byte("Headroom12", 40, 8),
    byte("Headroom34", 41, 11),
    // Region levels are always negative. In each pair the error-region level comes
    // first, so that a consistent pair comes out exactly through the labels' rule that
    // keeps warning <= error.
    byte("ErrorRegionLevel12", 42, 10, kNegativeLevelOffset),
    byte("WarningRegionLevel12", 43, 9, kNegativeLevelOffset),
    byte("ErrorRegionLevel34", 44, 13, kNegativeLevelOffset),
    byte("WarningRegionLevel34", 45, 12, kNegativeLevelOffset),

    // Region colours: one element per region with the code of both pairs (7-5 bar
    // graphs 1 and 2, 4-2 bar graphs 3 and 4), then the six custom colours in button
    // order, then the opacities, each pair background first.
    colourCode("OkRegionColourCode12", 46, 7, 0),
    colourCode("OkRegionColourCode34", 46, 4, 3),
    unowned(46, 1, 2),
    colourCode("WarningRegionColourCode12", 47, 7, 1),
    colourCode("WarningRegionColourCode34", 47, 4, 4),
    unowned(47, 1, 2),
    colourCode("ErrorRegionColourCode12", 48, 7, 2),
    colourCode("ErrorRegionColourCode34", 48, 4, 5),
    unowned(48, 1, 2),
    customColour("OkRegionColour12", 49, 0),
    customColour("WarningRegionColour12", 52, 1),
    customColour("ErrorRegionColour12", 55, 2),
    customColour("OkRegionColour34", 58, 3),
    customColour("WarningRegionColour34", 61, 4),
    customColour("ErrorRegionColour34", 64, 5),
    slider("TextWindowBackgroundOpacity", 67, Encoding::Opacity, 37),
    slider("TextWindowTextOpacity", 68, Encoding::Opacity, 36),
    slider("FaultWindowBackgroundOpacity", 69, Encoding::Opacity, 39),
    slider("FaultWindowTextOpacity", 70, Encoding::Opacity, 38),
    slider("BarGraphBackgroundOpacity", 71, Encoding::Opacity, 7),
    slider("BarGraphBarsOpacity", 72, Encoding::Opacity, 6),

    // Looks of the text windows and the display enables.
    list("TextWindowTextType", 73, 7, 1, 14, codes::kPlain2),
    list("TextWindowBackgroundColour", 73, 6, 3, 15, codes::kPlain5),
    list("FaultWindowTextType", 73, 3, 1, 17, codes::kPlain2),
    list("FaultWindowBackgroundColour", 73, 2, 3, 18, codes::kPlain5),
    list("LevelBarGraphs12Enable", 74, 7, 3, 24, codes::kEnable),
    list("LevelBarGraphs34Enable", 74, 4, 3, 25, codes::kEnable),
    unowned(74, 1, 2),
    list("PhaseBarGraphs12Enable", 75, 7, 3, 26, codes::kEnable),
    list("PhaseBarGraphs34Enable", 75, 4, 3, 27, codes::kEnable),
    unowned(75, 1, 2),
    list("StatusWindowEnable", 76, 7, 3, 9, codes::kStatusWindow),
    list("VitcWindowEnable", 76, 4, 3, 10, codes::kEnable),
    unowned(76, 1, 2),
    list("ProgramRatingWindowEnable", 77, 7, 3, 11, codes::kEnable),
    list("ClosedCaptionsWindowEnable", 77, 4, 3, 16, codes::kEnable),
    unowned(77, 1, 2),

    // Source ID window enable, fault modes, clear-state inputs.
    list("SourceIdWindowEnable", 78, 7, 3, 12, codes::kEnable),
    option("Fault1Mode", 78, 4, 43, 42),
    option("Fault2Mode", 78, 3, 44, 45),
    unowned(78, 2, 3),
    list("ClearPeakInput12", 79, 7, 2, 28, codes::kPlain4),
    list("ClearPeakInput34", 79, 5, 2, 29, codes::kPlain4),
    list("ClearFault1Input", 79, 3, 2, 30, codes::kPlain4),
    list("ClearFault2Input", 79, 1, 2, 31, codes::kPlain4),

    // Fault conditions, three elements per fault. A Fault 2 box is the twin (41 - i)
    // of the Fault 1 box at the same bit three elements before. The loss-of-audio box
    // and list are applied at the last of their three bits, after the fault's other
    // boxes.
    check("Fault1VideoInvalid", 80, 7, 20),
    loss("Fault1LossOfAudio12And34", 80, 6, Encoding::LossOfAudioPairs, 1, 19),
    check("Fault1LossOfVitc", 80, 5, 12),
    check("Fault1LossOfSourceId", 80, 4, 13),
    check("Fault1LossOfClosedCaptioning", 80, 3, 15),
    check("Fault1ActivePictureEdhErrors", 80, 2, 0),
    check("Fault1FullFieldEdhErrors", 80, 1, 2),
    check("Fault1AudioFormatErrors", 80, 0, 3),
    check("Fault1PhaseReversal12", 81, 7, 4),
    check("Fault1PhaseReversal34", 81, 6, 5),
    check("Fault1OverLevel12", 81, 5, 6),
    check("Fault1OverLevel34", 81, 4, 7),
    check("Fault1Silence12", 81, 3, 8),
    check("Fault1Silence34", 81, 2, 9),
    check("Fault1Mono12", 81, 1, 10),
    check("Fault1Mono34", 81, 0, 11),
    check("Fault1LossOfProgramRating", 82, 7, 14),
    check("Fault1Gpi1Closed", 82, 6, 16),
    check("Fault1Gpi2Closed", 82, 5, 17),
    check("Fault1PictureFreeze", 82, 4, 18),
    check("Fault1PictureBlack", 82, 3, 19),
    loss("Fault1LossOfAudio12", 82, 2, Encoding::LossOfAudio12, 1, 19),
    unowned(82, 1, 1),
    loss("Fault1LossOfAudio34", 82, 0, Encoding::LossOfAudio34, 1, 19),
    check("Fault2VideoInvalid", 83, 7, 21),
    loss("Fault2LossOfAudio12And34", 83, 6, Encoding::LossOfAudioPairs, 40, 20),
    check("Fault2LossOfVitc", 83, 5, 29),
    check("Fault2LossOfSourceId", 83, 4, 28),
    check("Fault2LossOfClosedCaptioning", 83, 3, 26),
    check("Fault2ActivePictureEdhErrors", 83, 2, 41),
    check("Fault2FullFieldEdhErrors", 83, 1, 39),
    check("Fault2AudioFormatErrors", 83, 0, 38),
    check("Fault2PhaseReversal12", 84, 7, 37),
    check("Fault2PhaseReversal34", 84, 6, 36),
    check("Fault2OverLevel12", 84, 5, 35),
    check("Fault2OverLevel34", 84, 4, 34),
    check("Fault2Silence12", 84, 3, 33),
    check("Fault2Silence34", 84, 2, 32),
    check("Fault2Mono12", 84, 1, 31),
    check("Fault2Mono34", 84, 0, 30),
    check("Fault2LossOfProgramRating", 85, 7, 27),
    check("Fault2Gpi1Closed", 85, 6, 25),
    check("Fault2Gpi2Closed", 85, 5, 24),
    check("Fault2PictureFreeze", 85, 4, 23),
    check("Fault2PictureBlack", 85, 3, 22),
    loss("Fault2LossOfAudio12", 85, 2, Encoding::LossOfAudio12, 40, 20),
    unowned(85, 1, 1),
    loss("Fault2LossOfAudio34", 85, 0, Encoding::LossOfAudio34, 40, 20),

    // Fault durations, audio fault levels and durations.
    latched("Fault1Duration", 86, 40, 41, 54),
    latched("Fault2Duration", 87, 47, 46, 55),
    latched("EdhErrorDuration", 88, 31, 30, 40),
    slider("AudioOverLevel", 89, Encoding::OverLevel, 43),
    byte("AudioOverDuration", 90, 44),
    byte("AudioSilenceLevel", 91, 45, kNegativeLevelOffset),
    byte("AudioSilenceDuration", 92, 46),
    byte("AudioPhaseReversalLevel", 93, 47),
    byte("AudioPhaseReversalDuration", 94, 41),
    byte("AudioMonoThreshold", 95, 42),
    byte("AudioMonoDuration", 96, 48),
    byte("LossOfProgramRatingDuration", 97, 50),
    // Its slider runs to 256, one more than an element holds.
    byte("LossOfClosedCaptioningDuration", 98, 49, -1),

    // Texts, GPO and logs. Element 131: 7 GPO1 high, 6-5 GPO1 trigger, 2-1 frame status
    // trigger. Element 132: 6 VITC stamp, 5 fault log, 4 status log, 3-2 status window
    // mode (1 "Fault", 0 "Normal", 2 and 3 neither).
    text("Fault1Message", 99, 0),
    text("Fault2Message", 115, 1),
    option("Gpo1ActiveState", 131, 7, 56, 57),
    list("Gpo1Trigger", 131, 6, 2, 22, codes::kTrigger),
    unowned(131, 4, 2),
    list("FrameStatusTrigger", 131, 2, 2, 23, codes::kTrigger),
    unowned(131, 0, 1),
    unowned(132, 7, 1),
    option("FaultLogEventStamp", 132, 6, 63, 62),
    option("FaultLogEnable", 132, 5, 61, 60),
    option("StatusLogEnable", 132, 4, 58, 59),
    option("StatusWindowMode", 132, 3, 23, 22, 2),
    unowned(132, 1, 2),
    byte("StatusLogPollRate", 133, 60, -1),
    text("CardId", 134, 3),
    text("DefaultSidMessage", 150, 2),

    // Picture faults, window sizes and blinking, the XDS window, the video invalid
    // duration. Element 169: 7 VITC, 6 source ID, 5 program rating, 4 Fault 1 and
    // 3 Fault 2 window "Big"; element 176: 7 Fault 1 and 6 Fault 2 window blinking.
    slider("PictureNoiseLevel", 166, Encoding::NoiseLevel, 51),
    byte("PictureFreezeDuration", 167, 52),
    byte("PictureBlackDuration", 168, 53),
    option("VitcWindowSize", 169, 7, 27, 26),
    option("SourceIdWindowSize", 169, 6, 29, 28),
    option("ProgramRatingWindowSize", 169, 5, 25, 24),
    option("Fault1WindowSize", 169, 4, 32, 33),
    option("Fault2WindowSize", 169, 3, 37, 36),
    unowned(169, 2, 3),
    kept(170, 6),
    option("Fault1WindowBlink", 176, 7, 35, 34),
    option("Fault2WindowBlink", 176, 6, 38, 39),
    unowned(176, 5, 6),
    byte("XdsWindowX", 177, 26),
    byte("XdsWindowY", 178, 27),
    list("XdsWindowEnable", 179, 7, 3, 13, codes::kEnable),
    unowned(179, 4, 5),
    kept(180, 10),
    slider("VideoInvalidDuration", 190, Encoding::VideoInvalid, 61),
};

}  // namespace panelsmith::formats::single10
