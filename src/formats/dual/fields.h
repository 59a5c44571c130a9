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
#include <optional>
#include <span>
#include <string_view>

#include "setup/bits.h"
#include "setup/field_table.h"
#include "setup/image_result.h"
#include "setup/image_shapes.h"
#include "setup/noise_levels.h"
#include "window/control_names.h"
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

/// The kind of the control (`control`) a field of `encoding` stands for, the one the
/// window names its setting by.
constexpr std::optional<window::Kind> controlKind(Encoding encoding) {
    switch (encoding) {
        case Encoding::Byte:
        case Encoding::SilenceLevel:
        case Encoding::Word:
        case Encoding::NoiseLevel: return window::Kind::Slider;
        case Encoding::Check: return window::Kind::Check;
        case Encoding::Code: return window::Kind::Combo;
        case Encoding::Text: return window::Kind::Text;
        case Encoding::ColourCode:
        case Encoding::ColourTriple: return window::Kind::Command;
        case Encoding::Option:
        case Encoding::Latch:
        case Encoding::OptionByte:
        case Encoding::OptionByteBit0:
        case Encoding::StatusLogEnable: return window::Kind::Option;
    }
    return std::nullopt;
}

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
    /// A bit of the same element that must be set for the applier to read the field
    /// (-1: read always); the builder writes the field whatever that bit holds.
    int readWhenBit = -1;

    constexpr int lastElement() const { return element + elementsOf(encoding) - 1; }
    constexpr std::uint8_t mask() const { return static_cast<std::uint8_t>(((1u << width) - 1u) << bit); }
};

using setup::kNoiseLevelCodes;
using setup::kNoiseLevelLowest;

// The lists store their items as every format does.
namespace codes = setup::codes;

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

