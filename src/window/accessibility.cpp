#include "window/accessibility.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "window/control_names.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

constexpr ControlId label(int index) { return {Kind::Label, index}; }
constexpr ControlId frame(int index) { return {Kind::Frame, index}; }

// A row of the table: the control, the control whose caption names it and the words
// that follow.
constexpr SpokenName row(ControlId control, ControlId caption, std::string_view suffix = {}) {
    if (caption.kind != Kind::Label && caption.kind != Kind::Check) throw "a spoken name is read from a caption";
    return {control, caption, suffix};
}
constexpr SpokenName row(ControlId control, std::string_view suffix) { return {control, kNoCaption, suffix}; }

// The colour swatches speak for their region's colour, the sliders, lists and text
// boxes for their row; the slider beside a latch's options counts what its "#" option
// counts. An option pair's frame speaks for the row, its buttons each for their own
// choice. The input selector's buttons carry no caption at all, and the label beside
// them says only which input is shown.
constexpr std::array kSpokenNames = std::to_array<SpokenName>({
    // Option pairs.
    row(frame(17), label(1)),  // Swap channels
    row(frame(18), label(2)),  // Output mode
    row(frame(19), label(4)),  // Swap channels
    row(frame(20), label(5)),  // Output mode
    row(frame(21), label(11)),  // Level bar graph size
    row(names::LevelBarGraphMode12Group, names::LevelBarGraphMode12Label),
    row(names::VuRange12Group, names::VuRange12Label),
    row(names::PhaseBarGraphType12Group, names::PhaseBarGraphType12Label),
    row(names::LevelBarGraphMode34Group, names::LevelBarGraphMode34Label),
    row(names::VuRange34Group, names::VuRange34Label),
    row(names::PhaseBarGraphType34Group, names::PhaseBarGraphType34Label),
    row(frame(28), label(54)),  // Mode (status window)
    row(frame(29), label(60)),  // Size (program rating window)
    row(frame(30), label(102)),  // Size (VITC window)
    row(frame(31), label(104)),  // Size (source ID window)
    row(names::EdhErrorDurationGroup, names::EdhErrorDurationLabel),
    row(frame(36), label(118)),  // Window size (fault 1)
    row(frame(37), label(119)),  // Blink (fault 1)
    row(frame(38), label(120)),  // Window size (fault 2)
    row(frame(39), label(121)),  // Blink (fault 2)
    row(names::Fault1DurationGroup, names::Fault1DurationLabel),
    row(names::Fault1ModeGroup, names::Fault1ModeLabel),
    row(names::Fault2ModeGroup, names::Fault2ModeLabel),
    row(names::Fault2DurationGroup, names::Fault2DurationLabel),
    row(names::CompositeDisplayModeGroup, names::CompositeDisplayModeLabel),
    row(names::NtscSetupPedestalGroup, names::NtscSetupPedestalLabel),
    row(names::LossOfVideoModeGroup, names::LossOfVideoModeLabel),
    row(frame(52), label(170)),  // Default SID mode
    row(frame(54), label(172)),  // GPO1 active state
    row(frame(56), label(177)),  // Status log
    row(frame(58), label(179)),  // Fault log
    row(frame(61), label(178)),  // Event stamp mode
    row(names::NtscOutputPedestalGroup, names::NtscOutputPedestalLabel),
    row(names::ActiveVideoGroup, names::ActiveVideoLabel),
    row(names::Fault1LogicGroup, names::Fault1LogicLabel),
    row(names::Fault2LogicGroup, names::Fault2LogicLabel),
    row(names::VideoInputModeGroup, names::VideoInputModeLabel),
    // Lists.
    row(names::AudioSource, label(0)),
    row(names::LevelBarGraphType12, names::LevelBarGraphType12Label),
    row(names::PpmMode12, names::PpmMode12Label),
    row(names::LevelScalePosition12, names::LevelScalePosition12Label),
    row(names::PhaseScalePosition12, names::PhaseScalePosition12Label),
    row(names::LevelBarGraphType34, names::LevelBarGraphType34Label),
    row(names::PpmMode34, names::PpmMode34Label),
    row(names::LevelScalePosition34, names::LevelScalePosition34Label),
    row(names::PhaseScalePosition34, names::PhaseScalePosition34Label),
    row(names::StatusWindowEnable, label(53)),  // Enable
    row(names::VitcWindowEnable, label(101)),  // Enable
    row(names::ProgramRatingWindowEnable, label(59)),  // Enable
    row(names::SourceIdWindowEnable, label(103)),  // Enable
    row(names::XdsWindowEnable, label(50)),  // Enable
    row(names::TextWindowTextType, names::TextWindowTextTypeLabel),
    row(names::TextWindowBackgroundColour, names::TextWindowBackgroundColourLabel),
    row(names::ClosedCaptionsWindowEnable, label(111)),  // Closed captions window enable
    row(names::FaultWindowTextType, names::FaultWindowTextTypeLabel),
    row(names::FaultWindowBackgroundColour, names::FaultWindowBackgroundColourLabel),
    row(names::Fault1LossOfAudioChannels, names::Fault1LossOfAudio, " channels"),
    row(names::Fault2LossOfAudioChannels, names::Fault2LossOfAudio, " channels"),
    row(names::VideoStandard, names::VideoStandardLabel),
    row(names::Gpo1Trigger, label(173)),  // GPO1 trigger
    row(names::FrameStatusTrigger, label(174)),  // Frame status trigger
    row(names::LevelBarGraphs12Enable, label(188)),  // Enable
    row(names::LevelBarGraphs34Enable, label(189)),  // Enable
    row(names::PhaseBarGraphs12Enable, label(190)),  // Enable
    row(names::PhaseBarGraphs34Enable, label(191)),  // Enable
    row(names::ClearPeakInput12, label(198)),  // Ch 1 and 2 clear peak state
    row(names::ClearPeakInput34, label(199)),  // Ch 3 and 4 clear peak state
    row(names::ClearFault1Input, label(200)),  // Clear fault 1 state
    row(names::ClearFault2Input, label(201)),  // Clear fault 2 state
    row(names::StatusLogChannels, label(177), " channels"),  // Status log
    // Text boxes.
    row(names::Fault1Message, names::Fault1MessageLabel),
    row(names::Fault2Message, names::Fault2MessageLabel),
    row(names::DefaultSidMessage, label(171)),  // Default SID message
    row(names::CardId, names::CardIdLabel),
    row(names::InputBCardId, names::InputBCardIdLabel),
    // Sliders.
    row(names::PeakOutputLevel12, label(3)),  // Peak output
    row(names::PeakOutputLevel34, label(6)),  // Peak output
    row(names::FineAdjustLevel1, label(7)),  // Channel 1
    row(names::FineAdjustLevel2, label(8)),  // Channel 2
    row(names::FineAdjustLevel3, label(9)),  // Channel 3
    row(names::FineAdjustLevel4, label(10)),  // Channel 4
    row(names::BarGraphBarsOpacity, label(12)),  // Bars opacity
    row(names::BarGraphBackgroundOpacity, label(13)),  // Background opacity
    row(names::Headroom12, names::Headroom12Label),
    row(names::WarningRegionLevel12, names::WarningRegion12Label),
    row(names::ErrorRegionLevel12, names::ErrorRegion12Label),
    row(names::Headroom34, names::Headroom34Label),
    row(names::WarningRegionLevel34, names::WarningRegion34Label),
    row(names::ErrorRegionLevel34, names::ErrorRegion34Label),
    row(names::LevelBarGraphs12X, label(36)),  // Horizontal
    row(names::LevelBarGraphs12Y, label(37)),  // Vertical
    row(names::LevelBarGraphs34X, label(38)),  // Horizontal
    row(names::LevelBarGraphs34Y, label(39)),  // Vertical
    row(names::PhaseBarGraphs12X, label(40)),  // Horizontal
    row(names::PhaseBarGraphs12Y, label(41)),  // Vertical
    row(names::PhaseBarGraphs34X, label(42)),  // Horizontal
    row(names::PhaseBarGraphs34Y, label(43)),  // Vertical
    row(names::Fault1WindowX, label(46)),  // Horizontal
    row(names::Fault1WindowY, label(47)),  // Vertical
    row(names::Fault2WindowX, label(44)),  // Horizontal
    row(names::Fault2WindowY, label(45)),  // Vertical
    row(names::XdsWindowX, label(48)),  // Horizontal
    row(names::XdsWindowY, label(49)),  // Vertical
    row(names::StatusWindowX, label(51)),  // Horizontal
    row(names::StatusWindowY, label(52)),  // Vertical
    row(names::ProgramRatingWindowX, label(57)),  // Horizontal
    row(names::ProgramRatingWindowY, label(58)),  // Vertical
    row(names::SourceIdWindowX, label(61)),  // Horizontal
    row(names::SourceIdWindowY, label(62)),  // Vertical
    row(names::VitcWindowX, label(55)),  // Horizontal
    row(names::VitcWindowY, label(56)),  // Vertical
    row(names::TextWindowTextOpacity, names::TextWindowTextOpacityLabel),
    row(names::TextWindowBackgroundOpacity, names::TextWindowBackgroundOpacityLabel),
    row(names::FaultWindowTextOpacity, names::FaultWindowTextOpacityLabel),
    row(names::FaultWindowBackgroundOpacity, names::FaultWindowBackgroundOpacityLabel),
    row(names::EdhErrorDuration, names::EdhErrorDurationLabel, " in fields"),
    row(names::AudioPhaseReversalDuration, names::AudioPhaseReversalDurationLabel),
    row(names::AudioMonoThreshold, names::AudioMonoThresholdLabel),
    row(names::AudioOverLevel, names::AudioOverLevelLabel),
    row(names::AudioOverDuration, names::AudioOverDurationLabel),
    row(names::AudioSilenceLevel, names::AudioSilenceLevelLabel),
    row(names::AudioSilenceDuration, names::AudioSilenceDurationLabel),
    row(names::AudioPhaseReversalLevel, names::AudioPhaseReversalLevelLabel),
    row(names::AudioMonoDuration, names::AudioMonoDurationLabel),
    row(names::LossOfClosedCaptioningDuration, names::LossOfClosedCaptioningDurationLabel),
    row(names::LossOfProgramRatingDuration, names::LossOfProgramRatingDurationLabel),
    row(names::PictureNoiseLevel, names::PictureNoiseLevelLabel),
    row(names::PictureFreezeDuration, names::PictureFreezeDurationLabel),
    row(names::PictureBlackDuration, names::PictureBlackDurationLabel),
    row(names::Fault1Duration, names::Fault1DurationLabel, " in frames"),
    row(names::Fault2Duration, names::Fault2DurationLabel, " in frames"),
    row(names::VitcLine525, label(162)),  // 525 line video
    row(names::VitcLine625, label(163)),  // 625 line video
    row(names::PesaLine525, label(169)),  // 525 line video
    row(names::PesaLine625, label(168)),  // 625 line video
    row(names::StatusLogPollRate, label(176)),  // Poll rate
    row(names::VideoInvalidDuration, label(181)),  // Video invalid duration
    row(names::LossOfAudioDuration, names::LossOfAudioDurationLabel),
    // Captionless buttons.
    row(names::OkRegionColour12, names::OkRegion12Label, " colour"),
    row(names::WarningRegionColour12, names::WarningRegion12Label, " colour"),
    row(names::ErrorRegionColour12, names::ErrorRegion12Label, " colour"),
    row(names::OkRegionColour34, names::OkRegion34Label, " colour"),
    row(names::WarningRegionColour34, names::WarningRegion34Label, " colour"),
    row(names::ErrorRegionColour34, names::ErrorRegion34Label, " colour"),
    row(names::InputAButton, "Input A"),
    row(names::InputBButton, "Input B"),
});

