#pragma once

// The names of the controls the program refers to. Each control is written once below,
// beside its array and its index in the catalogue; the index stays as data here because
// the layouts, the images and the settings files are defined by it. Everything else
// (page procedures, option effects, event handlers, records of a run) uses the name.

#include <array>
#include <cstddef>
#include <string_view>

#include "window/controls.h"

namespace panelsmith::window {

/// One control of the catalogue: its array and its index there.
struct ControlId {
    Kind kind;
    int index;
    friend constexpr bool operator==(ControlId, ControlId) = default;
};

// X(name, kind, index). A slider, list, check box or text box that stands for a setting
// takes the setting's name; the label before it adds "Label", the label after it that
// shows its value adds "Value"; the borderless frame of an option pair adds "Group".
#define PANELSMITH_CONTROL_NAMES(X)                          \
    /* Outside the pages: the input selector and the card type. */ \
    X(InputSelectorFrame, Frame, 59)                         \
    X(InputAButton, Command, 10)                             \
    X(InputBButton, Command, 11)                             \
    X(InputCaption, Label, 187)                              \
    X(CardTypeFrame, Frame, 62)                              \
    X(CardTypeCaption, Label, 193)                           \
    /* Bar graph settings: the colour swatches of the level regions. */ \
    X(OkRegionColour12, Command, 0)                          \
    X(WarningRegionColour12, Command, 1)                     \
    X(ErrorRegionColour12, Command, 2)                       \
    X(OkRegionColour34, Command, 3)                          \
    X(WarningRegionColour34, Command, 4)                     \
    X(ErrorRegionColour34, Command, 5)                       \
    /* Bar graph settings: what the layout rewrites in each pair's frame. */ \
    X(Headroom12Label, Label, 15)                            \
    X(Headroom12, Slider, 8)                                 \
    X(PpmMode12, Combo, 2)                                   \
    X(ErrorRegionLevel12, Slider, 10)                        \
    X(WarningRegionLevel12, Slider, 9)                       \
    X(Headroom34Label, Label, 26)                            \
    X(Headroom34, Slider, 11)                                \
    X(PpmMode34, Combo, 6)                                   \
    X(ErrorRegionLevel34, Slider, 13)                        \
    X(WarningRegionLevel34, Slider, 12)                      \
    /* Video and SID. */                                     \
    X(VideoSettingsFrame, Frame, 63)                         \
    X(VideoStandardLabel, Label, 158)                        \
    X(VideoStandard, Combo, 21)                              \
    X(LossOfVideoModeLabel, Label, 159)                      \
    X(LossOfVideoModeGroup, Frame, 48)                       \
    X(NtscSetupPedestalLabel, Label, 160)                    \
    X(NtscSetupPedestalGroup, Frame, 47)                     \
    X(NtscSetupPedestalOn, Option, 51)                       \
    X(NtscSetupPedestalOff, Option, 50)                      \
    X(NtscOutputPedestalLabel, Label, 194)                   \
    X(NtscOutputPedestalGroup, Frame, 64)                    \
    X(CompositeDisplayModeLabel, Label, 161)                 \
    X(CompositeDisplayModeGroup, Frame, 46)                  \
    X(ActiveVideoLabel, Label, 195)                          \
    X(ActiveVideoGroup, Frame, 65)                           \
    X(VideoInputModeLabel, Label, 209)                       \
    X(VideoInputModeGroup, Frame, 68)                        \
    X(VitcLineFrame, Frame, 49)                              \
    X(VitcLine525, Slider, 56)                               \
    X(VitcLine625, Slider, 57)                               \
    X(PesaLineFrame, Frame, 50)                              \
    X(SidSettingsFrame, Frame, 51)                           \
    X(DefaultSidMessage, Text, 2)                            \
    /* Window settings. */                                   \
    X(TextWindowsFrame, Frame, 32)                           \
    X(TextWindowTextTypeLabel, Label, 105)                   \
    X(TextWindowTextType, Combo, 14)                         \
    X(TextWindowBackgroundColourLabel, Label, 107)           \
    X(TextWindowBackgroundColour, Combo, 15)                 \
    X(TextWindowTextOpacityLabel, Label, 106)                \
    X(TextWindowTextOpacity, Slider, 36)                     \
    X(TextWindowTextOpacityValue, Label, 109)                \
    X(TextWindowBackgroundOpacityLabel, Label, 108)          \
    X(TextWindowBackgroundOpacity, Slider, 37)               \
    X(TextWindowBackgroundOpacityValue, Label, 110)          \
    X(XdsWindowFrame, Frame, 12)                             \
    X(StatusWindowFrame, Frame, 13)                          \
    X(StatusWindowContentsLabel, Label, 202)                 \
    X(StatusWindowVideoStatus, Check, 42)                    \
    X(StatusWindowPictureContentStatus, Check, 43)           \
    X(StatusWindowVitcStatus, Check, 44)                     \
    X(StatusWindowVitcSidStatus, Check, 45)                  \
    X(StatusWindowClosedCaptionsStatus, Check, 46)           \
    X(StatusWindowProgramRatingStatus, Check, 47)            \
    X(StatusWindowAudio1Status, Check, 48)                   \
    X(StatusWindowAudio2Status, Check, 49)                   \
    X(StatusWindowAudio3Status, Check, 50)                   \
    X(StatusWindowAudio4Status, Check, 51)                   \
    X(VitcWindowFrame, Frame, 14)                            \
    X(VitcWindowY, Slider, 35)                               \
    X(ProgramRatingWindowFrame, Frame, 15)                   \
    X(SourceIdWindowFrame, Frame, 16)                        \
    /* Fault conditions. */                                  \
    X(Fault1Message, Text, 0)                                \
    X(Fault2Message, Text, 1)                                \
    X(Fault1LossOfAudio, Check, 1)                           \
    X(Fault1LossOfAudioChannels, Combo, 19)                  \
    X(Fault2LossOfAudio, Check, 40)                          \
    X(Fault2LossOfAudioChannels, Combo, 20)                  \
    X(Fault1DurationFrames, Option, 41)                      \
    X(Fault1DurationUntilReset, Option, 40)                  \
    X(Fault1Duration, Slider, 54)                            \
    X(Fault1DurationValue, Label, 153)                       \
    X(Fault2DurationFrames, Option, 46)                      \
    X(Fault2DurationUntilReset, Option, 47)                  \
    X(Fault2Duration, Slider, 55)                            \
    X(Fault2DurationValue, Label, 154)                       \
    /* Fault settings: the levels and durations, row by row. */ \
    X(FaultLevelsFrame, Frame, 60)                           \
    X(VideoInvalidDuration, Slider, 61)                      \
    X(LossOfAudioDurationLabel, Label, 203)                  \
    X(LossOfAudioDuration, Slider, 63)                       \
    X(LossOfAudioDurationValue, Label, 205)                  \
    X(EdhErrorDurationLabel, Label, 123)                     \
    X(EdhErrorDurationGroup, Frame, 35)                      \
    X(EdhErrorDurationOff, Option, 31)                       \
    X(EdhErrorDurationFields, Option, 30)                    \
    X(EdhErrorDuration, Slider, 40)                          \
    X(EdhErrorDurationValue, Label, 122)                     \
    X(AudioOverLevelLabel, Label, 124)                       \
    X(AudioOverLevel, Slider, 43)                            \
    X(AudioOverLevelValue, Label, 139)                       \
    X(AudioOverDurationLabel, Label, 125)                    \
    X(AudioOverDuration, Slider, 44)                         \
    X(AudioOverDurationValue, Label, 140)                    \
    X(AudioSilenceLevelLabel, Label, 126)                    \
    X(AudioSilenceLevel, Slider, 45)                         \
    X(AudioSilenceLevelValue, Label, 141)                    \
    X(AudioSilenceDurationLabel, Label, 127)                 \
    X(AudioSilenceDuration, Slider, 46)                      \
    X(AudioSilenceDurationValue, Label, 142)                 \
    X(AudioPhaseReversalLevelLabel, Label, 128)              \
    X(AudioPhaseReversalLevel, Slider, 47)                   \
    X(AudioPhaseReversalLevelValue, Label, 143)              \
    X(AudioPhaseReversalDurationLabel, Label, 129)           \
    X(AudioPhaseReversalDuration, Slider, 41)                \
    X(AudioPhaseReversalDurationValue, Label, 137)           \
    X(AudioMonoThresholdLabel, Label, 130)                   \
    X(AudioMonoThreshold, Slider, 42)                        \
    X(AudioMonoThresholdValue, Label, 138)                   \
    X(AudioMonoDurationLabel, Label, 131)                    \
    X(AudioMonoDuration, Slider, 48)                         \
    X(AudioMonoDurationValue, Label, 144)                    \
    X(LossOfClosedCaptioningDurationLabel, Label, 132)       \
    X(LossOfClosedCaptioningDuration, Slider, 49)            \
    X(LossOfClosedCaptioningDurationValue, Label, 145)       \
    X(LossOfProgramRatingDurationLabel, Label, 133)          \
    X(LossOfProgramRatingDuration, Slider, 50)               \
    X(LossOfProgramRatingDurationValue, Label, 146)          \
    X(PictureNoiseLevelLabel, Label, 134)                    \
    X(PictureNoiseLevel, Slider, 51)                         \
    X(PictureNoiseLevelValue, Label, 147)                    \
    X(PictureFreezeDurationLabel, Label, 135)                \
    X(PictureFreezeDuration, Slider, 52)                     \
    X(PictureFreezeDurationValue, Label, 148)                \
    X(PictureBlackDurationLabel, Label, 136)                 \
    X(PictureBlackDuration, Slider, 53)                      \
    X(PictureBlackDurationValue, Label, 149)                 \
    /* Fault windows. */                                     \
    X(FaultWindowsFrame, Frame, 34)                          \
    X(FaultWindowTextTypeLabel, Label, 112)                  \
    X(FaultWindowTextType, Combo, 17)                        \
    X(FaultWindowBackgroundColourLabel, Label, 114)          \
    X(FaultWindowBackgroundColour, Combo, 18)                \
    X(FaultWindowTextOpacityLabel, Label, 113)               \
    X(FaultWindowTextOpacity, Slider, 38)                    \
    X(FaultWindowTextOpacityValue, Label, 116)               \
    X(FaultWindowBackgroundOpacityLabel, Label, 115)         \
    X(FaultWindowBackgroundOpacity, Slider, 39)              \
    X(FaultWindowBackgroundOpacityValue, Label, 117)         \
    X(Fault1WindowFrame, Frame, 11)                          \
    X(Fault2WindowFrame, Frame, 10)                          \
    /* Utilities. */                                         \
    X(StatusLogFrame, Frame, 55)                             \
    X(StatusLogEnable, Option, 58)                           \
    X(StatusLogDisable, Option, 59)                          \
    X(StatusLogChannels, Combo, 32)                          \
    X(StatusLogPollRate, Slider, 60)                         \
    X(FaultLogFrame, Frame, 57)                              \
    X(CardIdLabel, Label, 180)                               \
    X(CardId, Text, 3)                                       \
    X(CardIdLengthNote, Label, 185)                          \
    X(InputBCardIdLabel, Label, 196)                         \
    X(InputBCardId, Text, 4)                                 \
    X(InputBCardIdLengthNote, Label, 197)                    \
    X(RestoreDefaultsButton, Command, 8)                     \
    X(UpgradeButton, Command, 9)

/// The named controls as constants: `names::VideoInvalidDuration` is a ControlId, and
/// `names::VideoInvalidDuration.index` its index where a table holds indexes only.
namespace names {
#define PANELSMITH_CONTROL_CONSTANT(name, kind, index) inline constexpr ControlId name{Kind::kind, index};
PANELSMITH_CONTROL_NAMES(PANELSMITH_CONTROL_CONSTANT)
#undef PANELSMITH_CONTROL_CONSTANT
}  // namespace names

/// A name and the control it stands for.
struct NamedControl {
    std::string_view name;
    ControlId id;
};

/// Every named control, in the order declared.
inline constexpr std::array kControlNames = {
#define PANELSMITH_CONTROL_ROW(name, kind, index) NamedControl{#name, names::name},
    PANELSMITH_CONTROL_NAMES(PANELSMITH_CONTROL_ROW)
#undef PANELSMITH_CONTROL_ROW
};

/// The name of control (`kind`, `index`); empty for a control without one.
constexpr std::string_view nameOf(Kind kind, int index) {
    for (const NamedControl& named : kControlNames)
        if (named.id == ControlId{kind, index}) return named.name;
    return {};
}

}  // namespace panelsmith::window
