#pragma once

// The names the operator knows the settings of a setup image by: the caption of the
// setting's row and the frame that holds it, as the window shows them. A refusal box
// names a setting this way, never by its field name. The formats give one setting the
// same field name, so one row serves every format; on the dual-input card the input
// whose block holds the field goes before the name.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/texts.h"
#include "setup/card_type.h"
#include "setup/image_result.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

/// One setting as the window shows it. A colour button stands for two fields, its
/// colour code and its custom colour; a loss-of-audio condition for three, one per bit.
struct SettingName {
    std::string_view field;    ///< its field name in the formats' tables
    std::string_view caption;  ///< the caption of its row (a check box's own caption)
    std::string_view frame;    ///< the caption of the frame it stands in, or of its page
    /// The dual-input layout's captions where they differ; empty where they do not.
    std::string_view dualInputCaption = {};
    std::string_view dualInputFrame = {};

    constexpr std::string_view captionFor(setup::CardType cardType) const {
        return cardType == setup::CardType::DualInput && !dualInputCaption.empty() ? dualInputCaption : caption;
    }
    constexpr std::string_view frameFor(setup::CardType cardType) const {
        return cardType == setup::CardType::DualInput && !dualInputFrame.empty() ? dualInputFrame : frame;
    }
};

/// Every field of every format, by field name: the single-input formats' fields in
/// format-11 order, then the dual-input card's own.
inline constexpr std::array kSettingNames = {
    SettingName{"AudioSource", "Audio source", "Audio"},
    SettingName{"SwapChannels12", "Swap channels", "Channels 1 and 2"},
    SettingName{"SwapChannels34", "Swap channels", "Channels 3 and 4"},
    SettingName{"OutputModeChannels12", "Output mode", "Channels 1 and 2"},
    SettingName{"OutputModeChannels34", "Output mode", "Channels 3 and 4"},
    SettingName{"PeakOutputLevel12", "Peak output", "Channels 1 and 2"},
    SettingName{"PeakOutputLevel34", "Peak output", "Channels 3 and 4"},
    SettingName{"FineAdjustLevel1", "Channel 1", "Fine Adjust Output Levels"},
    SettingName{"FineAdjustLevel2", "Channel 2", "Fine Adjust Output Levels"},
    SettingName{"FineAdjustLevel3", "Channel 3", "Fine Adjust Output Levels"},
    SettingName{"FineAdjustLevel4", "Channel 4", "Fine Adjust Output Levels"},
    SettingName{"VideoStandard", "Video standard", "Video Settings"},
    SettingName{"NtscSetupPedestal", "NTSC setup pedestal", "Video Settings"},
    SettingName{"CompositeDisplayMode", "Composite display mode", "Video Settings"},
    SettingName{"LossOfVideoMode", "Loss of video", "Video Settings"},
    SettingName{"DefaultSidMode", "Default SID mode", "SID Settings"},
    SettingName{"VitcLine525", "525 line video", "VITC Line Number"},
    SettingName{"VitcLine625", "625 line video", "VITC Line Number"},
    SettingName{"PesaLine525", "525 line video", "PESA Line Number"},
    SettingName{"PesaLine625", "625 line video", "PESA Line Number"},
    SettingName{"SourceIdWindowX", "Horizontal", "Source ID Window"},
    SettingName{"SourceIdWindowY", "Vertical", "Source ID Window"},
    SettingName{"VitcWindowX", "Horizontal", "VITC Time Code Window"},
    SettingName{"VitcWindowY", "Vertical", "VITC Time Code Window"},
    SettingName{"StatusWindowX", "Horizontal", "Status Window"},
    SettingName{"StatusWindowY", "Vertical", "Status Window"},
    SettingName{"ProgramRatingWindowX", "Horizontal", "Program Rating Window"},
    SettingName{"ProgramRatingWindowY", "Vertical", "Program Rating Window"},
    SettingName{"LevelBarGraphs12X", "Horizontal", "Level Bar Graphs 1 and 2"},
    SettingName{"LevelBarGraphs12Y", "Vertical", "Level Bar Graphs 1 and 2"},
    SettingName{"LevelBarGraphs34X", "Horizontal", "Level Bar Graphs 3 and 4"},
    SettingName{"LevelBarGraphs34Y", "Vertical", "Level Bar Graphs 3 and 4"},
    SettingName{"PhaseBarGraphs12X", "Horizontal", "Phase Bar Graphs 1 and 2"},
    SettingName{"PhaseBarGraphs12Y", "Vertical", "Phase Bar Graphs 1 and 2"},
    SettingName{"PhaseBarGraphs34X", "Horizontal", "Phase Bar Graphs 3 and 4"},
    SettingName{"PhaseBarGraphs34Y", "Vertical", "Phase Bar Graphs 3 and 4"},
    SettingName{"Fault1WindowX", "Horizontal", "Fault 1 Message Window"},
    SettingName{"Fault1WindowY", "Vertical", "Fault 1 Message Window"},
    SettingName{"Fault2WindowX", "Horizontal", "Fault 2 Message Window"},
    SettingName{"Fault2WindowY", "Vertical", "Fault 2 Message Window"},
    SettingName{"LevelBarGraphMode12", "Level bar graph mode", "Bar Graphs 1 and 2"},
    SettingName{"LevelBarGraphMode34", "Level bar graph mode", "Bar Graphs 3 and 4"},
    SettingName{"LevelBarGraphType12", "Level bar graph type", "Bar Graphs 1 and 2"},
    SettingName{"LevelBarGraphType34", "Level bar graph type", "Bar Graphs 3 and 4"},
    SettingName{"LevelBarGraphSize", "Level bar graph size", "General"},
    SettingName{"PpmMode12", "PPM mode", "Bar Graphs 1 and 2"},
    SettingName{"PpmMode34", "PPM mode", "Bar Graphs 3 and 4"},
    SettingName{"VuRange12", "VU range", "Bar Graphs 1 and 2"},
    SettingName{"VuRange34", "VU range", "Bar Graphs 3 and 4"},
    SettingName{"LevelScalePosition12", "Level bar graph scale position", "Bar Graphs 1 and 2"},
    SettingName{"LevelScalePosition34", "Level bar graph scale position", "Bar Graphs 3 and 4"},
    SettingName{"PhaseBarGraphType12", "Phase bar graph type", "Bar Graphs 1 and 2"},
    SettingName{"PhaseBarGraphType34", "Phase bar graph type", "Bar Graphs 3 and 4"},
    SettingName{"PhaseScalePosition12", "Phase bar graph scale position", "Bar Graphs 1 and 2"},
    SettingName{"PhaseScalePosition34", "Phase bar graph scale position", "Bar Graphs 3 and 4"},
    SettingName{"Headroom12", "Headroom", "Bar Graphs 1 and 2"},
    SettingName{"Headroom34", "Headroom", "Bar Graphs 3 and 4"},
    SettingName{"ErrorRegionLevel12", "Error region", "Bar Graphs 1 and 2"},
    SettingName{"WarningRegionLevel12", "Warning region", "Bar Graphs 1 and 2"},
    SettingName{"ErrorRegionLevel34", "Error region", "Bar Graphs 3 and 4"},
    SettingName{"WarningRegionLevel34", "Warning region", "Bar Graphs 3 and 4"},
    SettingName{"OkRegionColourCode12", "OK region colour", "Bar Graphs 1 and 2"},
    SettingName{"OkRegionColourCode34", "OK region colour", "Bar Graphs 3 and 4"},
    SettingName{"WarningRegionColourCode12", "Warning region colour", "Bar Graphs 1 and 2"},
    SettingName{"WarningRegionColourCode34", "Warning region colour", "Bar Graphs 3 and 4"},
    SettingName{"ErrorRegionColourCode12", "Error region colour", "Bar Graphs 1 and 2"},
    SettingName{"ErrorRegionColourCode34", "Error region colour", "Bar Graphs 3 and 4"},
    SettingName{"OkRegionColour12", "OK region custom colour", "Bar Graphs 1 and 2"},
    SettingName{"WarningRegionColour12", "Warning region custom colour", "Bar Graphs 1 and 2"},
    SettingName{"ErrorRegionColour12", "Error region custom colour", "Bar Graphs 1 and 2"},
    SettingName{"OkRegionColour34", "OK region custom colour", "Bar Graphs 3 and 4"},
    SettingName{"WarningRegionColour34", "Warning region custom colour", "Bar Graphs 3 and 4"},
    SettingName{"ErrorRegionColour34", "Error region custom colour", "Bar Graphs 3 and 4"},
    SettingName{"TextWindowBackgroundOpacity", "Background opacity", "All Text Windows"},
    SettingName{"TextWindowTextOpacity", "Text opacity", "All Text Windows"},
    SettingName{"FaultWindowBackgroundOpacity", "Background opacity", "Faults 1 and 2 Message Windows"},
    SettingName{"FaultWindowTextOpacity", "Text opacity", "Faults 1 and 2 Message Windows"},
    SettingName{"BarGraphBackgroundOpacity", "Background opacity", "General"},
    SettingName{"BarGraphBarsOpacity", "Bars opacity", "General"},
    SettingName{"TextWindowTextType", "Text type", "All Text Windows"},
    SettingName{"TextWindowBackgroundColour", "Background colour", "All Text Windows"},
    SettingName{"FaultWindowTextType", "Text type", "Faults 1 and 2 Message Windows"},
    SettingName{"FaultWindowBackgroundColour", "Background colour", "Faults 1 and 2 Message Windows"},
    SettingName{"LevelBarGraphs12Enable", "Enable", "Level Bar Graphs 1 and 2"},
    SettingName{"LevelBarGraphs34Enable", "Enable", "Level Bar Graphs 3 and 4"},
    SettingName{"PhaseBarGraphs12Enable", "Enable", "Phase Bar Graphs 1 and 2"},
    SettingName{"PhaseBarGraphs34Enable", "Enable", "Phase Bar Graphs 3 and 4"},
    SettingName{"StatusWindowEnable", "Enable", "Status Window"},
    SettingName{"VitcWindowEnable", "Enable", "VITC Time Code Window"},
    SettingName{"ProgramRatingWindowEnable", "Enable", "Program Rating Window"},
    SettingName{"ClosedCaptionsWindowEnable", "Closed captions window enable", "Other"},
    SettingName{"SourceIdWindowEnable", "Enable", "Source ID Window"},
    SettingName{"Fault1Mode", "Fault mode", "Fault 1 Conditions"},
    SettingName{"Fault2Mode", "Fault mode", "Fault 2 Conditions"},
    SettingName{"ClearPeakInput12", "Ch 1 and 2 clear peak state", "Other"},
    SettingName{"ClearPeakInput34", "Ch 3 and 4 clear peak state", "Other"},
    SettingName{"ClearFault1Input", "Clear fault 1 state", "Other"},
    SettingName{"ClearFault2Input", "Clear fault 2 state", "Other"},
    SettingName{"Fault1VideoInvalid", "Video invalid", "Fault 1 Conditions"},
    SettingName{"Fault1LossOfAudio12And34", "Loss of audio (Channels 1,2 and 3,4)", "Fault 1 Conditions"},
    SettingName{"Fault1LossOfVitc", "Loss of VITC", "Fault 1 Conditions"},
    SettingName{"Fault1LossOfSourceId", "Loss of source ID", "Fault 1 Conditions"},
    SettingName{"Fault1LossOfClosedCaptioning", "Loss of closed captioning", "Fault 1 Conditions"},
    SettingName{"Fault1ActivePictureEdhErrors", "Active picture EDH errors", "Fault 1 Conditions"},
    SettingName{"Fault1FullFieldEdhErrors", "Full field EDH errors", "Fault 1 Conditions"},
    SettingName{"Fault1AudioFormatErrors", "Audio format errors", "Fault 1 Conditions"},
    SettingName{"Fault1PhaseReversal12", "Phase reversal, audio 1 and 2", "Fault 1 Conditions"},
    SettingName{"Fault1PhaseReversal34", "Phase reversal, audio 3 and 4", "Fault 1 Conditions"},
    SettingName{"Fault1OverLevel12", "Over level, audio 1 and 2", "Fault 1 Conditions"},
    SettingName{"Fault1OverLevel34", "Over level, audio 3 and 4", "Fault 1 Conditions"},
    SettingName{"Fault1Silence12", "Silence, audio 1 and 2", "Fault 1 Conditions"},
    SettingName{"Fault1Silence34", "Silence, audio 3 and 4", "Fault 1 Conditions"},
    SettingName{"Fault1Mono12", "Mono, audio 1 and 2", "Fault 1 Conditions"},
    SettingName{"Fault1Mono34", "Mono, audio 3 and 4", "Fault 1 Conditions"},
    SettingName{"Fault1LossOfProgramRating", "Loss of program rating", "Fault 1 Conditions"},
    SettingName{"Fault1Gpi1Closed", "GPI1 closed to ground", "Fault 1 Conditions"},
    SettingName{"Fault1Gpi2Closed", "GPI2 closed to ground", "Fault 1 Conditions"},
    SettingName{"Fault1PictureFreeze", "Picture freeze", "Fault 1 Conditions"},
    SettingName{"Fault1PictureBlack", "Picture black", "Fault 1 Conditions"},
    SettingName{"Fault1LossOfAudio12", "Loss of audio (Channels 1,2)", "Fault 1 Conditions"},
    SettingName{"Fault1LossOfAudio34", "Loss of audio (Channels 3,4)", "Fault 1 Conditions"},
    SettingName{"Fault2VideoInvalid", "Video invalid", "Fault 2 Conditions"},
    SettingName{"Fault2LossOfAudio12And34", "Loss of audio (Channels 1,2 and 3,4)", "Fault 2 Conditions"},
    SettingName{"Fault2LossOfVitc", "Loss of VITC", "Fault 2 Conditions"},
    SettingName{"Fault2LossOfSourceId", "Loss of source ID", "Fault 2 Conditions"},
    SettingName{"Fault2LossOfClosedCaptioning", "Loss of closed captioning", "Fault 2 Conditions"},
    SettingName{"Fault2ActivePictureEdhErrors", "Active picture EDH errors", "Fault 2 Conditions"},
    SettingName{"Fault2FullFieldEdhErrors", "Full field EDH errors", "Fault 2 Conditions"},
    SettingName{"Fault2AudioFormatErrors", "Audio format errors", "Fault 2 Conditions"},
    SettingName{"Fault2PhaseReversal12", "Phase reversal, audio 1 and 2", "Fault 2 Conditions"},
    SettingName{"Fault2PhaseReversal34", "Phase reversal, audio 3 and 4", "Fault 2 Conditions"},
    SettingName{"Fault2OverLevel12", "Over level, audio 1 and 2", "Fault 2 Conditions"},
    SettingName{"Fault2OverLevel34", "Over level, audio 3 and 4", "Fault 2 Conditions"},
    SettingName{"Fault2Silence12", "Silence, audio 1 and 2", "Fault 2 Conditions"},
    SettingName{"Fault2Silence34", "Silence, audio 3 and 4", "Fault 2 Conditions"},
    SettingName{"Fault2Mono12", "Mono, audio 1 and 2", "Fault 2 Conditions"},
    SettingName{"Fault2Mono34", "Mono, audio 3 and 4", "Fault 2 Conditions"},
    SettingName{"Fault2LossOfProgramRating", "Loss of program rating", "Fault 2 Conditions"},
    SettingName{"Fault2Gpi1Closed", "GPI1 closed to ground", "Fault 2 Conditions"},
    SettingName{"Fault2Gpi2Closed", "GPI2 closed to ground", "Fault 2 Conditions"},
    SettingName{"Fault2PictureFreeze", "Picture freeze", "Fault 2 Conditions"},
    SettingName{"Fault2PictureBlack", "Picture black", "Fault 2 Conditions"},
    SettingName{"Fault2LossOfAudio12", "Loss of audio (Channels 1,2)", "Fault 2 Conditions"},
    SettingName{"Fault2LossOfAudio34", "Loss of audio (Channels 3,4)", "Fault 2 Conditions"},
    SettingName{"Fault1Duration", "Fault duration", "Fault 1 Conditions"},
    SettingName{"Fault2Duration", "Fault duration", "Fault 2 Conditions"},
    SettingName{"Fault1Logic", "Fault logic", "Fault 1 Conditions"},
    SettingName{"Fault2Logic", "Fault logic", "Fault 2 Conditions"},
    SettingName{"EdhErrorDuration", "EDH error duration", "Fault Levels and Durations"},
    SettingName{"AudioOverLevel", "Audio over level", "Fault Levels and Durations"},
    SettingName{"AudioOverDuration", "Audio over duration", "Fault Levels and Durations"},
    SettingName{"AudioSilenceLevel", "Audio silence level", "Fault Levels and Durations"},
    SettingName{"AudioSilenceDuration", "Audio silence duration", "Fault Levels and Durations"},
    SettingName{"AudioPhaseReversalLevel", "Audio phase reversal level", "Fault Levels and Durations"},
    SettingName{"AudioPhaseReversalDuration", "Audio phase reversal duration", "Fault Levels and Durations"},
    SettingName{"AudioMonoThreshold", "Audio mono threshold level", "Fault Levels and Durations"},
    SettingName{"AudioMonoDuration", "Audio mono duration", "Fault Levels and Durations"},
    SettingName{"LossOfProgramRatingDuration", "Loss of program rating duration", "Fault Levels and Durations"},
    SettingName{"LossOfClosedCaptioningDuration", "Loss of closed captioning duration", "Fault Levels and Durations"},
    SettingName{"Fault1Message", "Fault message", "Fault 1 Conditions"},
    SettingName{"Fault2Message", "Fault message", "Fault 2 Conditions"},
    SettingName{"Gpo1ActiveState", "GPO1 active state", "GPO Settings"},
    SettingName{"Gpo1Trigger", "GPO1 trigger", "GPO Settings"},
    SettingName{"FrameStatusTrigger", "Frame status trigger", "GPO Settings"},
    SettingName{"FaultLogEventStamp", "Event stamp mode", "Fault Log", "", "Fault Log (Inputs A and B)"},
    SettingName{"FaultLogEnable", "Fault log", "Fault Log", "", "Fault Log (Inputs A and B)"},
    SettingName{"StatusLogEnable", "Status log", "Status Log", "", "Status Log (Inputs A and B)"},
    SettingName{"StatusWindowMode", "Mode", "Status Window"},
    SettingName{"StatusLogPollRate", "Poll rate", "Status Log", "", "Status Log (Inputs A and B)"},
    SettingName{"CardId", "Card ID", "Utilities", "Card ID (Input A)", ""},
    SettingName{"DefaultSidMessage", "Default SID message", "SID Settings"},
    SettingName{"PictureNoiseLevel", "Picture noise level", "Fault Levels and Durations"},
    SettingName{"PictureFreezeDuration", "Picture freeze duration", "Fault Levels and Durations"},
    SettingName{"PictureBlackDuration", "Picture black duration", "Fault Levels and Durations"},
    SettingName{"VitcWindowSize", "Size", "VITC Time Code Window"},
    SettingName{"SourceIdWindowSize", "Size", "Source ID Window"},
    SettingName{"ProgramRatingWindowSize", "Size", "Program Rating Window"},
    SettingName{"Fault1WindowSize", "Window size", "Fault 1 Message Window"},
    SettingName{"Fault2WindowSize", "Window size", "Fault 2 Message Window"},
    SettingName{"Fault1WindowBlink", "Blink", "Fault 1 Message Window"},
    SettingName{"Fault2WindowBlink", "Blink", "Fault 2 Message Window"},
    SettingName{"XdsWindowX", "Horizontal", "XDS Window"},
    SettingName{"XdsWindowY", "Vertical", "XDS Window"},
    SettingName{"XdsWindowEnable", "Enable", "XDS Window"},
    SettingName{"VideoInvalidDuration", "Video invalid duration", "Fault Levels and Durations"},
    SettingName{"LossOfAudioDuration", "Loss of audio duration", "Fault Levels and Durations"},
    SettingName{"NtscInputPedestal", "NTSC input pedestal", "Video Settings"},
    SettingName{"NtscOutputPedestal", "NTSC output pedestal", "Video Settings"},
    SettingName{"ReferenceLevel12", "Reference level", "Bar Graphs 1 and 2"},
    SettingName{"ReferenceLevel34", "Reference level", "Bar Graphs 3 and 4"},
    SettingName{"Fault1OverLevel1", "Over level, audio 1", "Fault 1 Conditions"},
    SettingName{"Fault1OverLevel2", "Over level, audio 2", "Fault 1 Conditions"},
    SettingName{"Fault1OverLevel3", "Over level, audio 3", "Fault 1 Conditions"},
    SettingName{"Fault1OverLevel4", "Over level, audio 4", "Fault 1 Conditions"},
    SettingName{"Fault1Silence1", "Silence, audio 1", "Fault 1 Conditions"},
    SettingName{"Fault1Silence2", "Silence, audio 2", "Fault 1 Conditions"},
    SettingName{"Fault1Silence3", "Silence, audio 3", "Fault 1 Conditions"},
    SettingName{"Fault1Silence4", "Silence, audio 4", "Fault 1 Conditions"},
    SettingName{"Fault2OverLevel1", "Over level, audio 1", "Fault 2 Conditions"},
    SettingName{"Fault2OverLevel2", "Over level, audio 2", "Fault 2 Conditions"},
    SettingName{"Fault2OverLevel3", "Over level, audio 3", "Fault 2 Conditions"},
    SettingName{"Fault2OverLevel4", "Over level, audio 4", "Fault 2 Conditions"},
    SettingName{"Fault2Silence1", "Silence, audio 1", "Fault 2 Conditions"},
    SettingName{"Fault2Silence2", "Silence, audio 2", "Fault 2 Conditions"},
    SettingName{"Fault2Silence3", "Silence, audio 3", "Fault 2 Conditions"},
    SettingName{"Fault2Silence4", "Silence, audio 4", "Fault 2 Conditions"},
    SettingName{"ActiveVideo", "Active Video", "Video Settings"},
    SettingName{"StatusWindowAudio4Status", "Audio channel 4 status", "Status Window"},
    SettingName{"StatusWindowAudio3Status", "Audio channel 3 status", "Status Window"},
    SettingName{"StatusWindowAudio2Status", "Audio channel 2 status", "Status Window"},
    SettingName{"StatusWindowAudio1Status", "Audio channel 1 status", "Status Window"},
    SettingName{"StatusWindowProgramRatingStatus", "Program rating status", "Status Window"},
    SettingName{"StatusWindowClosedCaptionsStatus", "Closed captions status", "Status Window"},
    SettingName{"StatusWindowVitcSidStatus", "VITC SID status", "Status Window"},
    SettingName{"StatusWindowVitcStatus", "VITC status", "Status Window"},
    SettingName{"StatusWindowPictureContentStatus", "Picture content status", "Status Window"},
    SettingName{"StatusWindowVideoStatus", "Video status", "Status Window"},
    SettingName{"StatusLogChannel", "Status log channels", "Status Log (Inputs A and B)"},
    SettingName{"CardIdInputB", "Card ID (Input B)", "Utilities"},
    SettingName{"VideoInputMode", "Video input mode", "Video Settings"},
};

