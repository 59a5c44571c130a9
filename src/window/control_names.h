/*
 * Builds every name-to-control mapping of the main window from one X-macro list,
 * PANELSMITH_CONTROL_NAMES. The list is expanded three times: into a ControlId constant per row in
 * namespace names, into a row count, and into the kControlNames array of stringified names beside
 * their ids. The pages follow the same pattern, and one list becomes both the pages enum and
 * kPageNames, so a page's number indexes its name. controlNamed, pageNamed and nameOf answer
 * lookups by scanning those arrays from the start, and all three are constexpr. Adding, renaming
 * or removing a row updates the constant, the count and the table together.
 */
#pragma once

// The names of the controls and of the pages. Every control of the catalogue is written
// once below, beside its array and its index there; the index stays as data here because
// the layouts, the images and the settings files are defined by it. Everything else
// (page procedures, option effects, event handlers, scripts, tests, records of a run)
// uses the name.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "window/control_kind.h"

namespace panelsmith::window {

/// One control of the catalogue: its array and its index there.
struct ControlId {
    // Which of the eight control arrays the control lives in. An index alone does not pick a
    // control, because index 0 is a different control in every array: AudioSourceLabel as a Label,
    // Channels12Frame as a Frame, SwapChannels12No as an Option, Fault1ActivePictureEdhErrors as a
    // Check, AudioSource as a Combo, PeakOutputLevel12 as a Slider, Fault1Message as a Text and
    // OkRegionColour12 as a Command. Every table, lookup and comparison therefore has to carry
    // both fields.
    Kind kind;
    // The control's position within its array, the number the layouts, images and settings files
    // use. Every row of the list holds an index of zero or more, so the -1 of kNoCaption matches
    // no row: nameOf(Kind::Label, -1) returns an empty view, and controlName then writes it as
    // "lblLabel(-1)". The rows are not in index order. For example, the bar graph block lists
    // Label 24, then Label 71, and only later Label 25. So nothing may treat an index as a
    // position in kControlNames.
    int index;
    // Defaulted equality compares kind and then index. Two ids are equal only when both fields
    // match, so {Kind::Label, 0} and {Kind::Frame, 0} differ. It is constexpr and takes both sides
    // by value, which lets nameOf compare ids inside its compile-time scan. As a friend defined in
    // the class, it is found through argument-dependent lookup on ControlId. Only equality is
    // declared and no ordering exists, so ControlId cannot be sorted or key an ordered container
    // unless the caller supplies a comparator.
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
    X(BarGraphs12Frame, Frame, 4)                        \
    X(LevelBarGraphMode12Group, Frame, 22)               \
    X(VuRange12Group, Frame, 23)                         \
    X(PhaseBarGraphType12Group, Frame, 24)               \
    X(LevelBarGraphMode12Label, Label, 14)               \
    X(LevelBarGraphType12Label, Label, 16)               \
    X(PpmMode12Label, Label, 17)                         \
    X(VuRange12Label, Label, 18)                         \
    X(PhaseBarGraphType12Label, Label, 19)               \
    X(LevelScalePosition12Label, Label, 20)              \
    X(PhaseScalePosition12Label, Label, 21)              \
    X(OkRegion12Label, Label, 22)                        \
    X(WarningRegion12Label, Label, 23)                   \
    X(ErrorRegion12Label, Label, 24)                     \
    X(Headroom12Value, Label, 71)                        \
    X(OkRegion12Value, Label, 72)                        \
    X(WarningRegionLevel12Value, Label, 73)              \
    X(ErrorRegionLevel12Value, Label, 74)                \
    X(BarGraphs34Frame, Frame, 5)                        \
    X(LevelBarGraphMode34Group, Frame, 25)               \
    X(VuRange34Group, Frame, 26)                         \
    X(PhaseBarGraphType34Group, Frame, 27)               \
    X(LevelBarGraphMode34Label, Label, 25)               \
    X(LevelBarGraphType34Label, Label, 27)               \
    X(PpmMode34Label, Label, 28)                         \
    X(VuRange34Label, Label, 29)                         \
    X(PhaseBarGraphType34Label, Label, 30)               \
    X(LevelScalePosition34Label, Label, 31)              \
    X(PhaseScalePosition34Label, Label, 32)              \
    X(OkRegion34Label, Label, 33)                        \
    X(WarningRegion34Label, Label, 34)                   \
    X(ErrorRegion34Label, Label, 35)                     \
    X(Headroom34Value, Label, 78)                        \
    X(OkRegion34Value, Label, 75)                        \
    X(WarningRegionLevel34Value, Label, 76)              \
    X(ErrorRegionLevel34Value, Label, 77)                \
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
    X(Fault1ConditionsFrame, Frame, 40)                  \
    X(Fault1ModeLabel, Label, 150)                       \
    X(Fault1ModeGroup, Frame, 43)                        \
    X(Fault1MessageLabel, Label, 151)                    \
    X(Fault1MessageLengthNote, Label, 183)               \
    X(Fault1LogicLabel, Label, 206)                      \
    X(Fault1LogicGroup, Frame, 66)                       \
    X(Fault1DurationLabel, Label, 152)                   \
    X(Fault1DurationGroup, Frame, 42)                    \
    X(Fault2ConditionsFrame, Frame, 41)                  \
    X(Fault2ModeLabel, Label, 157)                       \
    X(Fault2ModeGroup, Frame, 44)                        \
    X(Fault2MessageLabel, Label, 156)                    \
    X(Fault2MessageLengthNote, Label, 184)               \
    X(Fault2LogicLabel, Label, 208)                      \
    X(Fault2LogicGroup, Frame, 67)                       \
    X(Fault2DurationLabel, Label, 155)                   \
    X(Fault2DurationGroup, Frame, 45)                    \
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
    X(UpgradeButton, Command, 9) \
    /* The other controls the image fields stand for, page by page. */ \
    /* Audio. */                                         \
    X(SwapChannels12No, Option, 0)                       \
    X(SwapChannels12Yes, Option, 1)                      \
    X(OutputModeChannels12Stereo, Option, 2)             \
    X(OutputModeChannels12Mono, Option, 3)               \
    X(SwapChannels34No, Option, 4)                       \
    X(SwapChannels34Yes, Option, 5)                      \
    X(OutputModeChannels34Stereo, Option, 6)             \
    X(OutputModeChannels34Mono, Option, 7)               \
    X(AudioSource, Combo, 0)                             \
    X(PeakOutputLevel12, Slider, 0)                      \
    X(PeakOutputLevel34, Slider, 1)                      \
    X(FineAdjustLevel1, Slider, 2)                       \
    X(FineAdjustLevel2, Slider, 3)                       \
    X(FineAdjustLevel3, Slider, 4)                       \
    X(FineAdjustLevel4, Slider, 5)                       \
    /* Video and SID. */                                 \
    X(CompositeDisplayModeColour, Option, 48)            \
    X(CompositeDisplayModeBlackAndWhite, Option, 49)     \
    X(LossOfVideoModePass, Option, 52)                   \
    X(LossOfVideoModeBlack, Option, 53)                  \
    X(DefaultSidModeEnable, Option, 54)                  \
    X(DefaultSidModeDisable, Option, 55)                 \
    X(NtscOutputPedestalNo, Option, 64)                  \
    X(NtscOutputPedestalYes, Option, 65)                 \
    X(ActiveVideoHide, Option, 66)                       \
    X(ActiveVideoPass, Option, 67)                       \
    X(VideoInputModeComposite, Option, 72)               \
    X(VideoInputModeSVideo, Option, 73)                  \
    X(PesaLine525, Slider, 58)                           \
    X(PesaLine625, Slider, 59)                           \
    /* Bar graph settings. */                            \
    X(LevelBarGraphSizeSmall, Option, 8)                 \
    X(LevelBarGraphSizeBig, Option, 9)                   \
    X(LevelBarGraphMode12Normal, Option, 10)             \
    X(LevelBarGraphMode12SumAndDifference, Option, 11)   \
    X(VuRange12Normal, Option, 12)                       \
    X(VuRange12Extended, Option, 13)                     \
    X(PhaseBarGraphType12Stereo, Option, 14)             \
    X(PhaseBarGraphType12Din, Option, 15)                \
    X(LevelBarGraphMode34Normal, Option, 16)             \
    X(LevelBarGraphMode34SumAndDifference, Option, 17)   \
    X(VuRange34Normal, Option, 18)                       \
    X(VuRange34Extended, Option, 19)                     \
    X(PhaseBarGraphType34Stereo, Option, 20)             \
    X(PhaseBarGraphType34Din, Option, 21)                \
    X(LevelBarGraphType12, Combo, 1)                     \
    X(LevelScalePosition12, Combo, 3)                    \
    X(PhaseScalePosition12, Combo, 4)                    \
    X(LevelBarGraphType34, Combo, 5)                     \
    X(LevelScalePosition34, Combo, 7)                    \
    X(PhaseScalePosition34, Combo, 8)                    \
    X(BarGraphBarsOpacity, Slider, 6)                    \
    X(BarGraphBackgroundOpacity, Slider, 7)              \
    /* Bar graph positions. */                           \
    X(LevelBarGraphs12Enable, Combo, 24)                 \
    X(LevelBarGraphs34Enable, Combo, 25)                 \
    X(PhaseBarGraphs12Enable, Combo, 26)                 \
    X(PhaseBarGraphs34Enable, Combo, 27)                 \
    X(LevelBarGraphs12X, Slider, 14)                     \
    X(LevelBarGraphs12Y, Slider, 15)                     \
    X(LevelBarGraphs34X, Slider, 16)                     \
    X(LevelBarGraphs34Y, Slider, 17)                     \
    X(PhaseBarGraphs12X, Slider, 18)                     \
    X(PhaseBarGraphs12Y, Slider, 19)                     \
    X(PhaseBarGraphs34X, Slider, 20)                     \
    X(PhaseBarGraphs34Y, Slider, 21)                     \
    /* Window settings. */                               \
    X(StatusWindowModeNormal, Option, 22)                \
    X(StatusWindowModeFault, Option, 23)                 \
    X(ProgramRatingWindowSizeNormal, Option, 24)         \
    X(ProgramRatingWindowSizeBig, Option, 25)            \
    X(VitcWindowSizeNormal, Option, 26)                  \
    X(VitcWindowSizeBig, Option, 27)                     \
    X(SourceIdWindowSizeNormal, Option, 28)              \
    X(SourceIdWindowSizeBig, Option, 29)                 \
    X(StatusWindowEnable, Combo, 9)                      \
    X(VitcWindowEnable, Combo, 10)                       \
    X(ProgramRatingWindowEnable, Combo, 11)              \
    X(SourceIdWindowEnable, Combo, 12)                   \
    X(XdsWindowEnable, Combo, 13)                        \
    X(ClosedCaptionsWindowEnable, Combo, 16)             \
    X(ClearPeakInput12, Combo, 28)                       \
    X(ClearPeakInput34, Combo, 29)                       \
    X(ClearFault1Input, Combo, 30)                       \
    X(ClearFault2Input, Combo, 31)                       \
    X(XdsWindowX, Slider, 26)                            \
    X(XdsWindowY, Slider, 27)                            \
    X(StatusWindowX, Slider, 28)                         \
    X(StatusWindowY, Slider, 29)                         \
    X(ProgramRatingWindowX, Slider, 30)                  \
    X(ProgramRatingWindowY, Slider, 31)                  \
    X(SourceIdWindowX, Slider, 32)                       \
    X(SourceIdWindowY, Slider, 33)                       \
    X(VitcWindowX, Slider, 34)                           \
    /* GPO. */                                           \
    X(Gpo1ActiveStateHigh, Option, 56)                   \
    X(Gpo1ActiveStateLow, Option, 57)                    \
    X(Gpo1Trigger, Combo, 22)                            \
    X(FrameStatusTrigger, Combo, 23)                     \
    /* Fault conditions. */                              \
    X(Fault1ModeDisable, Option, 42)                     \
    X(Fault1ModeEnable, Option, 43)                      \
    X(Fault2ModeEnable, Option, 44)                      \
    X(Fault2ModeDisable, Option, 45)                     \
    X(Fault1LogicOr, Option, 68)                         \
    X(Fault1LogicAnd, Option, 69)                        \
    X(Fault2LogicAnd, Option, 70)                        \
    X(Fault2LogicOr, Option, 71)                         \
    X(Fault1ActivePictureEdhErrors, Check, 0)            \
    X(Fault1FullFieldEdhErrors, Check, 2)                \
    X(Fault1AudioFormatErrors, Check, 3)                 \
    X(Fault1PhaseReversal12, Check, 4)                   \
    X(Fault1PhaseReversal34, Check, 5)                   \
    X(Fault1OverLevel12, Check, 6)                       \
    X(Fault1OverLevel34, Check, 7)                       \
    X(Fault1Silence12, Check, 8)                         \
    X(Fault1Silence34, Check, 9)                         \
    X(Fault1Mono12, Check, 10)                           \
    X(Fault1Mono34, Check, 11)                           \
    X(Fault1LossOfVitc, Check, 12)                       \
    X(Fault1LossOfSourceId, Check, 13)                   \
    X(Fault1LossOfProgramRating, Check, 14)              \
    X(Fault1LossOfClosedCaptioning, Check, 15)           \
    X(Fault1Gpi1Closed, Check, 16)                       \
    X(Fault1Gpi2Closed, Check, 17)                       \
    X(Fault1PictureFreeze, Check, 18)                    \
    X(Fault1PictureBlack, Check, 19)                     \
    X(Fault1VideoInvalid, Check, 20)                     \
    X(Fault2VideoInvalid, Check, 21)                     \
    X(Fault2PictureBlack, Check, 22)                     \
    X(Fault2PictureFreeze, Check, 23)                    \
    X(Fault2Gpi2Closed, Check, 24)                       \
    X(Fault2Gpi1Closed, Check, 25)                       \
    X(Fault2LossOfClosedCaptioning, Check, 26)           \
    X(Fault2LossOfProgramRating, Check, 27)              \
    X(Fault2LossOfSourceId, Check, 28)                   \
    X(Fault2LossOfVitc, Check, 29)                       \
    X(Fault2Mono34, Check, 30)                           \
    X(Fault2Mono12, Check, 31)                           \
    X(Fault2Silence34, Check, 32)                        \
    X(Fault2Silence12, Check, 33)                        \
    X(Fault2OverLevel34, Check, 34)                      \
    X(Fault2OverLevel12, Check, 35)                      \
    X(Fault2PhaseReversal34, Check, 36)                  \
    X(Fault2PhaseReversal12, Check, 37)                  \
    X(Fault2AudioFormatErrors, Check, 38)                \
    X(Fault2FullFieldEdhErrors, Check, 39)               \
    X(Fault2ActivePictureEdhErrors, Check, 41)           \
    /* Fault windows. */                                 \
    X(Fault1WindowSizeBig, Option, 32)                   \
    X(Fault1WindowSizeNormal, Option, 33)                \
    X(Fault1WindowBlinkDisable, Option, 34)              \
    X(Fault1WindowBlinkEnable, Option, 35)               \
    X(Fault2WindowSizeNormal, Option, 36)                \
    X(Fault2WindowSizeBig, Option, 37)                   \
    X(Fault2WindowBlinkEnable, Option, 38)               \
    X(Fault2WindowBlinkDisable, Option, 39)              \
    X(Fault1WindowX, Slider, 22)                         \
    X(Fault1WindowY, Slider, 23)                         \
    X(Fault2WindowX, Slider, 24)                         \
    X(Fault2WindowY, Slider, 25)                         \
    /* Utilities. */                                     \
    X(FaultLogDisable, Option, 60)                       \
    X(FaultLogEnable, Option, 61)                        \
    X(FaultLogEventStampFreeRun, Option, 62)             \
    X(FaultLogEventStampVitc, Option, 63)                \
    /* The captions, value labels and frames around the settings, page by page. */ \
    /* Audio. */                                         \
    X(AudioSourceLabel, Label, 0)                        \
    X(Channels12Frame, Frame, 0)                         \
    X(SwapChannels12Label, Label, 1)                     \
    X(SwapChannels12Group, Frame, 17)                    \
    X(OutputModeChannels12Label, Label, 2)               \
    X(OutputModeChannels12Group, Frame, 18)              \
    X(PeakOutputLevel12Label, Label, 3)                  \
    X(PeakOutputLevel12Value, Label, 63)                 \
    X(Channels34Frame, Frame, 1)                         \
    X(SwapChannels34Label, Label, 4)                     \
    X(SwapChannels34Group, Frame, 19)                    \
    X(OutputModeChannels34Label, Label, 5)               \
    X(OutputModeChannels34Group, Frame, 20)              \
    X(PeakOutputLevel34Label, Label, 6)                  \
    X(PeakOutputLevel34Value, Label, 64)                 \
    X(FineAdjustFrame, Frame, 2)                         \
    X(FineAdjustLevel1Label, Label, 7)                   \
    X(FineAdjustLevel1Value, Label, 65)                  \
    X(FineAdjustLevel2Label, Label, 8)                   \
    X(FineAdjustLevel2Value, Label, 66)                  \
    X(FineAdjustLevel3Label, Label, 9)                   \
    X(FineAdjustLevel3Value, Label, 67)                  \
    X(FineAdjustLevel4Label, Label, 10)                  \
    X(FineAdjustLevel4Value, Label, 68)                  \
    /* Video and SID. */                                 \
    X(VitcLine525Label, Label, 162)                      \
    X(VitcLine525Value, Label, 164)                      \
    X(VitcLine625Label, Label, 163)                      \
    X(VitcLine625Value, Label, 165)                      \
    X(PesaLine525Label, Label, 169)                      \
    X(PesaLine525Value, Label, 167)                      \
    X(PesaLine625Label, Label, 168)                      \
    X(PesaLine625Value, Label, 166)                      \
    X(DefaultSidModeLabel, Label, 170)                   \
    X(DefaultSidModeGroup, Frame, 52)                    \
    X(DefaultSidMessageLabel, Label, 171)                \
    X(DefaultSidMessageLengthNote, Label, 186)           \
    /* Bar graph settings. */                            \
    X(BarGraphGeneralFrame, Frame, 3)                    \
    X(LevelBarGraphSizeLabel, Label, 11)                 \
    X(LevelBarGraphSizeGroup, Frame, 21)                 \
    X(BarGraphBarsOpacityLabel, Label, 12)               \
    X(BarGraphBarsOpacityValue, Label, 69)               \
    X(BarGraphBackgroundOpacityLabel, Label, 13)         \
    X(BarGraphBackgroundOpacityValue, Label, 70)         \
    /* Bar graph positions. */                           \
    X(LevelBarGraphs12Frame, Frame, 6)                   \
    X(LevelBarGraphs12XLabel, Label, 36)                 \
    X(LevelBarGraphs12XValue, Label, 79)                 \
    X(LevelBarGraphs12YLabel, Label, 37)                 \
    X(LevelBarGraphs12YValue, Label, 80)                 \
    X(LevelBarGraphs12EnableLabel, Label, 188)           \
    X(LevelBarGraphs34Frame, Frame, 7)                   \
    X(LevelBarGraphs34XLabel, Label, 38)                 \
    X(LevelBarGraphs34XValue, Label, 81)                 \
    X(LevelBarGraphs34YLabel, Label, 39)                 \
    X(LevelBarGraphs34YValue, Label, 82)                 \
    X(LevelBarGraphs34EnableLabel, Label, 189)           \
    X(PhaseBarGraphs12Frame, Frame, 8)                   \
    X(PhaseBarGraphs12XLabel, Label, 40)                 \
    X(PhaseBarGraphs12XValue, Label, 83)                 \
    X(PhaseBarGraphs12YLabel, Label, 41)                 \
    X(PhaseBarGraphs12YValue, Label, 84)                 \
    X(PhaseBarGraphs12EnableLabel, Label, 190)           \
    X(PhaseBarGraphs34Frame, Frame, 9)                   \
    X(PhaseBarGraphs34XLabel, Label, 42)                 \
    X(PhaseBarGraphs34XValue, Label, 85)                 \
    X(PhaseBarGraphs34YLabel, Label, 43)                 \
    X(PhaseBarGraphs34YValue, Label, 86)                 \
    X(PhaseBarGraphs34EnableLabel, Label, 191)           \
    /* Window settings. */                               \
    X(OtherWindowsFrame, Frame, 33)                      \
    X(ClosedCaptionsWindowEnableLabel, Label, 111)       \
    X(ClosedCaptionsWindowEnableNote, Label, 192)        \
    X(ClearPeakInput12Label, Label, 198)                 \
    X(ClearPeakInput34Label, Label, 199)                 \
    X(ClearFault1InputLabel, Label, 200)                 \
    X(ClearFault2InputLabel, Label, 201)                 \
    X(XdsWindowXLabel, Label, 48)                        \
    X(XdsWindowXValue, Label, 91)                        \
    X(XdsWindowYLabel, Label, 49)                        \
    X(XdsWindowYValue, Label, 92)                        \
    X(XdsWindowEnableLabel, Label, 50)                   \
    X(StatusWindowXLabel, Label, 51)                     \
    X(StatusWindowXValue, Label, 93)                     \
    X(StatusWindowYLabel, Label, 52)                     \
    X(StatusWindowYValue, Label, 94)                     \
    X(StatusWindowEnableLabel, Label, 53)                \
    X(StatusWindowModeGroup, Frame, 28)                  \
    X(StatusWindowModeLabel, Label, 54)                  \
    X(VitcWindowXLabel, Label, 55)                       \
    X(VitcWindowXValue, Label, 99)                       \
    X(VitcWindowYLabel, Label, 56)                       \
    X(VitcWindowYValue, Label, 100)                      \
    X(VitcWindowEnableLabel, Label, 101)                 \
    X(VitcWindowSizeGroup, Frame, 30)                    \
    X(VitcWindowSizeLabel, Label, 102)                   \
    X(ProgramRatingWindowXLabel, Label, 57)              \
    X(ProgramRatingWindowXValue, Label, 95)              \
    X(ProgramRatingWindowYLabel, Label, 58)              \
    X(ProgramRatingWindowYValue, Label, 96)              \
    X(ProgramRatingWindowEnableLabel, Label, 59)         \
    X(ProgramRatingWindowSizeGroup, Frame, 29)           \
    X(ProgramRatingWindowSizeLabel, Label, 60)           \
    X(SourceIdWindowXLabel, Label, 61)                   \
    X(SourceIdWindowXValue, Label, 97)                   \
    X(SourceIdWindowYLabel, Label, 62)                   \
    X(SourceIdWindowYValue, Label, 98)                   \
    X(SourceIdWindowEnableLabel, Label, 103)             \
    X(SourceIdWindowSizeGroup, Frame, 31)                \
    X(SourceIdWindowSizeLabel, Label, 104)               \
    /* GPO. */                                           \
    X(GpoSettingsFrame, Frame, 53)                       \
    X(Gpo1ActiveStateLabel, Label, 172)                  \
    X(Gpo1ActiveStateGroup, Frame, 54)                   \
    X(Gpo1TriggerLabel, Label, 173)                      \
    X(FrameStatusTriggerLabel, Label, 174)               \
    /* Fault settings. */                                \
    X(VideoInvalidDurationLabel, Label, 181)             \
    X(VideoInvalidDurationValue, Label, 182)             \
    /* Fault windows. */                                 \
    X(Fault1WindowXLabel, Label, 46)                     \
    X(Fault1WindowXValue, Label, 87)                     \
    X(Fault1WindowYLabel, Label, 47)                     \
    X(Fault1WindowYValue, Label, 88)                     \
    X(Fault1WindowSizeGroup, Frame, 36)                  \
    X(Fault1WindowSizeLabel, Label, 118)                 \
    X(Fault1WindowBlinkGroup, Frame, 37)                 \
    X(Fault1WindowBlinkLabel, Label, 119)                \
    X(Fault2WindowXLabel, Label, 44)                     \
    X(Fault2WindowXValue, Label, 89)                     \
    X(Fault2WindowYLabel, Label, 45)                     \
    X(Fault2WindowYValue, Label, 90)                     \
    X(Fault2WindowSizeGroup, Frame, 38)                  \
    X(Fault2WindowSizeLabel, Label, 120)                 \
    X(Fault2WindowBlinkGroup, Frame, 39)                 \
    X(Fault2WindowBlinkLabel, Label, 121)                \
    /* Utilities. */                                     \
    X(StatusLogLabel, Label, 177)                        \
    X(StatusLogGroup, Frame, 56)                         \
    X(StatusLogPollRateLabel, Label, 176)                \
    X(StatusLogPollRateValue, Label, 175)                \
    X(FaultLogLabel, Label, 179)                         \
    X(FaultLogGroup, Frame, 58)                          \
    X(FaultLogEventStampLabel, Label, 178)               \
    X(FaultLogEventStampGroup, Frame, 61)

/// The named controls as constants: `names::VideoInvalidDuration` is a ControlId, and
/// `names::VideoInvalidDuration.index` its index where a table holds indexes only.
namespace names {
// Turns one row into a namespace-scope constant: X(Headroom12, Slider, 8) becomes inline constexpr
// ControlId Headroom12{Kind::Slider, 8}. The kind argument is pasted after Kind::, so a row whose
// kind is not one of the eight enumerators fails to compile. Because the variable is inline, every
// translation unit that includes the header shares one definition of each constant rather than
// each getting its own copy.
#define PANELSMITH_CONTROL_CONSTANT(name, kind, index) inline constexpr ControlId name{Kind::kind, index};
// Expands the whole list here, one constant per row. Two rows with the same name would define the
// same variable twice in namespace names and stop the build, so every name is unique. This
// expansion does not reject two rows that give the same (kind, index) different names; for such a
// pair, nameOf would return the earlier row's name.
PANELSMITH_CONTROL_NAMES(PANELSMITH_CONTROL_CONSTANT)
#undef PANELSMITH_CONTROL_CONSTANT
}  // namespace names

/// The pages of the tab control by name, in page order, for the code and the scripts
/// that open one.
#define PANELSMITH_PAGE_NAMES(X) \
    X(Audio)                     \
    X(VideoAndSid)               \
    X(BarGraphSettings)          \
    X(BarGraphPositions)         \
    X(WindowSettings)            \
    X(Gpo)                       \
    X(FaultConditions)           \
    X(FaultSettings)             \
    X(FaultWindows)              \
    X(Utilities)

/// `pages::FaultSettings` is the page's number.
namespace pages {
// Emits each page name followed by a comma, so the enumerators take 0, 1, 2 and onward in list
// order: Audio is 0, Gpo is 5, FaultSettings is 7 and Utilities is 9. The trailing comma after the
// last name is allowed in an enum. Reordering the list renumbers every page, and because
// kPageNames is built from the same list, the name at each position moves with it.
#define PANELSMITH_PAGE_CONSTANT(name) name,
// An unnamed, unscoped enum with int as its underlying type, so pages::FaultSettings converts to
// the int 7 without a cast and can be compared with, or passed as, a plain page number. Its
// enumerators live directly in namespace pages, which keeps them out of the enclosing namespace
// and apart from the control constants.
enum : int { PANELSMITH_PAGE_NAMES(PANELSMITH_PAGE_CONSTANT) };
#undef PANELSMITH_PAGE_CONSTANT
}  // namespace pages

/// Every page's name, in page order.
inline constexpr auto kPageNames = std::to_array<std::string_view>({
#define PANELSMITH_PAGE_ROW(name) #name,
    PANELSMITH_PAGE_NAMES(PANELSMITH_PAGE_ROW)
#undef PANELSMITH_PAGE_ROW
});

/// A name and the control it stands for.
struct NamedControl {
    // The row's name as the preprocessor stringified it from the list, for example "Headroom12"
    // for X(Headroom12, Slider, 8). It views a string literal, which lives for the whole run, so
    // views returned by nameOf stay valid after the call and may be stored. Comparisons against it
    // are exact and case-sensitive.
    std::string_view name;
    // The same value as that row's names:: constant, copied in when the array is built. So
    // kControlNames[i].id == names::Headroom12 holds for the Headroom12 row, and a table holding
    // either form agrees with the other.
    ControlId id;
};

/// How many controls are named (the array's size is spelled out: deducing it from
/// hundreds of rows goes past what some compilers allow).
#define PANELSMITH_CONTROL_COUNT(name, kind, index) +1
// Expands each row to +1, so the expression reads 0 +1 +1 and so on, with one term per row, and
// equals the number of rows. The array below is filled from the same list, so its initializer
// count always equals this size; a row added to the list raises both together.
inline constexpr std::size_t kNamedControlCount = 0 PANELSMITH_CONTROL_NAMES(PANELSMITH_CONTROL_COUNT);
#undef PANELSMITH_CONTROL_COUNT

/// Every named control, in the order declared.
inline constexpr std::array<NamedControl, kNamedControlCount> kControlNames = {{
#define PANELSMITH_CONTROL_ROW(name, kind, index) NamedControl{#name, names::name},
    PANELSMITH_CONTROL_NAMES(PANELSMITH_CONTROL_ROW)
#undef PANELSMITH_CONTROL_ROW
}};

/// The control called `name`; nothing for a name no control has.
constexpr std::optional<ControlId> controlNamed(std::string_view name) {
    // Scans kControlNames from the first row to the last, comparing whole names exactly, and stops
    // at the first match. "headroom12" and "Headroom12 " therefore find nothing. The names are
    // unique, so at most one row can match and the result never depends on declared order. The
    // cost grows with the number of rows. Because the function is constexpr, a call with a literal
    // argument can be evaluated by the compiler. A misspelled name then yields an empty optional
    // rather than a build error unless the caller checks it.
    for (const NamedControl& named : kControlNames)
        if (named.name == name) return named.id;
    // Reached only when no row's name equals `name` exactly. Callers must test the optional before
    // using it, since dereferencing an empty one is undefined behaviour.
    return std::nullopt;
}

/// The page called `name`; nothing for a name no page has.
constexpr std::optional<int> pageNamed(std::string_view name) {
    // Walks kPageNames by position; std::to_array deduced its size as ten from the page list.
    // Returns the position of the first exact match, converted to int. The enum in namespace pages
    // was built from the same list in the same order, so the result equals that page's constant:
    // pageNamed("Gpo") returns 5, the value of pages::Gpo, and pageNamed("FaultSettings") returns
    // 7. The loop uses std::size_t to match the array's size type, and ten positions fit in an int
    // without loss.
    for (std::size_t page = 0; page < kPageNames.size(); ++page)
        if (kPageNames[page] == name) return static_cast<int>(page);
    // Nothing for a name that matches no page exactly, including differently cased spellings such
    // as "audio". The Audio page's 0 is a real result, so callers must test whether the optional
    // holds a value rather than treat 0 as a miss.
    return std::nullopt;
}

/// The name of control (`kind`, `index`); empty for a control without one.
constexpr std::string_view nameOf(Kind kind, int index) {
    // The reverse of controlNamed. It builds ControlId{kind, index}, compares it with each row's
    // id in declared order, and returns the first matching row's name. nameOf(Kind::Slider, 8)
    // returns "Headroom12", while nameOf(Kind::Slider, 99) matches no row and falls through. Both
    // fields must match, so nameOf(Kind::Combo, 8) returns "PhaseScalePosition34", not the
    // slider's name. The returned view points at a string literal and needs no owner.
    for (const NamedControl& named : kControlNames)
        if (named.id == ControlId{kind, index}) return named.name;
    // An empty view marks a control with no name, and controlName relies on that emptiness to
    // switch to its array-and-index form. This works only because no row carries an empty name,
    // which the list's stringified identifiers never produce.
    return {};
}

/// The name of a control as the program's messages and tests write it: its name in
/// the table above ("Headroom12"), or for an index the catalogue does not hold, the
/// array's name and the index ("sldSlider(99)").
std::string controlName(Kind kind, int index);

}  // namespace panelsmith::window