// The settings outside the Utilities page that the dual-input card keeps once for
// both inputs.
constexpr std::array kCommonOutsideUtilities = {names::VideoInputModeGroup, names::VideoInputModeComposite,
                                                names::VideoInputModeSVideo};

// The dual-input status window: the window's position, enable and mode on the left,
// and beside them the ten things it displays, one list of its own.
constexpr std::array kFramesReadByColumn = {names::StatusWindowFrame.index};

// The arrays whose controls are named, in the order `spokenNames` lists them.
constexpr std::array kNamedKinds = {Kind::Frame, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text, Kind::Command};


// The caption of the nearest frame round the control that draws one; empty for a
// control straight on its page.
std::string frameCaption(const Form& form, const Control& control) {
    for (int parent = control.parent(); parent >= 0 && form.has(Kind::Frame, parent);) {
        const Frame& frame = form.fra(parent);
        if (!frame.borderless()) return frame.caption();
        parent = frame.parent();
    }
    return {};
}

// "Input A: " or "Input B: " while the dual-input layout shows that input; empty
// otherwise.
std::string shownInputPrefix(const Form& form) {
    if (!form.has(names::InputSelectorFrame) || shownLayoutCardType(form) != setup::CardType::DualInput) return {};
    if (form.has(names::InputAButton) && form.cmd(names::InputAButton).backColor() == kBlack) return "Input A: ";
    if (form.has(names::InputBButton) && form.cmd(names::InputBButton).backColor() == kBlack) return "Input B: ";
    return {};
}

}  // namespace

