#pragma once

// The format-10 image of the single-input card: 191 elements in which every field lies
// on whole elements (a packed element holds several small fields, a text 16 elements).
// Rows run in element order and cover every bit exactly once, the bits and elements no
// field has included. The builder and the applier walk this table; the applier's one
// departure from element order, the colours region by region, follows from the colour
// codes reading their own triples.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "setup/bits.h"
#include "setup/field_table.h"
#include "formats/single10/image.h"
#include "window/control_names.h"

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

/// The kind of the control (`control`) a field of `encoding` stands for, the one the
/// window names its setting by; none for the bytes no setting has.
constexpr std::optional<window::Kind> controlKind(Encoding encoding) {
    switch (encoding) {
        case Encoding::Constant:
        case Encoding::Unowned:
        case Encoding::Kept: return std::nullopt;
        case Encoding::Byte:
        case Encoding::SignedByte:
        case Encoding::OverLevel:
        case Encoding::Opacity:
        case Encoding::NoiseLevel:
        case Encoding::VideoInvalid: return window::Kind::Slider;
        case Encoding::List: return window::Kind::Combo;
        case Encoding::Option:
        case Encoding::Latched: return window::Kind::Option;
        case Encoding::Check:
        case Encoding::LossOfAudioPairs:
        case Encoding::LossOfAudio12:
        case Encoding::LossOfAudio34: return window::Kind::Check;
        case Encoding::ColourCode:
        case Encoding::CustomColour: return window::Kind::Command;
        case Encoding::Text: return window::Kind::Text;
    }
    return std::nullopt;
}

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

// The lists store their items as every format does.
namespace codes = setup::codes;

// Rows name their controls; the table holds the indexes.
namespace names = window::names;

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
constexpr Field byte(std::string_view name, int e, int sld,
    int k = 0) { return slider(name, e, Encoding::Byte, sld, k); }
