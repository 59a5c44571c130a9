/*
 * Describes the format-11 image as a constexpr table of Field rows, each saying where a field's
 * bits begin (the element and bit of its most significant bit), how many bits it takes, and which
 * window controls it stands for by index. streamStart turns a row's element.bit into an offset in
 * the bit stream. storable gives the range of control values a row can hold, worked out from its
 * width and Encoding. controlKind gives the kind of control a row's `control` index names. The
 * rows helpers fill only the Field members their Encoding uses and leave the rest at their
 * defaults, so each table entry stays one short call.
 */
#pragma once

// The format-11 image of the single-input card: 143 elements, the header 24 and 11,
// then one stream of 1128 bits (element 2 bit 7 to element 142 bit 0) in which every
// bit belongs to exactly one field. The builder and the applier walk this table.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "setup/field_table.h"
#include "window/control_names.h"

namespace panelsmith::formats::single11 {

// Elements 0 and 1 hold the header, so stream bit 0 is element 2 bit 7; streamStart subtracts this
// element before counting bits.
inline constexpr int kFirstStreamElement = 2;
// The stream covers elements 2 to 142: (143 - 2) * 8 = 1128 bits.
inline constexpr int kStreamBits = 1128;

/// How a field stands for its controls.
enum class Encoding : std::uint8_t {
    // For example PeakOutputLevel12 has k = -8 and 5 bits, so stored 0..31 stands for slider
    // Values 8..39; with k left at 0 the stored value is the Value itself.
    Offset,            ///< sldSlider(control): stored = Value + k
    // The row's width bounds the codes it can hold: a 3-bit list stores codes 0..7, whatever the
    // length of `codes`.
    List,              ///< cboComboBox(control): `codes` maps a code to its ListIndex
    // Always one bit wide; `other` holds the option for 0, so one row names both buttons of the
    // pair.
    Option,            ///< optOptionButton(control) stands for 1, optOptionButton(other) for 0
    Check,             ///< chkCheckBox(control): 1 when ticked
    // Stored 0 selects the zero option; any stored count from 1 up selects the counting option and
    // the count is the slider's Value, so storable starts this encoding at 1.
    Latched,           ///< zero option `control`, counting option `other`, sldSlider(slider)
    // Always 3 bits wide, so codes 0..7. The same button also appears in a CustomColour row that
    // holds its red, green and blue.
    ColourCode,        ///< cmdCommandButton(control)'s colour code; built always as custom
    CustomColour,      ///< cmdCommandButton(control)'s red, green, blue bytes
    // Each character takes kTextCharacterBits, so 15 characters fill the 105-bit width.
    Text,              ///< txtTextBox(control), 15 packed characters
    // These three encodings share one box (`control`) and one list (`other`) per fault, each row
    // holding one bit of what that pair shows.
    LossOfAudioPairs,  ///< chkCheckBox(control) with cboComboBox(other): "Channels 1,2 and 3,4"
    LossOfAudio12,     ///< the same box and list: channels 1,2 (items 0 and 2)
    LossOfAudio34,     ///< the same box and list: channels 3,4 (items 1 and 2)
};

/// The kind of the control (`control`) a field of `encoding` stands for, the one the
/// window names its setting by.
constexpr std::optional<window::Kind> controlKind(Encoding encoding) {
    // Each named enumerator returns here, several encodings sharing one kind.
    switch (encoding) {
        case Encoding::Offset: return window::Kind::Slider;
        case Encoding::List: return window::Kind::Combo;
        case Encoding::Option:
        // A latched row's `control` is its zero option, so its kind is Option even though the row
        // also names a slider in `slider`.
        case Encoding::Latched: return window::Kind::Option;
        case Encoding::ColourCode:
        case Encoding::CustomColour: return window::Kind::Command;
        case Encoding::Text: return window::Kind::Text;
        case Encoding::Check:
        case Encoding::LossOfAudioPairs:
        case Encoding::LossOfAudio12:
        // The loss-of-audio rows name their check box in `control`; their list sits in `other` and
        // is not what this function reports.
        case Encoding::LossOfAudio34: return window::Kind::Check;
    }
    // Reached only for a value outside the named enumerators, since every named one returns inside
    // the switch.
    return std::nullopt;
}

/// One field: where it lies (element.bit of its most significant bit, and width) and
/// what it stands for.
struct Field {
    std::string_view name;
    // Index into the whole image, header included; stream fields lie in elements 2..142.
    int element;
    // 7 is the most significant bit; a field runs from here towards bit 0 and on into the next
    // element's bit 7 when wider than what is left.
    int bit;
    // In bits: 1 for option, check and loss rows, 3 for colour codes, 24 for a custom colour, 105
    // for a text; the others take the width their row gives.
    int width;
    Encoding encoding;
    // An index from window::names of the kind controlKind(encoding) gives: the slider, list, box,
    // button or text box, or the zero option of a latched row.
    int control;
    // -1 when a row has no second control; option rows put the 0 option here, loss rows their
    // list, latched rows their counting option.
    int other = -1;
    // Only latched rows set this; -1 elsewhere.
    int slider = -1;
    // Used only by offset rows (stored = Value + k); 0 elsewhere.
    int k = 0;
    /// List fields: ListIndex by code; a code past the end has no item.
    std::span<const int> codes = {};
    /// Built and applied after every other field.
    bool last = false;

