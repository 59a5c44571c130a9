#pragma once

// DualInputSetupFormat, the image of the dual-input card: a header (24 and the
// version), a block of settings for Input A, a block for Input B and a part common to
// both. Version 3 has 348 elements, version 2 the first 347 (no video input mode).
//
// Input B's block repeats Input A's fields at fixed distances, so only Input A's table
// is written out: each row carries the distance to its Input B twin (elements further
// on, bits higher or lower), and Input B's table is worked out from it. Most elements
// belong to one block or to the common part ("own" bytes, rebuilt whole from 0 on every
// build); ten elements hold fields of both inputs in different bits ("shared" bytes,
// where a build changes only the shown input's bits). Elements 2, 216 and 342 belong
// to nobody: they are never written and never read.
//
// The builder and the applier only walk these tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "setup/bits.h"
#include "setup/image_result.h"
#include "setup/image_shapes.h"
#include "window/frame.h"
#include "window/pages/pages.h"

namespace panelsmith::formats::dual {

// A codec is written in the setup layer's vocabulary (bits, texts, colours, shapes,
// results): all of it is its own to use unqualified.
using namespace setup;

/// Old card firmware: elements 0..346.
inline constexpr int kOldVersion = 2;
/// Current card firmware: elements 0..347, the last one the video input mode.
inline constexpr int kCurrentVersion = 3;
inline constexpr std::size_t kOldImageSize = 347;
inline constexpr std::size_t kImageSize = 348;
static_assert(*formatSize(CardType::DualInput, kOldVersion) == kOldImageSize);
static_assert(*formatSize(CardType::DualInput, kCurrentVersion) == kImageSize);

/// The image size of `version`: 347 for version 2, 348 for any other.
constexpr std::size_t imageSizeOf(int version) { return version == kOldVersion ? kOldImageSize : kImageSize; }

/// The elements no field uses; they keep whatever the image held.
inline constexpr std::array<int, 3> kUntouchedElements = {2, 216, 342};

// The selector buttons (the shown input's button is painted black) come from the window.
using window::kInputAButton;
using window::kInputBButton;

/// The text fields' length: character codes, then zeros up to the end.
inline constexpr int kTextBytes = kTextFieldBytes;

/// How a field stands for its controls. Sub-byte fields lie in `width` bits from `bit`
/// upwards; the multi-byte fields take whole elements from `element` on.
enum class Encoding : std::uint8_t {
    Byte,            ///< sldSlider(control)'s Value as one byte
    Option,          ///< optOptionButton(control) goes with a set bit, optOptionButton(other) with a clear one
    Check,           ///< chkCheckBox(control): set when ticked (Value 1)
    Code,            ///< cboComboBox(control): `codes` gives the ListIndex of each code
    Text,            ///< txtTextBox(control): 16 bytes of character codes, zero-padded
    Latch,           ///< "Until reset" optOptionButton(control) stores 0, "# frames" optOptionButton(other)
                     ///< stores sldSlider(slider)
    SilenceLevel,    ///< sldSlider(control), -256..0: 0 as 0, 0; below as 255, value + 256
    Word,            ///< sldSlider(control) as 16 bits, high byte first
    NoiseLevel,      ///< sldSlider(control) 1..10 as its level code
    ColourCode,      ///< cmdCommandButton(control)'s bar-graph colour code; built always as custom
    ColourTriple,    ///< cmdCommandButton(control)'s red, green and blue
    OptionByte,      ///< the whole byte: 1 optOptionButton(control), 0 optOptionButton(other)
    OptionByteBit0,  ///< written as OptionByte, read from bit 0 alone
    StatusLogEnable, ///< an Option whose setting also shows or hides the log channel list
};

inline constexpr std::size_t kEncodings = static_cast<std::size_t>(Encoding::StatusLogEnable) + 1;

/// Red, green and blue; and the high and low byte of a 16-bit value.
inline constexpr int kTripleBytes = 3;
inline constexpr int kWordBytes = 2;

/// The elements a field of `encoding` takes.
constexpr int elementsOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Text: return kTextBytes;
        case Encoding::ColourTriple: return kTripleBytes;
        case Encoding::SilenceLevel:
        case Encoding::Word: return kWordBytes;
        default: return 1;
    }
}