constexpr Field list(std::string_view name, int e, int p, int n, int combo, std::span<const int> map) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::List, .control = combo,
        .codes = map};
}
constexpr Field option(std::string_view name, int e, int p, int one, int zero, int n = 1) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::Option, .control = one,
        .other = zero};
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
    list("AudioSource", 2, 7, 3, names::AudioSource.index, codes::kPlain5),
    option("SwapChannels12", 2, 4, names::SwapChannels12Yes.index, names::SwapChannels12No.index),
    option("SwapChannels34", 2, 3, names::SwapChannels34Yes.index, names::SwapChannels34No.index),
    option("OutputModeChannels12", 2, 2, names::OutputModeChannels12Mono.index,
        names::OutputModeChannels12Stereo.index),
    option("OutputModeChannels34", 2, 1, names::OutputModeChannels34Mono.index,
        names::OutputModeChannels34Stereo.index),
    unowned(2, 0, 1),
    byte("PeakOutputLevel12", 3, names::PeakOutputLevel12.index),
    byte("PeakOutputLevel34", 4, names::PeakOutputLevel34.index),
    slider("FineAdjustLevel1", 5, Encoding::SignedByte, names::FineAdjustLevel1.index),
    slider("FineAdjustLevel2", 6, Encoding::SignedByte, names::FineAdjustLevel2.index),
    slider("FineAdjustLevel3", 7, Encoding::SignedByte, names::FineAdjustLevel3.index),
    slider("FineAdjustLevel4", 8, Encoding::SignedByte, names::FineAdjustLevel4.index),
    // Element 9: 7-6 video standard, 5 pedestal, 4 black and white, 3 black on loss of
    // video, 2 default SID enabled.
    list("VideoStandard", 9, 7, 2, names::VideoStandard.index, codes::kPlain3),
    option("NtscSetupPedestal", 9, 5, names::NtscSetupPedestalOn.index, names::NtscSetupPedestalOff.index),
    option("CompositeDisplayMode", 9, 4, names::CompositeDisplayModeBlackAndWhite.index,
        names::CompositeDisplayModeColour.index),
    option("LossOfVideoMode", 9, 3, names::LossOfVideoModeBlack.index, names::LossOfVideoModePass.index),
    option("DefaultSidMode", 9, 2, names::DefaultSidModeEnable.index, names::DefaultSidModeDisable.index),
    unowned(9, 1, 2),
    byte("VitcLine525", 10, names::VitcLine525.index),
    byte("VitcLine625", 11, names::VitcLine625.index),
    byte("PesaLine525", 12, names::PesaLine525.index),
    byte("PesaLine625", 13, names::PesaLine625.index),

    // Positions, horizontal then vertical: source ID, VITC, status and program-rating
    // windows, level and phase bar graphs, fault message windows.
    byte("SourceIdWindowX", 14, names::SourceIdWindowX.index),
    byte("SourceIdWindowY", 15, names::SourceIdWindowY.index),
    byte("VitcWindowX", 16, names::VitcWindowX.index),
    byte("VitcWindowY", 17, names::VitcWindowY.index),
    byte("StatusWindowX", 18, names::StatusWindowX.index),
    byte("StatusWindowY", 19, names::StatusWindowY.index),
    byte("ProgramRatingWindowX", 20, names::ProgramRatingWindowX.index),
    byte("ProgramRatingWindowY", 21, names::ProgramRatingWindowY.index),
    byte("LevelBarGraphs12X", 22, names::LevelBarGraphs12X.index),
    byte("LevelBarGraphs12Y", 23, names::LevelBarGraphs12Y.index),
    byte("LevelBarGraphs34X", 24, names::LevelBarGraphs34X.index),
    byte("LevelBarGraphs34Y", 25, names::LevelBarGraphs34Y.index),
    byte("PhaseBarGraphs12X", 26, names::PhaseBarGraphs12X.index),
    byte("PhaseBarGraphs12Y", 27, names::PhaseBarGraphs12Y.index),
    byte("PhaseBarGraphs34X", 28, names::PhaseBarGraphs34X.index),
    byte("PhaseBarGraphs34Y", 29, names::PhaseBarGraphs34Y.index),
    byte("Fault1WindowX", 30, names::Fault1WindowX.index),
    byte("Fault1WindowY", 31, names::Fault1WindowY.index),
    byte("Fault2WindowX", 32, names::Fault2WindowX.index),
    byte("Fault2WindowY", 33, names::Fault2WindowY.index),
    kept(34, 2),

    // Bar-graph settings.
    option("LevelBarGraphMode12", 36, 7, names::LevelBarGraphMode12SumAndDifference.index,
        names::LevelBarGraphMode12Normal.index),
    option("LevelBarGraphMode34", 36, 6, names::LevelBarGraphMode34SumAndDifference.index,
        names::LevelBarGraphMode34Normal.index),
    list("LevelBarGraphType12", 36, 5, 3, names::LevelBarGraphType12.index, codes::kPlain5),
    list("LevelBarGraphType34", 36, 2, 3, names::LevelBarGraphType34.index, codes::kPlain5),
    option("LevelBarGraphSize", 37, 7, names::LevelBarGraphSizeSmall.index, names::LevelBarGraphSizeBig.index),
    list("PpmMode12", 37, 6, 2, names::PpmMode12.index, codes::kPlain4),
    list("PpmMode34", 37, 4, 2, names::PpmMode34.index, codes::kPlain4),
    option("VuRange12", 37, 2, names::VuRange12Extended.index, names::VuRange12Normal.index),
    option("VuRange34", 37, 1, names::VuRange34Extended.index, names::VuRange34Normal.index),
    unowned(37, 0, 1),
    list("LevelScalePosition12", 38, 7, 2, names::LevelScalePosition12.index, codes::kPlain3),
    list("LevelScalePosition34", 38, 5, 2, names::LevelScalePosition34.index, codes::kPlain3),
    unowned(38, 3, 4),
    option("PhaseBarGraphType12", 39, 7, names::PhaseBarGraphType12Din.index, names::PhaseBarGraphType12Stereo.index),
    option("PhaseBarGraphType34", 39, 6, names::PhaseBarGraphType34Din.index, names::PhaseBarGraphType34Stereo.index),
    list("PhaseScalePosition12", 39, 5, 2, names::PhaseScalePosition12.index, codes::kPlain3),
    list("PhaseScalePosition34", 39, 3, 2, names::PhaseScalePosition34.index, codes::kPlain3),
    unowned(39, 1, 2),
    byte("Headroom12", 40, names::Headroom12.index),
    byte("Headroom34", 41, names::Headroom34.index),
    // Region levels are always negative. In each pair the error-region level comes
    // first, so that a consistent pair comes out exactly through the labels' rule that
    // keeps warning <= error.
    byte("ErrorRegionLevel12", 42, names::ErrorRegionLevel12.index, kNegativeLevelOffset),
    byte("WarningRegionLevel12", 43, names::WarningRegionLevel12.index, kNegativeLevelOffset),
    byte("ErrorRegionLevel34", 44, names::ErrorRegionLevel34.index, kNegativeLevelOffset),
    byte("WarningRegionLevel34", 45, names::WarningRegionLevel34.index, kNegativeLevelOffset),

    // Region colours: one element per region with the code of both pairs (7-5 bar
    // graphs 1 and 2, 4-2 bar graphs 3 and 4), then the six custom colours in button
    // order, then the opacities, each pair background first.
    colourCode("OkRegionColourCode12", 46, 7, names::OkRegionColour12.index),
    colourCode("OkRegionColourCode34", 46, 4, names::OkRegionColour34.index),
    unowned(46, 1, 2),
    colourCode("WarningRegionColourCode12", 47, 7, names::WarningRegionColour12.index),
    colourCode("WarningRegionColourCode34", 47, 4, names::WarningRegionColour34.index),
    unowned(47, 1, 2),
    colourCode("ErrorRegionColourCode12", 48, 7, names::ErrorRegionColour12.index),
    colourCode("ErrorRegionColourCode34", 48, 4, names::ErrorRegionColour34.index),
    unowned(48, 1, 2),
    customColour("OkRegionColour12", 49, names::OkRegionColour12.index),
    customColour("WarningRegionColour12", 52, names::WarningRegionColour12.index),
    customColour("ErrorRegionColour12", 55, names::ErrorRegionColour12.index),
    customColour("OkRegionColour34", 58, names::OkRegionColour34.index),
    customColour("WarningRegionColour34", 61, names::WarningRegionColour34.index),
    customColour("ErrorRegionColour34", 64, names::ErrorRegionColour34.index),
    slider("TextWindowBackgroundOpacity", 67, Encoding::Opacity, names::TextWindowBackgroundOpacity.index),
    slider("TextWindowTextOpacity", 68, Encoding::Opacity, names::TextWindowTextOpacity.index),
    slider("FaultWindowBackgroundOpacity", 69, Encoding::Opacity, names::FaultWindowBackgroundOpacity.index),
    slider("FaultWindowTextOpacity", 70, Encoding::Opacity, names::FaultWindowTextOpacity.index),
    slider("BarGraphBackgroundOpacity", 71, Encoding::Opacity, names::BarGraphBackgroundOpacity.index),
    slider("BarGraphBarsOpacity", 72, Encoding::Opacity, names::BarGraphBarsOpacity.index),

    // Looks of the text windows and the display enables.
    list("TextWindowTextType", 73, 7, 1, names::TextWindowTextType.index, codes::kPlain2),
    list("TextWindowBackgroundColour", 73, 6, 3, names::TextWindowBackgroundColour.index, codes::kPlain5),
    list("FaultWindowTextType", 73, 3, 1, names::FaultWindowTextType.index, codes::kPlain2),
    list("FaultWindowBackgroundColour", 73, 2, 3, names::FaultWindowBackgroundColour.index, codes::kPlain5),
    list("LevelBarGraphs12Enable", 74, 7, 3, names::LevelBarGraphs12Enable.index, codes::kEnable),
    list("LevelBarGraphs34Enable", 74, 4, 3, names::LevelBarGraphs34Enable.index, codes::kEnable),
    unowned(74, 1, 2),
    list("PhaseBarGraphs12Enable", 75, 7, 3, names::PhaseBarGraphs12Enable.index, codes::kEnable),
    list("PhaseBarGraphs34Enable", 75, 4, 3, names::PhaseBarGraphs34Enable.index, codes::kEnable),
    unowned(75, 1, 2),
    list("StatusWindowEnable", 76, 7, 3, names::StatusWindowEnable.index, codes::kStatusWindow),
    list("VitcWindowEnable", 76, 4, 3, names::VitcWindowEnable.index, codes::kEnable),
    unowned(76, 1, 2),
    list("ProgramRatingWindowEnable", 77, 7, 3, names::ProgramRatingWindowEnable.index, codes::kEnable),
    list("ClosedCaptionsWindowEnable", 77, 4, 3, names::ClosedCaptionsWindowEnable.index, codes::kEnable),
    unowned(77, 1, 2),

    // Source ID window enable, fault modes, clear-state inputs.
    list("SourceIdWindowEnable", 78, 7, 3, names::SourceIdWindowEnable.index, codes::kEnable),
    option("Fault1Mode", 78, 4, names::Fault1ModeEnable.index, names::Fault1ModeDisable.index),
    option("Fault2Mode", 78, 3, names::Fault2ModeEnable.index, names::Fault2ModeDisable.index),
    unowned(78, 2, 3),
    list("ClearPeakInput12", 79, 7, 2, names::ClearPeakInput12.index, codes::kPlain4),
    list("ClearPeakInput34", 79, 5, 2, names::ClearPeakInput34.index, codes::kPlain4),
    list("ClearFault1Input", 79, 3, 2, names::ClearFault1Input.index, codes::kPlain4),
    list("ClearFault2Input", 79, 1, 2, names::ClearFault2Input.index, codes::kPlain4),

    // Fault conditions, three elements per fault. A Fault 2 box is the twin (41 - i)
    // of the Fault 1 box at the same bit three elements before. The loss-of-audio box
    // and list are applied at the last of their three bits, after the fault's other
    // boxes.
    check("Fault1VideoInvalid", 80, 7, names::Fault1VideoInvalid.index),
    loss("Fault1LossOfAudio12And34", 80, 6, Encoding::LossOfAudioPairs, names::Fault1LossOfAudio.index,
        names::Fault1LossOfAudioChannels.index),
    check("Fault1LossOfVitc", 80, 5, names::Fault1LossOfVitc.index),
    check("Fault1LossOfSourceId", 80, 4, names::Fault1LossOfSourceId.index),
    check("Fault1LossOfClosedCaptioning", 80, 3, names::Fault1LossOfClosedCaptioning.index),
    check("Fault1ActivePictureEdhErrors", 80, 2, names::Fault1ActivePictureEdhErrors.index),
    check("Fault1FullFieldEdhErrors", 80, 1, names::Fault1FullFieldEdhErrors.index),
    check("Fault1AudioFormatErrors", 80, 0, names::Fault1AudioFormatErrors.index),
    check("Fault1PhaseReversal12", 81, 7, names::Fault1PhaseReversal12.index),
    check("Fault1PhaseReversal34", 81, 6, names::Fault1PhaseReversal34.index),
    check("Fault1OverLevel12", 81, 5, names::Fault1OverLevel12.index),
    check("Fault1OverLevel34", 81, 4, names::Fault1OverLevel34.index),
    check("Fault1Silence12", 81, 3, names::Fault1Silence12.index),
    check("Fault1Silence34", 81, 2, names::Fault1Silence34.index),
    check("Fault1Mono12", 81, 1, names::Fault1Mono12.index),
    check("Fault1Mono34", 81, 0, names::Fault1Mono34.index),
    check("Fault1LossOfProgramRating", 82, 7, names::Fault1LossOfProgramRating.index),
    check("Fault1Gpi1Closed", 82, 6, names::Fault1Gpi1Closed.index),
    check("Fault1Gpi2Closed", 82, 5, names::Fault1Gpi2Closed.index),
    check("Fault1PictureFreeze", 82, 4, names::Fault1PictureFreeze.index),
    check("Fault1PictureBlack", 82, 3, names::Fault1PictureBlack.index),
    loss("Fault1LossOfAudio12", 82, 2, Encoding::LossOfAudio12, names::Fault1LossOfAudio.index,
        names::Fault1LossOfAudioChannels.index),
    unowned(82, 1, 1),
    loss("Fault1LossOfAudio34", 82, 0, Encoding::LossOfAudio34, names::Fault1LossOfAudio.index,
        names::Fault1LossOfAudioChannels.index),
    check("Fault2VideoInvalid", 83, 7, names::Fault2VideoInvalid.index),
    loss("Fault2LossOfAudio12And34", 83, 6, Encoding::LossOfAudioPairs, names::Fault2LossOfAudio.index,
        names::Fault2LossOfAudioChannels.index),
    check("Fault2LossOfVitc", 83, 5, names::Fault2LossOfVitc.index),
    check("Fault2LossOfSourceId", 83, 4, names::Fault2LossOfSourceId.index),
    check("Fault2LossOfClosedCaptioning", 83, 3, names::Fault2LossOfClosedCaptioning.index),
    check("Fault2ActivePictureEdhErrors", 83, 2, names::Fault2ActivePictureEdhErrors.index),
    check("Fault2FullFieldEdhErrors", 83, 1, names::Fault2FullFieldEdhErrors.index),
    check("Fault2AudioFormatErrors", 83, 0, names::Fault2AudioFormatErrors.index),
    check("Fault2PhaseReversal12", 84, 7, names::Fault2PhaseReversal12.index),
    check("Fault2PhaseReversal34", 84, 6, names::Fault2PhaseReversal34.index),
    check("Fault2OverLevel12", 84, 5, names::Fault2OverLevel12.index),
    check("Fault2OverLevel34", 84, 4, names::Fault2OverLevel34.index),
    check("Fault2Silence12", 84, 3, names::Fault2Silence12.index),
    check("Fault2Silence34", 84, 2, names::Fault2Silence34.index),
    check("Fault2Mono12", 84, 1, names::Fault2Mono12.index),
    check("Fault2Mono34", 84, 0, names::Fault2Mono34.index),
    check("Fault2LossOfProgramRating", 85, 7, names::Fault2LossOfProgramRating.index),
    check("Fault2Gpi1Closed", 85, 6, names::Fault2Gpi1Closed.index),
    check("Fault2Gpi2Closed", 85, 5, names::Fault2Gpi2Closed.index),
    check("Fault2PictureFreeze", 85, 4, names::Fault2PictureFreeze.index),
    check("Fault2PictureBlack", 85, 3, names::Fault2PictureBlack.index),
    loss("Fault2LossOfAudio12", 85, 2, Encoding::LossOfAudio12, names::Fault2LossOfAudio.index,
        names::Fault2LossOfAudioChannels.index),
    unowned(85, 1, 1),
    loss("Fault2LossOfAudio34", 85, 0, Encoding::LossOfAudio34, names::Fault2LossOfAudio.index,
        names::Fault2LossOfAudioChannels.index),

    // Fault durations, audio fault levels and durations.
    latched("Fault1Duration", 86, names::Fault1DurationUntilReset.index, names::Fault1DurationFrames.index,
        names::Fault1Duration.index),
    latched("Fault2Duration", 87, names::Fault2DurationUntilReset.index, names::Fault2DurationFrames.index,
        names::Fault2Duration.index),
    latched("EdhErrorDuration", 88, names::EdhErrorDurationOff.index, names::EdhErrorDurationFields.index,
        names::EdhErrorDuration.index),
    slider("AudioOverLevel", 89, Encoding::OverLevel, names::AudioOverLevel.index),
    byte("AudioOverDuration", 90, names::AudioOverDuration.index),
    byte("AudioSilenceLevel", 91, names::AudioSilenceLevel.index, kNegativeLevelOffset),
    byte("AudioSilenceDuration", 92, names::AudioSilenceDuration.index),
    byte("AudioPhaseReversalLevel", 93, names::AudioPhaseReversalLevel.index),
    byte("AudioPhaseReversalDuration", 94, names::AudioPhaseReversalDuration.index),
    byte("AudioMonoThreshold", 95, names::AudioMonoThreshold.index),
    byte("AudioMonoDuration", 96, names::AudioMonoDuration.index),
    byte("LossOfProgramRatingDuration", 97, names::LossOfProgramRatingDuration.index),
    // Its slider runs to 256, one more than an element holds.
    byte("LossOfClosedCaptioningDuration", 98, names::LossOfClosedCaptioningDuration.index, -1),

    // Texts, GPO and logs. Element 131: 7 GPO1 high, 6-5 GPO1 trigger, 2-1 frame status
    // trigger. Element 132: 6 VITC stamp, 5 fault log, 4 status log, 3-2 status window
    // mode (1 "Fault", 0 "Normal", 2 and 3 neither).
    text("Fault1Message", 99, names::Fault1Message.index),
    text("Fault2Message", 115, names::Fault2Message.index),
    option("Gpo1ActiveState", 131, 7, names::Gpo1ActiveStateHigh.index, names::Gpo1ActiveStateLow.index),
    list("Gpo1Trigger", 131, 6, 2, names::Gpo1Trigger.index, codes::kTrigger),
    unowned(131, 4, 2),
    list("FrameStatusTrigger", 131, 2, 2, names::FrameStatusTrigger.index, codes::kTrigger),
    unowned(131, 0, 1),
    unowned(132, 7, 1),
    option("FaultLogEventStamp", 132, 6, names::FaultLogEventStampVitc.index, names::FaultLogEventStampFreeRun.index),
    option("FaultLogEnable", 132, 5, names::FaultLogEnable.index, names::FaultLogDisable.index),
    option("StatusLogEnable", 132, 4, names::StatusLogEnable.index, names::StatusLogDisable.index),
    option("StatusWindowMode", 132, 3, names::StatusWindowModeFault.index, names::StatusWindowModeNormal.index, 2),
    unowned(132, 1, 2),
    byte("StatusLogPollRate", 133, names::StatusLogPollRate.index, -1),
    text("CardId", 134, names::CardId.index),
    text("DefaultSidMessage", 150, names::DefaultSidMessage.index),

    // Picture faults, window sizes and blinking, the XDS window, the video invalid
    // duration. Element 169: 7 VITC, 6 source ID, 5 program rating, 4 Fault 1 and
    // 3 Fault 2 window "Big"; element 176: 7 Fault 1 and 6 Fault 2 window blinking.
    slider("PictureNoiseLevel", 166, Encoding::NoiseLevel, names::PictureNoiseLevel.index),
    byte("PictureFreezeDuration", 167, names::PictureFreezeDuration.index),
    byte("PictureBlackDuration", 168, names::PictureBlackDuration.index),
    option("VitcWindowSize", 169, 7, names::VitcWindowSizeBig.index, names::VitcWindowSizeNormal.index),
    option("SourceIdWindowSize", 169, 6, names::SourceIdWindowSizeBig.index, names::SourceIdWindowSizeNormal.index),
    option("ProgramRatingWindowSize", 169, 5, names::ProgramRatingWindowSizeBig.index,
        names::ProgramRatingWindowSizeNormal.index),
    option("Fault1WindowSize", 169, 4, names::Fault1WindowSizeBig.index, names::Fault1WindowSizeNormal.index),
    option("Fault2WindowSize", 169, 3, names::Fault2WindowSizeBig.index, names::Fault2WindowSizeNormal.index),
    unowned(169, 2, 3),
    kept(170, 6),
    option("Fault1WindowBlink", 176, 7, names::Fault1WindowBlinkEnable.index, names::Fault1WindowBlinkDisable.index),
    option("Fault2WindowBlink", 176, 6, names::Fault2WindowBlinkEnable.index, names::Fault2WindowBlinkDisable.index),
    unowned(176, 5, 6),
    byte("XdsWindowX", 177, names::XdsWindowX.index),
    byte("XdsWindowY", 178, names::XdsWindowY.index),
    list("XdsWindowEnable", 179, 7, 3, names::XdsWindowEnable.index, codes::kEnable),
    unowned(179, 4, 5),
    kept(180, 10),
    slider("VideoInvalidDuration", 190, Encoding::VideoInvalid, names::VideoInvalidDuration.index),
};

}  // namespace panelsmith::formats::single10