    // The bit offset of the field's first (most significant) bit in the stream. PeakOutputLevel12
    // at 2.0 gives (2 - 2) * 8 + (7 - 0) = 7, so its 5 bits are stream bits 7..11: element 2 bit
    // 0, then element 3 bits 7..4; the next row, PeakOutputLevel34 at 3.3, starts at 8 + 4 = 12.
    constexpr int streamStart() const { return (element - kFirstStreamElement) * 8 + (7 - bit); }
};

// 15 characters at 7 bits each make the 105-bit text width.
inline constexpr int kTextCharacterBits = 7;

/// The values a field stores, in its control's terms (a slider's Value, a latch's
/// count, a text's length).
struct Storable {
    // Both bounds are inclusive.
    int lowest;
    int highest;
};

// Ranges follow from the width alone: PeakOutputLevel12 (5 bits, k = -8) gives {8, 39},
// FineAdjustLevel1 (8 bits, k = 128) gives {-128, 127}, Fault1Duration (latched, 8 bits) gives {1,
// 255}, a custom colour gives {0, 16777215}, a check gives {0, 1}.
constexpr Storable storable(const Field& f) {
    // Text is kept out of the shift because its width is 105, and shifting an int by that many
    // bits is undefined; a text's range comes from its character count instead.
    const int top = f.encoding == Encoding::Text ? 0 : (1 << f.width) - 1;
    switch (f.encoding) {
        case Encoding::Offset: return {-f.k, top - f.k};
        // 0 stands for the stop option, so a counted duration runs from 1.
        case Encoding::Latched: return {1, top};
        // A text's range is its length in characters: 105 / 7 = 15, so 0 to 15.
        case Encoding::Text: return {0, f.width / kTextCharacterBits};
        // List, option, check, loss and colour rows store plain numbers from 0 to all ones in
        // their width.
        default: return {0, top};
    }
}

// The lists store their items as every format does.
namespace codes = setup::codes;

// Rows name their controls; the table holds the indexes.
namespace names = window::names;

namespace rows {
// k defaults to 0, so a window position such as SourceIdWindowX (6 bits) stores slider Values
// 0..63 unchanged.
constexpr Field offset(std::string_view name, int e, int p, int n, int slider, int k = 0) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::Offset, .control = slider, .k = k};
}
// `map` goes to `codes`, the ListIndex for each stored code; the row's width, not the map, sets
// how many codes fit.
constexpr Field list(std::string_view name, int e, int p, int n, int combo, std::span<const int> map) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::List, .control = combo,
        .codes = map};
}
// Width is fixed at 1; `one` is the option for a set bit, `zero` for a clear one. Only Fault1Logic
// and Fault2Logic pass last = true.
constexpr Field option(std::string_view name, int e, int p, int one, int zero, bool last = false) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = Encoding::Option, .control = one,
            .other = zero, .last = last};
}
// Width is fixed at 1: a set bit for a ticked box.
constexpr Field check(std::string_view name, int e, int p, int box) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = Encoding::Check, .control = box};
}
// `which` picks which of the three loss-of-audio encodings the row uses; each fault has three such
// rows naming the same box and list.
constexpr Field loss(std::string_view name, int e, int p, Encoding which, int box, int combo) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = which, .control = box, .other = combo};
}
// The zero option goes in `control`, the counting option in `other`, the slider in `slider`; the
// width sets the largest count, 255 for 8 bits and 127 for the 7-bit EdhErrorDuration.
constexpr Field latched(std::string_view name, int e, int p, int n, int zeroOption, int countOption, int slider) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::Latched, .control = zeroOption,
            .other = countOption, .slider = slider};
}
// Width is fixed at 3. The button given here is also given to the matching customColour row, so
// one button has two fields.
constexpr Field colourCode(std::string_view name, int e, int p, int button) {
    return {.name = name, .element = e, .bit = p, .width = 3, .encoding = Encoding::ColourCode, .control = button};
}
// Width is fixed at 24, three whole bytes. OkRegionColour12 at 34.6 starts at stream bit 32 * 8 +
// 1 = 257, and the next custom colour, at 37.6, starts at 35 * 8 + 1 = 281 = 257 + 24.
constexpr Field customColour(std::string_view name, int e, int p, int button) {
    return {.name = name, .element = e, .bit = p, .width = 24, .encoding = Encoding::CustomColour, .control = button};
}
// Width is fixed at 105, 15 characters of 7 bits. Fault1Message at 81.7 starts at stream bit 79 *
// 8 = 632 and ends before 737, where Fault2Message at 94.6 (92 * 8 + 1) begins.
constexpr Field text(std::string_view name, int e, int p, int box) {
    return {.name = name, .element = e, .bit = p, .width = 105, .encoding = Encoding::Text, .control = box};
}
}  // namespace rows