/// Fields that a build leaves as the image held them when no option of their pair is
/// selected, although they fill their element.
constexpr bool keptWhenUndecided(Encoding encoding) {
    return encoding == Encoding::Latch || encoding == Encoding::OptionByte || encoding == Encoding::OptionByteBit0;
}

/// Where an Input A field's twin lies in Input B's block.
struct Twin {
    int elements = 0;
    int bits = 0;
};

/// One field: where it lies, what it stands for, and (Input A rows) where its twin lies.
struct Field {
    std::string_view name;
    int element = 0;
    int bit = 0;    ///< lowest bit of a sub-byte field
    int width = 8;  ///< bits of a sub-byte field; 8 for the whole-element encodings
    Encoding encoding = Encoding::Byte;
    int control = -1;
    int other = -1;
    int slider = -1;
    /// Code fields: the ListIndex of each code; a code past the end, or -1, has no item.
    std::span<const int> codes = {};
    Twin twin = {};
    /// The oldest image version that carries the field.
    int sinceVersion = 0;

    constexpr int lastElement() const { return element + elementsOf(encoding) - 1; }
    constexpr std::uint8_t mask() const { return static_cast<std::uint8_t>(((1u << width) - 1u) << bit); }
};

/// The picture noise level's codes, by slider value 1 to 10: the card's LevelTable.
inline constexpr std::array<int, 10> kNoiseLevelCodes = {28, 30, 32, 33, 34, 35, 36, 37, 38, 40};
inline constexpr int kNoiseLevelLowest = 1;

namespace codes {
inline constexpr int kPlain3[] = {0, 1, 2};
inline constexpr int kPlain4[] = {0, 1, 2, 3};
inline constexpr int kPlain5[] = {0, 1, 2, 3, 4};
/// Items "Left", "Right", "Off": "Off" is code 0.
inline constexpr int kScalePosition[] = {2, 0, 1};
/// Items "On", "GPI1", "GPI2", "GPI1 or GPI2", "Off": the last item is code 0.
inline constexpr int kEnable[] = {4, 0, 1, 2, 3};
/// Items "On" ... "Fault 1 or Fault 2", "Off": the last item is code 0.
inline constexpr int kStatusWindow[] = {7, 0, 1, 2, 3, 4, 5, 6};
/// Items "Fault 1", "Fault 2", "Fault 1 or 2", "None": the last item is code 0.
inline constexpr int kTrigger[] = {3, 0, 1, 2};
}  // namespace codes

/// The distances from Input A's fields to Input B's, group by group.
namespace twins {
inline constexpr Twin kPositions{22, 0};
inline constexpr Twin kNextButOne{2, 0};  ///< VITC lines, pedestals, reference and error levels, latches,
                                          ///< silence level, closed-captioning duration, status boxes
inline constexpr Twin kNext{1, 0};        ///< level types and scales, GPO triggers, levels and durations,
                                          ///< background colours, loss of video, window sizes
inline constexpr Twin kSidMessage{16, 0};
inline constexpr Twin kOneBitUp{0, 1};      ///< default SID mode, GPO1 state, composite mode, active video
inline constexpr Twin kTwoBitsUp{0, 2};     ///< window blink
inline constexpr Twin kTwoBitsDown{0, -2};  ///< VU range, phase type, PPM mode
inline constexpr Twin kFourBitsDown{0, -4}; ///< phase scale position
/// Element 88 bits 3-2 have their twins in element 89 bits 1-0.
inline constexpr Twin kLevelModes{1, -2};
inline constexpr Twin kEnables{7, 0};
inline constexpr Twin kConditions{8, 0};
inline constexpr Twin kFaultMessages{32, 0};
inline constexpr Twin kColourCodes{4, 0};
inline constexpr Twin kColourTriples{18, 0};
inline constexpr Twin kOpacities{6, 0};
}  // namespace twins