static_assert(
    [] {
        for (std::size_t i = 0; i < kSettingNames.size(); ++i)
            for (std::size_t j = i + 1; j < kSettingNames.size(); ++j)
                if (kSettingNames[i].field == kSettingNames[j].field) return false;
        return true;
    }(),
    "one row per field");

/// The row of `field`; null for a field without one.
constexpr const SettingName* findSettingName(std::string_view field) {
    for (const SettingName& name : kSettingNames)
        if (name.field == field) return &name;
    return nullptr;
}

/// The setting a refusal is about, as the window shows it: "caption, frame", after
/// "Input A: " or "Input B: " for a field of an input's block. A field without a row
/// keeps its field name, so that the box still says something.
inline std::string settingName(const setup::Refusal& refusal) {
    std::string name;
    if (refusal.input == setup::InputBlock::A) name = "Input A: ";
    if (refusal.input == setup::InputBlock::B) name = "Input B: ";
    const SettingName* row = findSettingName(refusal.field);
    if (row == nullptr) return name + std::string(refusal.field);
    return name + std::string(row->captionFor(refusal.cardType)) + ", " + std::string(row->frameFor(refusal.cardType));
}

/// The refused value and the values that would have done, as the refused slider's value
/// label writes them in the refusal's card type (`tables` serves the frames table, and
/// is built if still empty); a text's length in characters; plain numbers where no
/// label stands beside the value (the format version).
text::RefusalValues refusalValues(const setup::Refusal& refusal, window::LookupTables& tables);

}  // namespace panelsmith::app