// Rows name their controls; the tables hold the indexes.
namespace names = window::names;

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
        byteValue("VitcWindowY", 3, names::VitcWindowY.index, kPositions),
        byteValue("VitcWindowX", 4, names::VitcWindowX.index, kPositions),
        byteValue("StatusWindowY", 5, names::StatusWindowY.index, kPositions),
        byteValue("StatusWindowX", 6, names::StatusWindowX.index, kPositions),
        byteValue("ProgramRatingWindowY", 7, names::ProgramRatingWindowY.index, kPositions),
        byteValue("ProgramRatingWindowX", 8, names::ProgramRatingWindowX.index, kPositions),
        byteValue("XdsWindowY", 9, names::XdsWindowY.index, kPositions),
        byteValue("XdsWindowX", 10, names::XdsWindowX.index, kPositions),
        byteValue("SourceIdWindowY", 11, names::SourceIdWindowY.index, kPositions),
        byteValue("SourceIdWindowX", 12, names::SourceIdWindowX.index, kPositions),
        byteValue("LevelBarGraphs12Y", 13, names::LevelBarGraphs12Y.index, kPositions),
        byteValue("LevelBarGraphs12X", 14, names::LevelBarGraphs12X.index, kPositions),
        byteValue("LevelBarGraphs34Y", 15, names::LevelBarGraphs34Y.index, kPositions),
        byteValue("LevelBarGraphs34X", 16, names::LevelBarGraphs34X.index, kPositions),
        byteValue("PhaseBarGraphs12Y", 17, names::PhaseBarGraphs12Y.index, kPositions),
        byteValue("PhaseBarGraphs12X", 18, names::PhaseBarGraphs12X.index, kPositions),
        byteValue("PhaseBarGraphs34Y", 19, names::PhaseBarGraphs34Y.index, kPositions),
        byteValue("PhaseBarGraphs34X", 20, names::PhaseBarGraphs34X.index, kPositions),
        byteValue("Fault1WindowY", 21, names::Fault1WindowY.index, kPositions),
        byteValue("Fault1WindowX", 22, names::Fault1WindowX.index, kPositions),
        byteValue("Fault2WindowY", 23, names::Fault2WindowY.index, kPositions),
        byteValue("Fault2WindowX", 24, names::Fault2WindowX.index, kPositions),

        // Video and SID.
        byteValue("VitcLine525", 47, names::VitcLine525.index, kNextButOne),
        byteValue("VitcLine625", 48, names::VitcLine625.index, kNextButOne),
        option("NtscInputPedestal", 51, 0, names::NtscSetupPedestalOff.index, names::NtscSetupPedestalOn.index,
            kNextButOne),
        option("NtscOutputPedestal", 52, 0, names::NtscOutputPedestalYes.index, names::NtscOutputPedestalNo.index,
            kNextButOne),
        option("DefaultSidMode", 55, 0, names::DefaultSidModeEnable.index, names::DefaultSidModeDisable.index,
            kOneBitUp),
        text("DefaultSidMessage", 56, names::DefaultSidMessage.index, kSidMessage),

        // Bar-graph settings. In the shared bytes 94, 95, 101 and 102 Input A has bits
        // 3-2 and Input B bits 1-0; in 96 Input A has the high half.
        option("LevelBarGraphMode12", 88, 3, names::LevelBarGraphMode12SumAndDifference.index,
            names::LevelBarGraphMode12Normal.index, kLevelModes),
        option("LevelBarGraphMode34", 88, 2, names::LevelBarGraphMode34SumAndDifference.index,
            names::LevelBarGraphMode34Normal.index, kLevelModes),
        code("LevelBarGraphType34", 90, 4, 3, names::LevelBarGraphType34.index, codes::kPlain5, kNext),
        code("LevelBarGraphType12", 90, 0, 3, names::LevelBarGraphType12.index, codes::kPlain5, kNext),
        code("LevelScalePosition34", 92, 3, 2, names::LevelScalePosition34.index, codes::kScalePosition, kNext),
        code("LevelScalePosition12", 92, 1, 2, names::LevelScalePosition12.index, codes::kScalePosition, kNext),
        option("LevelBarGraphSize", 92, 0, names::LevelBarGraphSizeBig.index, names::LevelBarGraphSizeSmall.index,
            kNext),
        option("VuRange12", 94, 3, names::VuRange12Extended.index, names::VuRange12Normal.index, kTwoBitsDown),
        option("VuRange34", 94, 2, names::VuRange34Extended.index, names::VuRange34Normal.index, kTwoBitsDown),
        option("PhaseBarGraphType12", 95, 3, names::PhaseBarGraphType12Din.index,
            names::PhaseBarGraphType12Stereo.index, kTwoBitsDown),
        option("PhaseBarGraphType34", 95, 2, names::PhaseBarGraphType34Din.index,
            names::PhaseBarGraphType34Stereo.index, kTwoBitsDown),
        code("PhaseScalePosition12", 96, 6, 2, names::PhaseScalePosition12.index, codes::kPlain3, kFourBitsDown),
        code("PhaseScalePosition34", 96, 4, 2, names::PhaseScalePosition34.index, codes::kPlain3, kFourBitsDown),
        byteValue("ReferenceLevel12", 97, names::Headroom12.index, kNextButOne),
        byteValue("ReferenceLevel34", 98, names::Headroom34.index, kNextButOne),
        code("PpmMode12", 101, 2, 2, names::PpmMode12.index, codes::kPlain4, kTwoBitsDown),
        code("PpmMode34", 102, 2, 2, names::PpmMode34.index, codes::kPlain4, kTwoBitsDown),
        byteValue("ErrorRegionLevel12", 103, names::ErrorRegionLevel12.index, kNextButOne),
        byteValue("ErrorRegionLevel34", 104, names::ErrorRegionLevel34.index, kNextButOne),

        // Enables, clear-state inputs, fault modes, status-window mode, GPO. In each
        // enable byte the list in the high bits comes first.
        code("LevelBarGraphs34Enable", 107, 4, 3, names::LevelBarGraphs34Enable.index, codes::kEnable, kEnables),
        code("LevelBarGraphs12Enable", 107, 0, 3, names::LevelBarGraphs12Enable.index, codes::kEnable, kEnables),
        code("PhaseBarGraphs34Enable", 108, 4, 3, names::PhaseBarGraphs34Enable.index, codes::kEnable, kEnables),
        code("PhaseBarGraphs12Enable", 108, 0, 3, names::PhaseBarGraphs12Enable.index, codes::kEnable, kEnables),
        code("ProgramRatingWindowEnable", 109, 4, 3, names::ProgramRatingWindowEnable.index, codes::kEnable, kEnables),
        code("VitcWindowEnable", 109, 0, 3, names::VitcWindowEnable.index, codes::kEnable, kEnables),
        code("XdsWindowEnable", 110, 4, 3, names::XdsWindowEnable.index, codes::kEnable, kEnables),
        code("SourceIdWindowEnable", 110, 0, 3, names::SourceIdWindowEnable.index, codes::kEnable, kEnables),
        code("StatusWindowEnable", 111, 4, 4, names::StatusWindowEnable.index, codes::kStatusWindow, kEnables),
        code("ClosedCaptionsWindowEnable", 111, 0, 3, names::ClosedCaptionsWindowEnable.index, codes::kEnable,
            kEnables),
        code("ClearFault2Input", 112, 6, 2, names::ClearFault2Input.index, codes::kPlain4, kEnables),
        code("ClearFault1Input", 112, 4, 2, names::ClearFault1Input.index, codes::kPlain4, kEnables),
        code("ClearPeakInput34", 112, 2, 2, names::ClearPeakInput34.index, codes::kPlain4, kEnables),
        code("ClearPeakInput12", 112, 0, 2, names::ClearPeakInput12.index, codes::kPlain4, kEnables),
        option("Fault2Mode", 113, 2, names::Fault2ModeEnable.index, names::Fault2ModeDisable.index, kEnables),
        option("Fault1Mode", 113, 1, names::Fault1ModeEnable.index, names::Fault1ModeDisable.index, kEnables),
        option("StatusWindowMode", 113, 0, names::StatusWindowModeFault.index, names::StatusWindowModeNormal.index,
            kEnables),
        option("Gpo1ActiveState", 121, 0, names::Gpo1ActiveStateHigh.index, names::Gpo1ActiveStateLow.index, kOneBitUp),
        code("Gpo1Trigger", 122, 0, 2, names::Gpo1Trigger.index, codes::kTrigger, kNext),
        code("FrameStatusTrigger", 124, 0, 2, names::FrameStatusTrigger.index, codes::kTrigger, kNext),

        // Fault conditions, highest bit first. A fault 2 box is box 41 minus the fault 1
        // box of the same condition, four elements on.
        check("Fault1VideoInvalid", 126, 7, names::Fault1VideoInvalid.index, kConditions),
        check("Fault1LossOfVitc", 126, 5, names::Fault1LossOfVitc.index, kConditions),
        check("Fault1LossOfSourceId", 126, 4, names::Fault1LossOfSourceId.index, kConditions),
        check("Fault1LossOfClosedCaptioning", 126, 3, names::Fault1LossOfClosedCaptioning.index, kConditions),
        check("Fault1PhaseReversal12", 127, 7, names::Fault1PhaseReversal12.index, kConditions),
        check("Fault1PhaseReversal34", 127, 6, names::Fault1PhaseReversal34.index, kConditions),
        check("Fault1Mono12", 127, 1, names::Fault1Mono12.index, kConditions),
        check("Fault1Mono34", 127, 0, names::Fault1Mono34.index, kConditions),
        check("Fault1LossOfProgramRating", 128, 7, names::Fault1LossOfProgramRating.index, kConditions),
        check("Fault1PictureFreeze", 128, 6, names::Fault1PictureFreeze.index, kConditions),
        check("Fault1PictureBlack", 128, 5, names::Fault1PictureBlack.index, kConditions),
        check("Fault1Gpi1Closed", 128, 2, names::Fault1Gpi1Closed.index, kConditions),
        check("Fault1Gpi2Closed", 128, 1, names::Fault1Gpi2Closed.index, kConditions),
        check("Fault1OverLevel1", 129, 7, names::Fault1ActivePictureEdhErrors.index, kConditions),
        check("Fault1OverLevel2", 129, 6, names::Fault1FullFieldEdhErrors.index, kConditions),
        check("Fault1OverLevel3", 129, 5, names::Fault1OverLevel12.index, kConditions),
        check("Fault1OverLevel4", 129, 4, names::Fault1OverLevel34.index, kConditions),
        check("Fault1Silence1", 129, 3, names::Fault1Silence12.index, kConditions),
        check("Fault1Silence2", 129, 2, names::Fault1Silence34.index, kConditions),
        check("Fault1Silence3", 129, 1, names::Fault1LossOfAudio.index, kConditions),
        check("Fault1Silence4", 129, 0, names::Fault1AudioFormatErrors.index, kConditions),
        check("Fault2VideoInvalid", 130, 7, names::Fault2VideoInvalid.index, kConditions),
        check("Fault2LossOfVitc", 130, 5, names::Fault2LossOfVitc.index, kConditions),
        check("Fault2LossOfSourceId", 130, 4, names::Fault2LossOfSourceId.index, kConditions),
        check("Fault2LossOfClosedCaptioning", 130, 3, names::Fault2LossOfClosedCaptioning.index, kConditions),
        check("Fault2PhaseReversal12", 131, 7, names::Fault2PhaseReversal12.index, kConditions),
        check("Fault2PhaseReversal34", 131, 6, names::Fault2PhaseReversal34.index, kConditions),
        check("Fault2Mono12", 131, 1, names::Fault2Mono12.index, kConditions),
        check("Fault2Mono34", 131, 0, names::Fault2Mono34.index, kConditions),
        check("Fault2LossOfProgramRating", 132, 7, names::Fault2LossOfProgramRating.index, kConditions),
        check("Fault2PictureFreeze", 132, 6, names::Fault2PictureFreeze.index, kConditions),
        check("Fault2PictureBlack", 132, 5, names::Fault2PictureBlack.index, kConditions),
        check("Fault2Gpi1Closed", 132, 2, names::Fault2Gpi1Closed.index, kConditions),
        check("Fault2Gpi2Closed", 132, 1, names::Fault2Gpi2Closed.index, kConditions),
        check("Fault2OverLevel1", 133, 7, names::Fault2ActivePictureEdhErrors.index, kConditions),
        check("Fault2OverLevel2", 133, 6, names::Fault2FullFieldEdhErrors.index, kConditions),
        check("Fault2OverLevel3", 133, 5, names::Fault2OverLevel12.index, kConditions),
        check("Fault2OverLevel4", 133, 4, names::Fault2OverLevel34.index, kConditions),
        check("Fault2Silence1", 133, 3, names::Fault2Silence12.index, kConditions),
        check("Fault2Silence2", 133, 2, names::Fault2Silence34.index, kConditions),
        check("Fault2Silence3", 133, 1, names::Fault2LossOfAudio.index, kConditions),
        check("Fault2Silence4", 133, 0, names::Fault2AudioFormatErrors.index, kConditions),

        // Fault latches, messages, levels and durations. In 210-242 the inputs
        // alternate, Input A first; element 216 lies between them and is nobody's.
        latch("Fault1Duration", 142, names::Fault1DurationUntilReset.index, names::Fault1DurationFrames.index,
            names::Fault1Duration.index, kNextButOne),
        latch("Fault2Duration", 143, names::Fault2DurationUntilReset.index, names::Fault2DurationFrames.index,
            names::Fault2Duration.index, kNextButOne),
        text("Fault1Message", 146, names::Fault1Message.index, kFaultMessages),
        text("Fault2Message", 162, names::Fault2Message.index, kFaultMessages),
        byteValue("AudioOverLevel", 210, names::AudioOverLevel.index, kNext),
        byteValue("VideoInvalidDuration", 212, names::VideoInvalidDuration.index, kNext),
        byteValue("AudioOverDuration", 214, names::AudioOverDuration.index, kNext),
        special("AudioSilenceLevel", 217, Encoding::SilenceLevel, names::AudioSilenceLevel.index, kNextButOne),
        byteValue("AudioSilenceDuration", 221, names::AudioSilenceDuration.index, kNext),
        byteValue("AudioPhaseReversalLevel", 223, names::AudioPhaseReversalLevel.index, kNext),
        byteValue("AudioPhaseReversalDuration", 225, names::AudioPhaseReversalDuration.index, kNext),
        byteValue("AudioMonoThreshold", 227, names::AudioMonoThreshold.index, kNext),
        byteValue("AudioMonoDuration", 229, names::AudioMonoDuration.index, kNext),
        byteValue("LossOfProgramRatingDuration", 231, names::LossOfProgramRatingDuration.index, kNext),
        special("LossOfClosedCaptioningDuration", 233, Encoding::Word, names::LossOfClosedCaptioningDuration.index,
            kNextButOne),
        special("PictureNoiseLevel", 237, Encoding::NoiseLevel, names::PictureNoiseLevel.index, kNext),
        byteValue("PictureFreezeDuration", 239, names::PictureFreezeDuration.index, kNext),
        byteValue("PictureBlackDuration", 241, names::PictureBlackDuration.index, kNext),

        // Bar-graph region colours: the codes (bits 7-5 the OK or error region, 4-2 the
        // warning region), then the custom colours in button order.
        colourCode("OkRegionColourCode12", 243, 5, names::OkRegionColour12.index),
        colourCode("WarningRegionColourCode12", 243, 2, names::WarningRegionColour12.index),
        colourCode("ErrorRegionColourCode12", 244, 5, names::ErrorRegionColour12.index),
        colourCode("OkRegionColourCode34", 245, 5, names::OkRegionColour34.index),
        colourCode("WarningRegionColourCode34", 245, 2, names::WarningRegionColour34.index),
        colourCode("ErrorRegionColourCode34", 246, 5, names::ErrorRegionColour34.index),
        colourTriple("OkRegionColour12", 251, names::OkRegionColour12.index),
        colourTriple("WarningRegionColour12", 254, names::WarningRegionColour12.index),
        colourTriple("ErrorRegionColour12", 257, names::ErrorRegionColour12.index),
        colourTriple("OkRegionColour34", 260, names::OkRegionColour34.index),
        colourTriple("WarningRegionColour34", 263, names::WarningRegionColour34.index),
        colourTriple("ErrorRegionColour34", 266, names::ErrorRegionColour34.index),

        // Window options, video options, status window.
        code("TextWindowBackgroundColour", 287, 5, 3, names::TextWindowBackgroundColour.index, codes::kPlain5, kNext),
        code("FaultWindowBackgroundColour", 287, 2, 3, names::FaultWindowBackgroundColour.index, codes::kPlain5, kNext),
        byteValue("TextWindowBackgroundOpacity", 289, names::TextWindowBackgroundOpacity.index, kOpacities),
        byteValue("TextWindowTextOpacity", 290, names::TextWindowTextOpacity.index, kOpacities),
        byteValue("FaultWindowBackgroundOpacity", 291, names::FaultWindowBackgroundOpacity.index, kOpacities),
        byteValue("FaultWindowTextOpacity", 292, names::FaultWindowTextOpacity.index, kOpacities),
        byteValue("BarGraphBackgroundOpacity", 293, names::BarGraphBackgroundOpacity.index, kOpacities),
        byteValue("BarGraphBarsOpacity", 294, names::BarGraphBarsOpacity.index, kOpacities),
        option("Fault2WindowBlink", 301, 1, names::Fault2WindowBlinkEnable.index,
            names::Fault2WindowBlinkDisable.index, kTwoBitsUp),
        option("Fault1WindowBlink", 301, 0, names::Fault1WindowBlinkEnable.index,
            names::Fault1WindowBlinkDisable.index, kTwoBitsUp),
        optionByte("LossOfVideoMode", 302, names::LossOfVideoModeBlack.index, names::LossOfVideoModePass.index, kNext),
        option("Fault2WindowSize", 304, 4, names::Fault2WindowSizeBig.index, names::Fault2WindowSizeNormal.index,
            kNext),
        option("Fault1WindowSize", 304, 3, names::Fault1WindowSizeBig.index, names::Fault1WindowSizeNormal.index,
            kNext),
        option("SourceIdWindowSize", 304, 2, names::SourceIdWindowSizeBig.index, names::SourceIdWindowSizeNormal.index,
            kNext),
        option("ProgramRatingWindowSize", 304, 1, names::ProgramRatingWindowSizeBig.index,
            names::ProgramRatingWindowSizeNormal.index, kNext),
        option("VitcWindowSize", 304, 0, names::VitcWindowSizeBig.index, names::VitcWindowSizeNormal.index, kNext),
        option("CompositeDisplayMode", 306, 0, names::CompositeDisplayModeBlackAndWhite.index,
            names::CompositeDisplayModeColour.index, kOneBitUp),
        option("ActiveVideo", 341, 0, names::ActiveVideoHide.index, names::ActiveVideoPass.index, kOneBitUp),
        check("StatusWindowAudio4Status", 343, 1, names::StatusWindowAudio4Status.index, kNextButOne),
        check("StatusWindowAudio3Status", 343, 0, names::StatusWindowAudio3Status.index, kNextButOne),
        check("StatusWindowAudio2Status", 344, 7, names::StatusWindowAudio2Status.index, kNextButOne),
        check("StatusWindowAudio1Status", 344, 6, names::StatusWindowAudio1Status.index, kNextButOne),
        check("StatusWindowProgramRatingStatus", 344, 5, names::StatusWindowProgramRatingStatus.index, kNextButOne),
        check("StatusWindowClosedCaptionsStatus", 344, 4, names::StatusWindowClosedCaptionsStatus.index, kNextButOne),
        check("StatusWindowVitcSidStatus", 344, 3, names::StatusWindowVitcSidStatus.index, kNextButOne),
        check("StatusWindowVitcStatus", 344, 2, names::StatusWindowVitcStatus.index, kNextButOne),
        check("StatusWindowPictureContentStatus", 344, 1, names::StatusWindowPictureContentStatus.index, kNextButOne),
        check("StatusWindowVideoStatus", 344, 0, names::StatusWindowVideoStatus.index, kNextButOne),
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