namespace rows {
constexpr Field byteValue(std::string_view name, int e, int slider, Twin twin) {
    return {.name = name, .element = e, .encoding = Encoding::Byte, .control = slider, .twin = twin};
}
constexpr Field option(std::string_view name, int e, int bit, int set, int clear, Twin twin) {
    return {.name = name, .element = e, .bit = bit, .width = 1, .encoding = Encoding::Option, .control = set,
            .other = clear, .twin = twin};
}
constexpr Field check(std::string_view name, int e, int bit, int box, Twin twin) {
    return {.name = name, .element = e, .bit = bit, .width = 1, .encoding = Encoding::Check, .control = box,
            .twin = twin};
}
constexpr Field code(std::string_view name, int e, int bit, int width, int combo, std::span<const int> map, Twin twin) {
    return {.name = name, .element = e, .bit = bit, .width = width, .encoding = Encoding::Code, .control = combo,
            .codes = map, .twin = twin};
}
constexpr Field text(std::string_view name, int e, int box, Twin twin) {
    return {.name = name, .element = e, .encoding = Encoding::Text, .control = box, .twin = twin};
}
constexpr Field latch(std::string_view name, int e, int untilReset, int frames, int slider, Twin twin) {
    return {.name = name, .element = e, .encoding = Encoding::Latch, .control = untilReset, .other = frames,
            .slider = slider, .twin = twin};
}
constexpr Field special(std::string_view name, int e, Encoding encoding, int slider, Twin twin) {
    return {.name = name, .element = e, .encoding = encoding, .control = slider, .twin = twin};
}
constexpr Field colourCode(std::string_view name, int e, int bit, int button) {
    return {.name = name, .element = e, .bit = bit, .width = 3, .encoding = Encoding::ColourCode, .control = button,
            .twin = twins::kColourCodes};
}
constexpr Field colourTriple(std::string_view name, int e, int button) {
    return {.name = name, .element = e, .encoding = Encoding::ColourTriple, .control = button,
            .twin = twins::kColourTriples};
}
constexpr Field optionByte(std::string_view name, int e, int one, int zero, Twin twin) {
    return {.name = name, .element = e, .encoding = Encoding::OptionByte, .control = one, .other = zero, .twin = twin};
}
}  // namespace rows