std::string rowCaption(const Form& form, Kind kind, int index) {
    if (const SpokenName* row = findSpokenName(kind, index)) {
        if (row->caption == kNoCaption) return std::string(row->suffix);
        if (!form.has(row->caption)) return {};
        return form.control(row->caption).caption() + std::string(row->suffix);
    }
    if (kind == Kind::Check || kind == Kind::Command) return form.control(kind, index).caption();
    return {};
}

std::span<const SpokenName> spokenNameRows() { return kSpokenNames; }

const SpokenName* findSpokenName(Kind kind, int index) {
    const auto row = std::find_if(kSpokenNames.begin(), kSpokenNames.end(), [&](const SpokenName& name) {
        return name.control == ControlId{kind, index};
    });
    return row == kSpokenNames.end() ? nullptr : &*row;
}

bool commonToBothInputs(const Form& form, Kind kind, int index) {
    if (!form.has(kind, index)) return false;
    const Control& control = form.control(kind, index);
    if (control.page() < 0) return false;
    return control.page() == kUtilitiesPage.page ||
           std::find(kCommonOutsideUtilities.begin(), kCommonOutsideUtilities.end(), ControlId{kind, index}) !=
               kCommonOutsideUtilities.end();
}

std::vector<Spoken> spokenNames(const Form& form) {
    struct Row {
        ControlId control;
        int page;
        std::string caption;
    };
    std::vector<Row> rows;
    std::map<std::pair<int, std::string>, int> onPage;  // how many rows of a page read the same
    for (Kind kind : kNamedKinds) {
        for (int index : form.indexes(kind)) {
            std::string caption = rowCaption(form, kind, index);
            if (caption.empty()) continue;
            const int page = form.control(kind, index).page();
            ++onPage[{page, caption}];
            rows.push_back({{kind, index}, page, std::move(caption)});
        }
    }
    const std::string input = shownInputPrefix(form);
    std::vector<Spoken> out;
    out.reserve(rows.size());
    for (const Row& row : rows) {
        const Control& control = form.control(row.control);
        const bool ofTheInputShown =
            !input.empty() && row.page >= 0 && !commonToBothInputs(form, row.control.kind, row.control.index);
        std::string name = (ofTheInputShown ? input : std::string()) + row.caption;
        if (onPage[{row.page, row.caption}] > 1) {
            const std::string frame = frameCaption(form, control);
            if (!frame.empty()) name += ", " + frame;
        }
        out.push_back({row.control, std::move(name)});
    }
    return out;
}

std::string spokenName(const Form& form, Kind kind, int index) {
    for (Spoken& spoken : spokenNames(form))
        if (spoken.control == ControlId{kind, index}) return std::move(spoken.name);
    return {};
}

std::span<const int> framesReadByColumn() { return kFramesReadByColumn; }

}  // namespace panelsmith::window
