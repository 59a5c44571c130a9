#pragma once

// The format-11 image of the single-input card: 143 elements, the header 24 and 11,
// then one stream of 1128 bits (element 2 bit 7 to element 142 bit 0) in which every
// bit belongs to exactly one field. The builder and the applier walk this table.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/single11/format11.h"

namespace panelsmith::formats::single11 {

inline constexpr int kFirstStreamElement = 2;
inline constexpr int kStreamBits = 1128;

/// How a field stands for its controls.
enum class Encoding : std::uint8_t {
    Offset,            ///< sldSlider(control): stored = Value + k
    List,              ///< cboComboBox(control): `codes` maps a code to its ListIndex
    Option,            ///< optOptionButton(control) stands for 1, optOptionButton(other) for 0
    Check,             ///< chkCheckBox(control): 1 when ticked
    Latched,           ///< zero option `control`, counting option `other`, sldSlider(slider)
    ColourCode,        ///< cmdCommandButton(control)'s colour code; built always as custom
    CustomColour,      ///< cmdCommandButton(control)'s red, green, blue bytes
    Text,              ///< txtTextBox(control), 15 packed characters
    LossOfAudioPairs,  ///< chkCheckBox(control) with cboComboBox(other): "Channels 1,2 and 3,4"
    LossOfAudio12,     ///< the same box and list: channels 1,2 (items 0 and 2)
    LossOfAudio34,     ///< the same box and list: channels 3,4 (items 1 and 2)
};

/// One field: where it lies (element.bit of its most significant bit, and width) and
/// what it stands for.
struct Field {
    std::string_view name;
    int element;
    int bit;
    int width;
    Encoding encoding;
    int control;
    int other = -1;
    int slider = -1;
    int k = 0;
    /// List fields: ListIndex by code; a code past the end has no item.
    std::span<const int> codes = {};
    /// Built and applied after every other field.
    bool last = false;

    constexpr int streamStart() const { return (element - kFirstStreamElement) * 8 + (7 - bit); }
};

inline constexpr int kTextCharacterBits = 7;

/// The values a field stores, in its control's terms (a slider's Value, a latch's
/// count, a text's length).
struct Storable {
    int lowest;
    int highest;
};

constexpr Storable storable(const Field& f) {
    const int top = f.encoding == Encoding::Text ? 0 : (1 << f.width) - 1;
    switch (f.encoding) {
        case Encoding::Offset: return {-f.k, top - f.k};
        // 0 stands for the stop option, so a counted duration runs from 1.
        case Encoding::Latched: return {1, top};
        case Encoding::Text: return {0, f.width / kTextCharacterBits};
        default: return {0, top};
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
constexpr Field offset(std::string_view name, int e, int p, int n, int slider, int k = 0) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::Offset, .control = slider, .k = k};
}
constexpr Field list(std::string_view name, int e, int p, int n, int combo, std::span<const int> map) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::List, .control = combo, .codes = map};
}
constexpr Field option(std::string_view name, int e, int p, int one, int zero, bool last = false) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = Encoding::Option, .control = one,
            .other = zero, .last = last};
}
constexpr Field check(std::string_view name, int e, int p, int box) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = Encoding::Check, .control = box};
}
constexpr Field loss(std::string_view name, int e, int p, Encoding which, int box, int combo) {
    return {.name = name, .element = e, .bit = p, .width = 1, .encoding = which, .control = box, .other = combo};
}
constexpr Field latched(std::string_view name, int e, int p, int n, int zeroOption, int countOption, int slider) {
    return {.name = name, .element = e, .bit = p, .width = n, .encoding = Encoding::Latched, .control = zeroOption,
            .other = countOption, .slider = slider};
}
constexpr Field colourCode(std::string_view name, int e, int p, int button) {
    return {.name = name, .element = e, .bit = p, .width = 3, .encoding = Encoding::ColourCode, .control = button};
}
constexpr Field customColour(std::string_view name, int e, int p, int button) {
    return {.name = name, .element = e, .bit = p, .width = 24, .encoding = Encoding::CustomColour, .control = button};
}
constexpr Field text(std::string_view name, int e, int p, int box) {
    return {.name = name, .element = e, .bit = p, .width = 105, .encoding = Encoding::Text, .control = box};
}
}  // namespace rows

using namespace rows;