/// Input A's block, in the order the applier sets its controls.
inline constexpr auto kInputA = [] {
    using namespace rows;
    using namespace twins;
    return std::array{
        // Window and bar-graph positions: each vertical position, then its horizontal one.
        byteValue("VitcWindowY", 3, 35, kPositions),
        byteValue("VitcWindowX", 4, 34, kPositions),
        byteValue("StatusWindowY", 5, 29, kPositions),
        byteValue("StatusWindowX", 6, 28, kPositions),
        byteValue("ProgramRatingWindowY", 7, 31, kPositions),
        byteValue("ProgramRatingWindowX", 8, 30, kPositions),
        byteValue("XdsWindowY", 9, 27, kPositions),
        byteValue("XdsWindowX", 10, 26, kPositions),
        byteValue("SourceIdWindowY", 11, 33, kPositions),
        byteValue("SourceIdWindowX", 12, 32, kPositions),
        byteValue("LevelBarGraphs12Y", 13, 15, kPositions),
        byteValue("LevelBarGraphs12X", 14, 14, kPositions),
        byteValue("LevelBarGraphs34Y", 15, 17, kPositions),
        byteValue("LevelBarGraphs34X", 16, 16, kPositions),
        byteValue("PhaseBarGraphs12Y", 17, 19, kPositions),
        byteValue("PhaseBarGraphs12X", 18, 18, kPositions),
        byteValue("PhaseBarGraphs34Y", 19, 21, kPositions),
        byteValue("PhaseBarGraphs34X", 20, 20, kPositions),
        byteValue("Fault1WindowY", 21, 23, kPositions),
        byteValue("Fault1WindowX", 22, 22, kPositions),
        byteValue("Fault2WindowY", 23, 25, kPositions),
        byteValue("Fault2WindowX", 24, 24, kPositions),

        // Video and SID.
        byteValue("VitcLine525", 47, 56, kNextButOne),
        byteValue("VitcLine625", 48, 57, kNextButOne),
        option("NtscInputPedestal", 51, 0, 50, 51, kNextButOne),
        option("NtscOutputPedestal", 52, 0, 65, 64, kNextButOne),
        option("DefaultSidMode", 55, 0, 54, 55, kOneBitUp),
        text("DefaultSidMessage", 56, 2, kSidMessage),

        // Bar-graph settings. In the shared bytes 94, 95, 101 and 102 Input A has bits
        // 3-2 and Input B bits 1-0; in 96 Input A has the high half.
        option("LevelBarGraphMode12", 88, 3, 11, 10, kLevelModes),
        option("LevelBarGraphMode34", 88, 2, 17, 16, kLevelModes),
        code("LevelBarGraphType34", 90, 4, 3, 5, codes::kPlain5, kNext),
        code("LevelBarGraphType12", 90, 0, 3, 1, codes::kPlain5, kNext),
        code("LevelScalePosition34", 92, 3, 2, 7, codes::kScalePosition, kNext),
        code("LevelScalePosition12", 92, 1, 2, 3, codes::kScalePosition, kNext),
        option("LevelBarGraphSize", 92, 0, 9, 8, kNext),
        option("VuRange12", 94, 3, 13, 12, kTwoBitsDown),
        option("VuRange34", 94, 2, 19, 18, kTwoBitsDown),
        option("PhaseBarGraphType12", 95, 3, 15, 14, kTwoBitsDown),
        option("PhaseBarGraphType34", 95, 2, 21, 20, kTwoBitsDown),
        code("PhaseScalePosition12", 96, 6, 2, 4, codes::kPlain3, kFourBitsDown),
        code("PhaseScalePosition34", 96, 4, 2, 8, codes::kPlain3, kFourBitsDown),
        byteValue("ReferenceLevel12", 97, 8, kNextButOne),
        byteValue("ReferenceLevel34", 98, 11, kNextButOne),
        code("PpmMode12", 101, 2, 2, 2, codes::kPlain4, kTwoBitsDown),
        code("PpmMode34", 102, 2, 2, 6, codes::kPlain4, kTwoBitsDown),
        byteValue("ErrorRegionLevel12", 103, 10, kNextButOne),
        byteValue("ErrorRegionLevel34", 104, 13, kNextButOne),

        // Enables, clear-state inputs, fault modes, status-window mode, GPO. In each
        // enable byte the list in the high bits comes first.
        code("LevelBarGraphs34Enable", 107, 4, 3, 25, codes::kEnable, kEnables),
        code("LevelBarGraphs12Enable", 107, 0, 3, 24, codes::kEnable, kEnables),
        code("PhaseBarGraphs34Enable", 108, 4, 3, 27, codes::kEnable, kEnables),
        code("PhaseBarGraphs12Enable", 108, 0, 3, 26, codes::kEnable, kEnables),
        code("ProgramRatingWindowEnable", 109, 4, 3, 11, codes::kEnable, kEnables),
        code("VitcWindowEnable", 109, 0, 3, 10, codes::kEnable, kEnables),
        code("XdsWindowEnable", 110, 4, 3, 13, codes::kEnable, kEnables),
        code("SourceIdWindowEnable", 110, 0, 3, 12, codes::kEnable, kEnables),
        code("StatusWindowEnable", 111, 4, 4, 9, codes::kStatusWindow, kEnables),
        code("ClosedCaptionsWindowEnable", 111, 0, 3, 16, codes::kEnable, kEnables),
        code("ClearFault2Input", 112, 6, 2, 31, codes::kPlain4, kEnables),
        code("ClearFault1Input", 112, 4, 2, 30, codes::kPlain4, kEnables),
        code("ClearPeakInput34", 112, 2, 2, 29, codes::kPlain4, kEnables),
        code("ClearPeakInput12", 112, 0, 2, 28, codes::kPlain4, kEnables),
        option("Fault2Mode", 113, 2, 44, 45, kEnables),
        option("Fault1Mode", 113, 1, 43, 42, kEnables),
        option("StatusWindowMode", 113, 0, 23, 22, kEnables),
        option("Gpo1ActiveState", 121, 0, 56, 57, kOneBitUp),
        code("Gpo1Trigger", 122, 0, 2, 22, codes::kTrigger, kNext),
        code("FrameStatusTrigger", 124, 0, 2, 23, codes::kTrigger, kNext),

        // Fault conditions, highest bit first. A fault 2 box is box 41 minus the fault 1
        // box of the same condition, four elements on.
        check("Fault1VideoInvalid", 126, 7, 20, kConditions),
        check("Fault1LossOfVitc", 126, 5, 12, kConditions),
        check("Fault1LossOfSourceId", 126, 4, 13, kConditions),
        check("Fault1LossOfClosedCaptioning", 126, 3, 15, kConditions),
        check("Fault1PhaseReversal12", 127, 7, 4, kConditions),
        check("Fault1PhaseReversal34", 127, 6, 5, kConditions),
        check("Fault1Mono12", 127, 1, 10, kConditions),
        check("Fault1Mono34", 127, 0, 11, kConditions),
        check("Fault1LossOfProgramRating", 128, 7, 14, kConditions),
        check("Fault1PictureFreeze", 128, 6, 18, kConditions),
        check("Fault1PictureBlack", 128, 5, 19, kConditions),
        check("Fault1Gpi1Closed", 128, 2, 16, kConditions),
        check("Fault1Gpi2Closed", 128, 1, 17, kConditions),
        check("Fault1OverLevel1", 129, 7, 0, kConditions),
        check("Fault1OverLevel2", 129, 6, 2, kConditions),
        check("Fault1OverLevel3", 129, 5, 6, kConditions),
        check("Fault1OverLevel4", 129, 4, 7, kConditions),
        check("Fault1Silence1", 129, 3, 8, kConditions),
        check("Fault1Silence2", 129, 2, 9, kConditions),
        check("Fault1Silence3", 129, 1, 1, kConditions),
        check("Fault1Silence4", 129, 0, 3, kConditions),
        check("Fault2VideoInvalid", 130, 7, 21, kConditions),
        check("Fault2LossOfVitc", 130, 5, 29, kConditions),
        check("Fault2LossOfSourceId", 130, 4, 28, kConditions),
        check("Fault2LossOfClosedCaptioning", 130, 3, 26, kConditions),
        check("Fault2PhaseReversal12", 131, 7, 37, kConditions),
        check("Fault2PhaseReversal34", 131, 6, 36, kConditions),
        check("Fault2Mono12", 131, 1, 31, kConditions),
        check("Fault2Mono34", 131, 0, 30, kConditions),
        check("Fault2LossOfProgramRating", 132, 7, 27, kConditions),
        check("Fault2PictureFreeze", 132, 6, 23, kConditions),
        check("Fault2PictureBlack", 132, 5, 22, kConditions),
        check("Fault2Gpi1Closed", 132, 2, 25, kConditions),
        check("Fault2Gpi2Closed", 132, 1, 24, kConditions),
        check("Fault2OverLevel1", 133, 7, 41, kConditions),
        check("Fault2OverLevel2", 133, 6, 39, kConditions),
        check("Fault2OverLevel3", 133, 5, 35, kConditions),
        check("Fault2OverLevel4", 133, 4, 34, kConditions),
        check("Fault2Silence1", 133, 3, 33, kConditions),
        check("Fault2Silence2", 133, 2, 32, kConditions),
        check("Fault2Silence3", 133, 1, 40, kConditions),
        check("Fault2Silence4", 133, 0, 38, kConditions),

        // Fault latches, messages, levels and durations. In 210-242 the inputs
        // alternate, Input A first; element 216 lies between them and is nobody's.
        latch("Fault1Duration", 142, 40, 41, 54, kNextButOne),
        latch("Fault2Duration", 143, 47, 46, 55, kNextButOne),
        text("Fault1Message", 146, 0, kFaultMessages),
        text("Fault2Message", 162, 1, kFaultMessages),
        byteValue("AudioOverLevel", 210, 43, kNext),
        byteValue("VideoInvalidDuration", 212, 61, kNext),
        byteValue("AudioOverDuration", 214, 44, kNext),
        special("AudioSilenceLevel", 217, Encoding::SilenceLevel, 45, kNextButOne),
        byteValue("AudioSilenceDuration", 221, 46, kNext),
        byteValue("AudioPhaseReversalLevel", 223, 47, kNext),
        byteValue("AudioPhaseReversalDuration", 225, 41, kNext),
        byteValue("AudioMonoThreshold", 227, 42, kNext),
        byteValue("AudioMonoDuration", 229, 48, kNext),
        byteValue("LossOfProgramRatingDuration", 231, 50, kNext),
        special("LossOfClosedCaptioningDuration", 233, Encoding::Word, 49, kNextButOne),
        special("PictureNoiseLevel", 237, Encoding::NoiseLevel, 51, kNext),
        byteValue("PictureFreezeDuration", 239, 52, kNext),
        byteValue("PictureBlackDuration", 241, 53, kNext),

        // Bar-graph region colours: the codes (bits 7-5 the OK or error region, 4-2 the
        // warning region), then the custom colours in button order.
        colourCode("OkRegionColourCode12", 243, 5, 0),
        colourCode("WarningRegionColourCode12", 243, 2, 1),
        colourCode("ErrorRegionColourCode12", 244, 5, 2),
        colourCode("OkRegionColourCode34", 245, 5, 3),
        colourCode("WarningRegionColourCode34", 245, 2, 4),
        colourCode("ErrorRegionColourCode34", 246, 5, 5),
        colourTriple("OkRegionColour12", 251, 0),
        colourTriple("WarningRegionColour12", 254, 1),
        colourTriple("ErrorRegionColour12", 257, 2),
        colourTriple("OkRegionColour34", 260, 3),
        colourTriple("WarningRegionColour34", 263, 4),
        colourTriple("ErrorRegionColour34", 266, 5),

        // Window options, video options, status window.
        code("TextWindowBackgroundColour", 287, 5, 3, 15, codes::kPlain5, kNext),
        code("FaultWindowBackgroundColour", 287, 2, 3, 18, codes::kPlain5, kNext),
        byteValue("TextWindowBackgroundOpacity", 289, 37, kOpacities),
        byteValue("TextWindowTextOpacity", 290, 36, kOpacities),
        byteValue("FaultWindowBackgroundOpacity", 291, 39, kOpacities),
        byteValue("FaultWindowTextOpacity", 292, 38, kOpacities),
        byteValue("BarGraphBackgroundOpacity", 293, 7, kOpacities),
        byteValue("BarGraphBarsOpacity", 294, 6, kOpacities),
        option("Fault2WindowBlink", 301, 1, 38, 39, kTwoBitsUp),
        option("Fault1WindowBlink", 301, 0, 35, 34, kTwoBitsUp),
        optionByte("LossOfVideoMode", 302, 53, 52, kNext),
        option("Fault2WindowSize", 304, 4, 37, 36, kNext),
        option("Fault1WindowSize", 304, 3, 32, 33, kNext),
        option("SourceIdWindowSize", 304, 2, 29, 28, kNext),
        option("ProgramRatingWindowSize", 304, 1, 25, 24, kNext),
        option("VitcWindowSize", 304, 0, 27, 26, kNext),
        option("CompositeDisplayMode", 306, 0, 49, 48, kOneBitUp),
        option("ActiveVideo", 341, 0, 66, 67, kOneBitUp),
        check("StatusWindowAudio4Status", 343, 1, 51, kNextButOne),
        check("StatusWindowAudio3Status", 343, 0, 50, kNextButOne),
        check("StatusWindowAudio2Status", 344, 7, 49, kNextButOne),
        check("StatusWindowAudio1Status", 344, 6, 48, kNextButOne),
        check("StatusWindowProgramRatingStatus", 344, 5, 47, kNextButOne),
        check("StatusWindowClosedCaptionsStatus", 344, 4, 46, kNextButOne),
        check("StatusWindowVitcSidStatus", 344, 3, 45, kNextButOne),
        check("StatusWindowVitcStatus", 344, 2, 44, kNextButOne),
        check("StatusWindowPictureContentStatus", 344, 1, 43, kNextButOne),
        check("StatusWindowVideoStatus", 344, 0, 42, kNextButOne),
    };
}();