using namespace rows;

/// Every field of the image in stream order.
inline constexpr std::array kFields = {
    // Audio, video and SID, positions of the windows and bar graphs.
    list("AudioSource", 2, 7, 3, names::AudioSource.index, codes::kPlain5),
    option("SwapChannels12", 2, 4, names::SwapChannels12Yes.index, names::SwapChannels12No.index),
    option("SwapChannels34", 2, 3, names::SwapChannels34Yes.index, names::SwapChannels34No.index),
    option("OutputModeChannels12", 2, 2, names::OutputModeChannels12Mono.index,
        names::OutputModeChannels12Stereo.index),
    option("OutputModeChannels34", 2, 1, names::OutputModeChannels34Mono.index,
        names::OutputModeChannels34Stereo.index),
    offset("PeakOutputLevel12", 2, 0, 5, names::PeakOutputLevel12.index, -8),
    offset("PeakOutputLevel34", 3, 3, 5, names::PeakOutputLevel34.index, -8),
    offset("FineAdjustLevel1", 4, 6, 8, names::FineAdjustLevel1.index, 128),
    offset("FineAdjustLevel2", 5, 6, 8, names::FineAdjustLevel2.index, 128),
    offset("FineAdjustLevel3", 6, 6, 8, names::FineAdjustLevel3.index, 128),
    offset("FineAdjustLevel4", 7, 6, 8, names::FineAdjustLevel4.index, 128),
    list("VideoStandard", 8, 6, 2, names::VideoStandard.index, codes::kPlain3),
    option("NtscSetupPedestal", 8, 4, names::NtscSetupPedestalOn.index, names::NtscSetupPedestalOff.index),
    option("CompositeDisplayMode", 8, 3, names::CompositeDisplayModeBlackAndWhite.index,
        names::CompositeDisplayModeColour.index),
    option("LossOfVideoMode", 8, 2, names::LossOfVideoModeBlack.index, names::LossOfVideoModePass.index),
    option("DefaultSidMode", 8, 1, names::DefaultSidModeEnable.index, names::DefaultSidModeDisable.index),
    offset("VitcLine525", 8, 0, 5, names::VitcLine525.index, -10),
    offset("VitcLine625", 9, 3, 5, names::VitcLine625.index, -6),
    offset("PesaLine525", 10, 6, 4, names::PesaLine525.index, -10),
    offset("PesaLine625", 10, 2, 4, names::PesaLine625.index, -7),
    offset("SourceIdWindowX", 11, 6, 6, names::SourceIdWindowX.index),
    offset("SourceIdWindowY", 11, 0, 5, names::SourceIdWindowY.index),
    offset("VitcWindowX", 12, 3, 6, names::VitcWindowX.index),
    offset("VitcWindowY", 13, 5, 4, names::VitcWindowY.index, -11),
    offset("StatusWindowX", 13, 1, 6, names::StatusWindowX.index),
    offset("StatusWindowY", 14, 3, 5, names::StatusWindowY.index),
    offset("ProgramRatingWindowX", 15, 6, 6, names::ProgramRatingWindowX.index),
    offset("ProgramRatingWindowY", 15, 0, 5, names::ProgramRatingWindowY.index),
    offset("LevelBarGraphs12X", 16, 3, 6, names::LevelBarGraphs12X.index),
    offset("LevelBarGraphs12Y", 17, 5, 5, names::LevelBarGraphs12Y.index),
    offset("LevelBarGraphs34X", 17, 0, 6, names::LevelBarGraphs34X.index),
    offset("LevelBarGraphs34Y", 18, 2, 5, names::LevelBarGraphs34Y.index),
    offset("PhaseBarGraphs12X", 19, 5, 6, names::PhaseBarGraphs12X.index),
    offset("PhaseBarGraphs12Y", 20, 7, 5, names::PhaseBarGraphs12Y.index),
    offset("PhaseBarGraphs34X", 20, 2, 6, names::PhaseBarGraphs34X.index),
    offset("PhaseBarGraphs34Y", 21, 4, 5, names::PhaseBarGraphs34Y.index),
    offset("Fault1WindowX", 22, 7, 6, names::Fault1WindowX.index),
    offset("Fault1WindowY", 22, 1, 5, names::Fault1WindowY.index),
    offset("Fault2WindowX", 23, 4, 6, names::Fault2WindowX.index),
    offset("Fault2WindowY", 24, 6, 5, names::Fault2WindowY.index),

    // Bar-graph settings. In each pair the error-region level comes before the
    // warning-region level: the slider labels keep warning <= error, so this order
    // lets a consistent pair come out exactly.
    option("LevelBarGraphMode12", 24, 1, names::LevelBarGraphMode12SumAndDifference.index,
        names::LevelBarGraphMode12Normal.index),
    option("LevelBarGraphMode34", 24, 0, names::LevelBarGraphMode34SumAndDifference.index,
        names::LevelBarGraphMode34Normal.index),
    list("LevelBarGraphType12", 25, 7, 3, names::LevelBarGraphType12.index, codes::kPlain5),
    list("LevelBarGraphType34", 25, 4, 3, names::LevelBarGraphType34.index, codes::kPlain5),
    option("LevelBarGraphSize", 25, 1, names::LevelBarGraphSizeSmall.index, names::LevelBarGraphSizeBig.index),
    list("PpmMode12", 25, 0, 2, names::PpmMode12.index, codes::kPlain4),
    list("PpmMode34", 26, 6, 2, names::PpmMode34.index, codes::kPlain4),
    option("VuRange12", 26, 4, names::VuRange12Extended.index, names::VuRange12Normal.index),
    option("VuRange34", 26, 3, names::VuRange34Extended.index, names::VuRange34Normal.index),
    list("LevelScalePosition12", 26, 2, 2, names::LevelScalePosition12.index, codes::kPlain3),
    list("LevelScalePosition34", 26, 0, 2, names::LevelScalePosition34.index, codes::kPlain3),
    option("PhaseBarGraphType12", 27, 6, names::PhaseBarGraphType12Din.index, names::PhaseBarGraphType12Stereo.index),
    option("PhaseBarGraphType34", 27, 5, names::PhaseBarGraphType34Din.index, names::PhaseBarGraphType34Stereo.index),
    list("PhaseScalePosition12", 27, 4, 2, names::PhaseScalePosition12.index, codes::kPlain3),
    list("PhaseScalePosition34", 27, 2, 2, names::PhaseScalePosition34.index, codes::kPlain3),
    offset("Headroom12", 27, 0, 5, names::Headroom12.index),
    offset("Headroom34", 28, 3, 5, names::Headroom34.index),
    offset("ErrorRegionLevel12", 29, 6, 5, names::ErrorRegionLevel12.index, 20),
    offset("WarningRegionLevel12", 29, 1, 6, names::WarningRegionLevel12.index, 40),
    offset("ErrorRegionLevel34", 30, 3, 5, names::ErrorRegionLevel34.index, 20),
    offset("WarningRegionLevel34", 31, 6, 6, names::WarningRegionLevel34.index, 40),

    // Region colours: the codes interleave the pairs, the custom colours follow in
    // button order.
    colourCode("OkRegionColourCode12", 31, 0, names::OkRegionColour12.index),
    colourCode("OkRegionColourCode34", 32, 5, names::OkRegionColour34.index),
    colourCode("WarningRegionColourCode12", 32, 2, names::WarningRegionColour12.index),
    colourCode("WarningRegionColourCode34", 33, 7, names::WarningRegionColour34.index),
    colourCode("ErrorRegionColourCode12", 33, 4, names::ErrorRegionColour12.index),
    colourCode("ErrorRegionColourCode34", 33, 1, names::ErrorRegionColour34.index),
    customColour("OkRegionColour12", 34, 6, names::OkRegionColour12.index),
    customColour("WarningRegionColour12", 37, 6, names::WarningRegionColour12.index),
    customColour("ErrorRegionColour12", 40, 6, names::ErrorRegionColour12.index),
    customColour("OkRegionColour34", 43, 6, names::OkRegionColour34.index),
    customColour("WarningRegionColour34", 46, 6, names::WarningRegionColour34.index),
    customColour("ErrorRegionColour34", 49, 6, names::ErrorRegionColour34.index),

    // Opacities, looks of the windows, enables, fault modes, clear inputs.
    offset("TextWindowBackgroundOpacity", 52, 6, 7, names::TextWindowBackgroundOpacity.index),
    offset("TextWindowTextOpacity", 53, 7, 7, names::TextWindowTextOpacity.index),
    offset("FaultWindowBackgroundOpacity", 53, 0, 7, names::FaultWindowBackgroundOpacity.index),
    offset("FaultWindowTextOpacity", 54, 1, 7, names::FaultWindowTextOpacity.index),
    offset("BarGraphBackgroundOpacity", 55, 2, 7, names::BarGraphBackgroundOpacity.index),
    offset("BarGraphBarsOpacity", 56, 3, 7, names::BarGraphBarsOpacity.index),
    list("TextWindowTextType", 57, 4, 1, names::TextWindowTextType.index, codes::kPlain2),
    list("TextWindowBackgroundColour", 57, 3, 3, names::TextWindowBackgroundColour.index, codes::kPlain5),
    list("FaultWindowTextType", 57, 0, 1, names::FaultWindowTextType.index, codes::kPlain2),
    list("FaultWindowBackgroundColour", 58, 7, 3, names::FaultWindowBackgroundColour.index, codes::kPlain5),
    list("LevelBarGraphs12Enable", 58, 4, 3, names::LevelBarGraphs12Enable.index, codes::kEnable),
    list("LevelBarGraphs34Enable", 58, 1, 3, names::LevelBarGraphs34Enable.index, codes::kEnable),
    list("PhaseBarGraphs12Enable", 59, 6, 3, names::PhaseBarGraphs12Enable.index, codes::kEnable),
    list("PhaseBarGraphs34Enable", 59, 3, 3, names::PhaseBarGraphs34Enable.index, codes::kEnable),
    list("StatusWindowEnable", 59, 0, 3, names::StatusWindowEnable.index, codes::kStatusWindow),
    list("VitcWindowEnable", 60, 5, 3, names::VitcWindowEnable.index, codes::kEnable),
    list("ProgramRatingWindowEnable", 60, 2, 3, names::ProgramRatingWindowEnable.index, codes::kEnable),
    list("ClosedCaptionsWindowEnable", 61, 7, 3, names::ClosedCaptionsWindowEnable.index, codes::kEnable),
    list("SourceIdWindowEnable", 61, 4, 3, names::SourceIdWindowEnable.index, codes::kEnable),
    option("Fault1Mode", 61, 1, names::Fault1ModeEnable.index, names::Fault1ModeDisable.index),
    option("Fault2Mode", 61, 0, names::Fault2ModeEnable.index, names::Fault2ModeDisable.index),
    list("ClearPeakInput12", 62, 7, 2, names::ClearPeakInput12.index, codes::kPlain4),
    list("ClearPeakInput34", 62, 5, 2, names::ClearPeakInput34.index, codes::kPlain4),
    list("ClearFault1Input", 62, 3, 2, names::ClearFault1Input.index, codes::kPlain4),
    list("ClearFault2Input", 62, 1, 2, names::ClearFault2Input.index, codes::kPlain4),

    // Fault conditions. A Fault 2 box is the twin (41 - i) of the Fault 1 box at the
    // same place in its run. The loss-of-audio box and list are applied at the last of
    // their three bits, after the fault's other boxes.
    check("Fault1VideoInvalid", 63, 7, names::Fault1VideoInvalid.index),
    loss("Fault1LossOfAudio12And34", 63, 6, Encoding::LossOfAudioPairs, names::Fault1LossOfAudio.index,
        names::Fault1LossOfAudioChannels.index),
    check("Fault1LossOfVitc", 63, 5, names::Fault1LossOfVitc.index),
    check("Fault1LossOfSourceId", 63, 4, names::Fault1LossOfSourceId.index),
    check("Fault1LossOfClosedCaptioning", 63, 3, names::Fault1LossOfClosedCaptioning.index),
    check("Fault1ActivePictureEdhErrors", 63, 2, names::Fault1ActivePictureEdhErrors.index),
    check("Fault1FullFieldEdhErrors", 63, 1, names::Fault1FullFieldEdhErrors.index),
    check("Fault1AudioFormatErrors", 63, 0, names::Fault1AudioFormatErrors.index),
    check("Fault1PhaseReversal12", 64, 7, names::Fault1PhaseReversal12.index),
    check("Fault1PhaseReversal34", 64, 6, names::Fault1PhaseReversal34.index),
    check("Fault1OverLevel12", 64, 5, names::Fault1OverLevel12.index),
    check("Fault1OverLevel34", 64, 4, names::Fault1OverLevel34.index),
    check("Fault1Silence12", 64, 3, names::Fault1Silence12.index),
    check("Fault1Silence34", 64, 2, names::Fault1Silence34.index),
    check("Fault1Mono12", 64, 1, names::Fault1Mono12.index),
    check("Fault1Mono34", 64, 0, names::Fault1Mono34.index),
    check("Fault1LossOfProgramRating", 65, 7, names::Fault1LossOfProgramRating.index),
    check("Fault1Gpi1Closed", 65, 6, names::Fault1Gpi1Closed.index),
    check("Fault1Gpi2Closed", 65, 5, names::Fault1Gpi2Closed.index),
    check("Fault1PictureFreeze", 65, 4, names::Fault1PictureFreeze.index),
    check("Fault1PictureBlack", 65, 3, names::Fault1PictureBlack.index),
    loss("Fault1LossOfAudio12", 65, 2, Encoding::LossOfAudio12, names::Fault1LossOfAudio.index,
        names::Fault1LossOfAudioChannels.index),
    loss("Fault1LossOfAudio34", 65, 1, Encoding::LossOfAudio34, names::Fault1LossOfAudio.index,
        names::Fault1LossOfAudioChannels.index),
    check("Fault2VideoInvalid", 65, 0, names::Fault2VideoInvalid.index),
    loss("Fault2LossOfAudio12And34", 66, 7, Encoding::LossOfAudioPairs, names::Fault2LossOfAudio.index,
        names::Fault2LossOfAudioChannels.index),
    check("Fault2LossOfVitc", 66, 6, names::Fault2LossOfVitc.index),
    check("Fault2LossOfSourceId", 66, 5, names::Fault2LossOfSourceId.index),
    check("Fault2LossOfClosedCaptioning", 66, 4, names::Fault2LossOfClosedCaptioning.index),
    check("Fault2ActivePictureEdhErrors", 66, 3, names::Fault2ActivePictureEdhErrors.index),
    check("Fault2FullFieldEdhErrors", 66, 2, names::Fault2FullFieldEdhErrors.index),
    check("Fault2AudioFormatErrors", 66, 1, names::Fault2AudioFormatErrors.index),
    check("Fault2PhaseReversal12", 66, 0, names::Fault2PhaseReversal12.index),
    check("Fault2PhaseReversal34", 67, 7, names::Fault2PhaseReversal34.index),
    check("Fault2OverLevel12", 67, 6, names::Fault2OverLevel12.index),
    check("Fault2OverLevel34", 67, 5, names::Fault2OverLevel34.index),
    check("Fault2Silence12", 67, 4, names::Fault2Silence12.index),
    check("Fault2Silence34", 67, 3, names::Fault2Silence34.index),
    check("Fault2Mono12", 67, 2, names::Fault2Mono12.index),
    check("Fault2Mono34", 67, 1, names::Fault2Mono34.index),
    check("Fault2LossOfProgramRating", 67, 0, names::Fault2LossOfProgramRating.index),
    check("Fault2Gpi1Closed", 68, 7, names::Fault2Gpi1Closed.index),
    check("Fault2Gpi2Closed", 68, 6, names::Fault2Gpi2Closed.index),
    check("Fault2PictureFreeze", 68, 5, names::Fault2PictureFreeze.index),
    check("Fault2PictureBlack", 68, 4, names::Fault2PictureBlack.index),
    loss("Fault2LossOfAudio12", 68, 3, Encoding::LossOfAudio12, names::Fault2LossOfAudio.index,
        names::Fault2LossOfAudioChannels.index),
    loss("Fault2LossOfAudio34", 68, 2, Encoding::LossOfAudio34, names::Fault2LossOfAudio.index,
        names::Fault2LossOfAudioChannels.index),

    // Fault durations, logic and levels. The logic bits lie here but go last.
    latched("Fault1Duration", 68, 1, 8, names::Fault1DurationUntilReset.index, names::Fault1DurationFrames.index,
        names::Fault1Duration.index),
    latched("Fault2Duration", 69, 1, 8, names::Fault2DurationUntilReset.index, names::Fault2DurationFrames.index,
        names::Fault2Duration.index),
    option("Fault1Logic", 70, 1, names::Fault1LogicAnd.index, names::Fault1LogicOr.index, true),
    option("Fault2Logic", 70, 0, names::Fault2LogicAnd.index, names::Fault2LogicOr.index, true),
    latched("EdhErrorDuration", 71, 7, 7, names::EdhErrorDurationOff.index, names::EdhErrorDurationFields.index,
        names::EdhErrorDuration.index),
    offset("AudioOverLevel", 71, 0, 7, names::AudioOverLevel.index, 120),
    offset("AudioOverDuration", 72, 1, 8, names::AudioOverDuration.index, -3),
    offset("AudioSilenceLevel", 73, 1, 7, names::AudioSilenceLevel.index, 96),
    offset("AudioSilenceDuration", 74, 2, 8, names::AudioSilenceDuration.index, -1),
    offset("AudioPhaseReversalLevel", 75, 2, 6, names::AudioPhaseReversalLevel.index, -50),
    offset("AudioPhaseReversalDuration", 76, 4, 8, names::AudioPhaseReversalDuration.index, -1),
    offset("AudioMonoThreshold", 77, 4, 5, names::AudioMonoThreshold.index, -20),
    offset("AudioMonoDuration", 78, 7, 8, names::AudioMonoDuration.index, -1),
    offset("LossOfProgramRatingDuration", 79, 7, 8, names::LossOfProgramRatingDuration.index, -1),
    offset("LossOfClosedCaptioningDuration", 80, 7, 8, names::LossOfClosedCaptioningDuration.index, -1),

    // Texts, GPO, logs, picture levels, window sizes, XDS window.
    text("Fault1Message", 81, 7, names::Fault1Message.index),
    text("Fault2Message", 94, 6, names::Fault2Message.index),
    option("Gpo1ActiveState", 107, 5, names::Gpo1ActiveStateHigh.index, names::Gpo1ActiveStateLow.index),
    list("Gpo1Trigger", 107, 4, 2, names::Gpo1Trigger.index, codes::kTrigger),
    list("FrameStatusTrigger", 107, 2, 2, names::FrameStatusTrigger.index, codes::kTrigger),
    option("FaultLogEventStamp", 107, 0, names::FaultLogEventStampVitc.index, names::FaultLogEventStampFreeRun.index),
    option("FaultLogEnable", 108, 7, names::FaultLogEnable.index, names::FaultLogDisable.index),
    option("StatusLogEnable", 108, 6, names::StatusLogEnable.index, names::StatusLogDisable.index),
    option("StatusWindowMode", 108, 5, names::StatusWindowModeFault.index, names::StatusWindowModeNormal.index),
    offset("StatusLogPollRate", 108, 4, 6, names::StatusLogPollRate.index, -1),
    text("CardId", 109, 6, names::CardId.index),
    text("DefaultSidMessage", 122, 5, names::DefaultSidMessage.index),
    offset("PictureNoiseLevel", 135, 4, 4, names::PictureNoiseLevel.index, -1),
    offset("PictureFreezeDuration", 135, 0, 8, names::PictureFreezeDuration.index, -1),
    offset("PictureBlackDuration", 136, 0, 8, names::PictureBlackDuration.index, -1),
    option("VitcWindowSize", 137, 0, names::VitcWindowSizeBig.index, names::VitcWindowSizeNormal.index),
    option("SourceIdWindowSize", 138, 7, names::SourceIdWindowSizeBig.index, names::SourceIdWindowSizeNormal.index),
    option("ProgramRatingWindowSize", 138, 6, names::ProgramRatingWindowSizeBig.index,
        names::ProgramRatingWindowSizeNormal.index),
    option("Fault1WindowSize", 138, 5, names::Fault1WindowSizeBig.index, names::Fault1WindowSizeNormal.index),
    option("Fault2WindowSize", 138, 4, names::Fault2WindowSizeBig.index, names::Fault2WindowSizeNormal.index),
    option("Fault1WindowBlink", 138, 3, names::Fault1WindowBlinkEnable.index, names::Fault1WindowBlinkDisable.index),
    option("Fault2WindowBlink", 138, 2, names::Fault2WindowBlinkEnable.index, names::Fault2WindowBlinkDisable.index),
    offset("XdsWindowX", 138, 1, 6, names::XdsWindowX.index),
    offset("XdsWindowY", 139, 3, 5, names::XdsWindowY.index),
    list("XdsWindowEnable", 140, 6, 3, names::XdsWindowEnable.index, codes::kEnable),
    offset("VideoInvalidDuration", 140, 3, 10, names::VideoInvalidDuration.index),
    offset("LossOfAudioDuration", 141, 1, 10, names::LossOfAudioDuration.index),
};

}  // namespace panelsmith::formats::single11