/// Every field of the image in stream order.
inline constexpr std::array kFields = {
    // Audio, video and SID, positions of the windows and bar graphs.
    list("AudioSource", 2, 7, 3, 0, codes::kPlain5),
    option("SwapChannels12", 2, 4, 1, 0),
    option("SwapChannels34", 2, 3, 5, 4),
    option("OutputModeChannels12", 2, 2, 3, 2),
    option("OutputModeChannels34", 2, 1, 7, 6),
    offset("PeakOutputLevel12", 2, 0, 5, 0, -8),
    offset("PeakOutputLevel34", 3, 3, 5, 1, -8),
    offset("FineAdjustLevel1", 4, 6, 8, 2, 128),
    offset("FineAdjustLevel2", 5, 6, 8, 3, 128),
    offset("FineAdjustLevel3", 6, 6, 8, 4, 128),
    offset("FineAdjustLevel4", 7, 6, 8, 5, 128),
    list("VideoStandard", 8, 6, 2, 21, codes::kPlain3),
    option("NtscSetupPedestal", 8, 4, 51, 50),
    option("CompositeDisplayMode", 8, 3, 49, 48),
    option("LossOfVideoMode", 8, 2, 53, 52),
    option("DefaultSidMode", 8, 1, 54, 55),
    offset("VitcLine525", 8, 0, 5, 56, -10),
    offset("VitcLine625", 9, 3, 5, 57, -6),
    offset("PesaLine525", 10, 6, 4, 58, -10),
    offset("PesaLine625", 10, 2, 4, 59, -7),
    offset("SourceIdWindowX", 11, 6, 6, 32),
    offset("SourceIdWindowY", 11, 0, 5, 33),
    offset("VitcWindowX", 12, 3, 6, 34),
    offset("VitcWindowY", 13, 5, 4, 35, -11),
    offset("StatusWindowX", 13, 1, 6, 28),
    offset("StatusWindowY", 14, 3, 5, 29),
    offset("ProgramRatingWindowX", 15, 6, 6, 30),
    offset("ProgramRatingWindowY", 15, 0, 5, 31),
    offset("LevelBarGraphs12X", 16, 3, 6, 14),
    offset("LevelBarGraphs12Y", 17, 5, 5, 15),
    offset("LevelBarGraphs34X", 17, 0, 6, 16),
    offset("LevelBarGraphs34Y", 18, 2, 5, 17),
    offset("PhaseBarGraphs12X", 19, 5, 6, 18),
    offset("PhaseBarGraphs12Y", 20, 7, 5, 19),
    offset("PhaseBarGraphs34X", 20, 2, 6, 20),
    offset("PhaseBarGraphs34Y", 21, 4, 5, 21),
    offset("Fault1WindowX", 22, 7, 6, 22),
    offset("Fault1WindowY", 22, 1, 5, 23),
    offset("Fault2WindowX", 23, 4, 6, 24),
    offset("Fault2WindowY", 24, 6, 5, 25),

    // Bar-graph settings. In each pair the error-region level comes before the
    // warning-region level: the slider labels keep warning <= error, so this order
    // lets a consistent pair come out exactly.
    option("LevelBarGraphMode12", 24, 1, 11, 10),
    option("LevelBarGraphMode34", 24, 0, 17, 16),
    list("LevelBarGraphType12", 25, 7, 3, 1, codes::kPlain5),
    list("LevelBarGraphType34", 25, 4, 3, 5, codes::kPlain5),
    option("LevelBarGraphSize", 25, 1, 8, 9),
    list("PpmMode12", 25, 0, 2, 2, codes::kPlain4),
    list("PpmMode34", 26, 6, 2, 6, codes::kPlain4),
    option("VuRange12", 26, 4, 13, 12),
    option("VuRange34", 26, 3, 19, 18),
    list("LevelScalePosition12", 26, 2, 2, 3, codes::kPlain3),
    list("LevelScalePosition34", 26, 0, 2, 7, codes::kPlain3),
    option("PhaseBarGraphType12", 27, 6, 15, 14),
    option("PhaseBarGraphType34", 27, 5, 21, 20),
    list("PhaseScalePosition12", 27, 4, 2, 4, codes::kPlain3),
    list("PhaseScalePosition34", 27, 2, 2, 8, codes::kPlain3),
    offset("Headroom12", 27, 0, 5, 8),
    offset("Headroom34", 28, 3, 5, 11),
    offset("ErrorRegionLevel12", 29, 6, 5, 10, 20),
    offset("WarningRegionLevel12", 29, 1, 6, 9, 40),
    offset("ErrorRegionLevel34", 30, 3, 5, 13, 20),
    offset("WarningRegionLevel34", 31, 6, 6, 12, 40),

    // Region colours: the codes interleave the pairs, the custom colours follow in
    // button order.
    colourCode("OkRegionColourCode12", 31, 0, 0),
    colourCode("OkRegionColourCode34", 32, 5, 3),
    colourCode("WarningRegionColourCode12", 32, 2, 1),
    colourCode("WarningRegionColourCode34", 33, 7, 4),
    colourCode("ErrorRegionColourCode12", 33, 4, 2),
    colourCode("ErrorRegionColourCode34", 33, 1, 5),
    customColour("OkRegionColour12", 34, 6, 0),
    customColour("WarningRegionColour12", 37, 6, 1),
    customColour("ErrorRegionColour12", 40, 6, 2),
    customColour("OkRegionColour34", 43, 6, 3),
    customColour("WarningRegionColour34", 46, 6, 4),
    customColour("ErrorRegionColour34", 49, 6, 5),

    // Opacities, looks of the windows, enables, fault modes, clear inputs.
    offset("TextWindowBackgroundOpacity", 52, 6, 7, 37),
    offset("TextWindowTextOpacity", 53, 7, 7, 36),
    offset("FaultWindowBackgroundOpacity", 53, 0, 7, 39),
    offset("FaultWindowTextOpacity", 54, 1, 7, 38),
    offset("BarGraphBackgroundOpacity", 55, 2, 7, 7),
    offset("BarGraphBarsOpacity", 56, 3, 7, 6),
    list("TextWindowTextType", 57, 4, 1, 14, codes::kPlain2),
    list("TextWindowBackgroundColour", 57, 3, 3, 15, codes::kPlain5),
    list("FaultWindowTextType", 57, 0, 1, 17, codes::kPlain2),
    list("FaultWindowBackgroundColour", 58, 7, 3, 18, codes::kPlain5),
    list("LevelBarGraphs12Enable", 58, 4, 3, 24, codes::kEnable),
    list("LevelBarGraphs34Enable", 58, 1, 3, 25, codes::kEnable),
    list("PhaseBarGraphs12Enable", 59, 6, 3, 26, codes::kEnable),
    list("PhaseBarGraphs34Enable", 59, 3, 3, 27, codes::kEnable),
    list("StatusWindowEnable", 59, 0, 3, 9, codes::kStatusWindow),
    list("VitcWindowEnable", 60, 5, 3, 10, codes::kEnable),
    list("ProgramRatingWindowEnable", 60, 2, 3, 11, codes::kEnable),
    list("ClosedCaptionsWindowEnable", 61, 7, 3, 16, codes::kEnable),
    list("SourceIdWindowEnable", 61, 4, 3, 12, codes::kEnable),
    option("Fault1Mode", 61, 1, 43, 42),
    option("Fault2Mode", 61, 0, 44, 45),
    list("ClearPeakInput12", 62, 7, 2, 28, codes::kPlain4),
    list("ClearPeakInput34", 62, 5, 2, 29, codes::kPlain4),
    list("ClearFault1Input", 62, 3, 2, 30, codes::kPlain4),
    list("ClearFault2Input", 62, 1, 2, 31, codes::kPlain4),

    // Fault conditions. A Fault 2 box is the twin (41 - i) of the Fault 1 box at the
    // same place in its run. The loss-of-audio box and list are applied at the last of
    // their three bits, after the fault's other boxes.
    check("Fault1VideoInvalid", 63, 7, 20),
    loss("Fault1LossOfAudio12And34", 63, 6, Encoding::LossOfAudioPairs, 1, 19),
    check("Fault1LossOfVitc", 63, 5, 12),
    check("Fault1LossOfSourceId", 63, 4, 13),
    check("Fault1LossOfClosedCaptioning", 63, 3, 15),
    check("Fault1ActivePictureEdhErrors", 63, 2, 0),
    check("Fault1FullFieldEdhErrors", 63, 1, 2),
    check("Fault1AudioFormatErrors", 63, 0, 3),
    check("Fault1PhaseReversal12", 64, 7, 4),
    check("Fault1PhaseReversal34", 64, 6, 5),
    check("Fault1OverLevel12", 64, 5, 6),
    check("Fault1OverLevel34", 64, 4, 7),
    check("Fault1Silence12", 64, 3, 8),
    check("Fault1Silence34", 64, 2, 9),
    check("Fault1Mono12", 64, 1, 10),
    check("Fault1Mono34", 64, 0, 11),
    check("Fault1LossOfProgramRating", 65, 7, 14),
    check("Fault1Gpi1Closed", 65, 6, 16),
    check("Fault1Gpi2Closed", 65, 5, 17),
    check("Fault1PictureFreeze", 65, 4, 18),
    check("Fault1PictureBlack", 65, 3, 19),
    loss("Fault1LossOfAudio12", 65, 2, Encoding::LossOfAudio12, 1, 19),
    loss("Fault1LossOfAudio34", 65, 1, Encoding::LossOfAudio34, 1, 19),
    check("Fault2VideoInvalid", 65, 0, 21),
    loss("Fault2LossOfAudio12And34", 66, 7, Encoding::LossOfAudioPairs, 40, 20),
    check("Fault2LossOfVitc", 66, 6, 29),
    check("Fault2LossOfSourceId", 66, 5, 28),
    check("Fault2LossOfClosedCaptioning", 66, 4, 26),
    check("Fault2ActivePictureEdhErrors", 66, 3, 41),
    check("Fault2FullFieldEdhErrors", 66, 2, 39),
    check("Fault2AudioFormatErrors", 66, 1, 38),
    check("Fault2PhaseReversal12", 66, 0, 37),
    check("Fault2PhaseReversal34", 67, 7, 36),
    check("Fault2OverLevel12", 67, 6, 35),
    check("Fault2OverLevel34", 67, 5, 34),
    check("Fault2Silence12", 67, 4, 33),
    check("Fault2Silence34", 67, 3, 32),
    check("Fault2Mono12", 67, 2, 31),
    check("Fault2Mono34", 67, 1, 30),
    check("Fault2LossOfProgramRating", 67, 0, 27),
    check("Fault2Gpi1Closed", 68, 7, 25),
    check("Fault2Gpi2Closed", 68, 6, 24),
    check("Fault2PictureFreeze", 68, 5, 23),
    check("Fault2PictureBlack", 68, 4, 22),
    loss("Fault2LossOfAudio12", 68, 3, Encoding::LossOfAudio12, 40, 20),
    loss("Fault2LossOfAudio34", 68, 2, Encoding::LossOfAudio34, 40, 20),

    // Fault durations, logic and levels. The logic bits lie here but go last.
    latched("Fault1Duration", 68, 1, 8, 40, 41, 54),
    latched("Fault2Duration", 69, 1, 8, 47, 46, 55),
    option("Fault1Logic", 70, 1, 69, 68, true),
    option("Fault2Logic", 70, 0, 70, 71, true),
    latched("EdhErrorDuration", 71, 7, 7, 31, 30, 40),
    offset("AudioOverLevel", 71, 0, 7, 43, 120),
    offset("AudioOverDuration", 72, 1, 8, 44, -3),
    offset("AudioSilenceLevel", 73, 1, 7, 45, 96),
    offset("AudioSilenceDuration", 74, 2, 8, 46, -1),
    offset("AudioPhaseReversalLevel", 75, 2, 6, 47, -50),
    offset("AudioPhaseReversalDuration", 76, 4, 8, 41, -1),
    offset("AudioMonoThreshold", 77, 4, 5, 42, -20),
    offset("AudioMonoDuration", 78, 7, 8, 48, -1),
    offset("LossOfProgramRatingDuration", 79, 7, 8, 50, -1),
    offset("LossOfClosedCaptioningDuration", 80, 7, 8, 49, -1),

    // Texts, GPO, logs, picture levels, window sizes, XDS window.
    text("Fault1Message", 81, 7, 0),
    text("Fault2Message", 94, 6, 1),
    option("Gpo1ActiveState", 107, 5, 56, 57),
    list("Gpo1Trigger", 107, 4, 2, 22, codes::kTrigger),
    list("FrameStatusTrigger", 107, 2, 2, 23, codes::kTrigger),
    option("FaultLogEventStamp", 107, 0, 63, 62),
    option("FaultLogEnable", 108, 7, 61, 60),
    option("StatusLogEnable", 108, 6, 58, 59),
    option("StatusWindowMode", 108, 5, 23, 22),
    offset("StatusLogPollRate", 108, 4, 6, 60, -1),
    text("CardId", 109, 6, 3),
    text("DefaultSidMessage", 122, 5, 2),
    offset("PictureNoiseLevel", 135, 4, 4, 51, -1),
    offset("PictureFreezeDuration", 135, 0, 8, 52, -1),
    offset("PictureBlackDuration", 136, 0, 8, 53, -1),
    option("VitcWindowSize", 137, 0, 27, 26),
    option("SourceIdWindowSize", 138, 7, 29, 28),
    option("ProgramRatingWindowSize", 138, 6, 25, 24),
    option("Fault1WindowSize", 138, 5, 32, 33),
    option("Fault2WindowSize", 138, 4, 37, 36),
    option("Fault1WindowBlink", 138, 3, 35, 34),
    option("Fault2WindowBlink", 138, 2, 38, 39),
    offset("XdsWindowX", 138, 1, 6, 26),
    offset("XdsWindowY", 139, 3, 5, 27),
    list("XdsWindowEnable", 140, 6, 3, 13, codes::kEnable),
    offset("VideoInvalidDuration", 140, 3, 10, 61),
    offset("LossOfAudioDuration", 141, 1, 10, 63),
};

}  // namespace panelsmith::formats::single11