/// Input B's block: Input A's fields moved to their twins.
inline constexpr auto kInputB = [] {
    auto fields = kInputA;
    for (Field& f : fields) {
        f.element += f.twin.elements;
        f.bit += f.twin.bits;
        f.twin = {};
    }
    return fields;
}();

/// The part common to both inputs, written and read with either input shown.
inline constexpr auto kCommon = [] {
    using namespace rows;
    return std::array{
        // 307: 4 status log enable, 3 fault log enable, 2 event stamp, 1-0 log channel.
        Field{.name = "StatusLogEnable", .element = 307, .bit = 4, .width = 1, .encoding = Encoding::StatusLogEnable,
              .control = 58, .other = 59},
        code("StatusLogChannel", 307, 0, 2, 32, codes::kPlain3, {}),
        option("FaultLogEnable", 307, 3, 61, 60, {}),
        option("FaultLogEventStamp", 307, 2, 63, 62, {}),
        byteValue("StatusLogPollRate", 308, 60, {}),
        text("CardId", 309, 3, {}),
        text("CardIdInputB", 325, 4, {}),
        Field{.name = "VideoInputMode", .element = 347, .encoding = Encoding::OptionByteBit0, .control = 73,
              .other = 72, .sinceVersion = kCurrentVersion},
    };
}();