/// Element 307's status log bit.
inline constexpr int kStatusLogBit = 4;

/// The part common to both inputs, written and read with either input shown.
inline constexpr auto kCommon = [] {
    using namespace rows;
    return std::array{
        // 307: 4 status log enable, 3 fault log enable, 2 event stamp, 1-0 log channel.
        Field{.name = "StatusLogEnable", .element = 307, .bit = kStatusLogBit, .width = 1, .encoding = Encoding::StatusLogEnable,
              .control = names::StatusLogEnable.index, .other = names::StatusLogDisable.index},
        // The channel means something only while the log is on: with the log off the list
        // keeps its choice, whatever code the image holds.
        Field{.name = "StatusLogChannel", .element = 307, .bit = 0, .width = 2, .encoding = Encoding::Code,
              .control = names::StatusLogChannels.index, .codes = codes::kPlain3, .readWhenBit = kStatusLogBit},
        option("FaultLogEnable", 307, 3, names::FaultLogEnable.index, names::FaultLogDisable.index, {}),
        option("FaultLogEventStamp", 307, 2, names::FaultLogEventStampVitc.index,
            names::FaultLogEventStampFreeRun.index, {}),
        byteValue("StatusLogPollRate", 308, names::StatusLogPollRate.index, {}),
        text("CardId", 309, names::CardId.index, {}),
        text("CardIdInputB", 325, names::InputBCardId.index, {}),
        Field{.name = "VideoInputMode", .element = 347, .encoding = Encoding::OptionByteBit0,
            .control = names::VideoInputModeSVideo.index,
              .other = names::VideoInputModeComposite.index, .sinceVersion = kCurrentVersion},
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

/// The image's three blocks of fields, each with the block a refusal names.
struct Block {
    std::span<const Field> fields;
    setup::InputBlock input;
};
inline constexpr std::array<Block, 3> kBlocks = {{{kInputA, setup::InputBlock::A},
                                                  {kInputB, setup::InputBlock::B},
                                                  {kCommon, setup::InputBlock::Common}}};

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