// The status log's channel list shows only while the log is enabled.
using window::kLogChannelList;

/// The shown input's block, or none.
enum class Input : std::uint8_t { None, A, B };

constexpr std::span<const Field> blockOf(Input input) {
    if (input == Input::A) return kInputA;
    if (input == Input::B) return kInputB;
    return {};
}

namespace detail {
// One pass over the fields rather than one per element: every compiler's constant
// evaluation budget holds it.
constexpr std::array<bool, kImageSize> covered(std::span<const Field> fields) {
    std::array<bool, kImageSize> covered{};
    for (const Field& f : fields)
        for (int e = f.element; e <= f.lastElement(); ++e) covered.at(static_cast<std::size_t>(e)) = true;
    return covered;
}
}  // namespace detail

/// Elements holding fields of both inputs, each input in bits of its own.
inline constexpr auto kShared = [] {
    const std::array<bool, kImageSize> a = detail::covered(kInputA);
    const std::array<bool, kImageSize> b = detail::covered(kInputB);
    std::array<bool, kImageSize> shared{};
    for (std::size_t e = 0; e < kImageSize; ++e) shared[e] = a[e] && b[e];
    return shared;
}();

constexpr bool isShared(int element) { return kShared.at(static_cast<std::size_t>(element)); }

/// The bits of `element` in a sub-byte field's place.
constexpr unsigned bitsOf(std::uint8_t byte, const Field& f) { return (byte & f.mask()) >> f.bit; }

}  // namespace panelsmith::formats::dual
