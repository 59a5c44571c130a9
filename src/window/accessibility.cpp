/*
 * Builds the names a screen reader speaks for the form's controls. A fixed table pairs each listed
 * control with the label or check box whose caption names it, and any words that follow.
 * rowCaption reads that table, or else a check box's or command button's own caption. spokenNames
 * gathers those captions for frames, check boxes, combo boxes, sliders, text boxes and command
 * buttons, and counts repeats within a page. Each name is an optional shown-input prefix, then the
 * caption, then for a repeat the caption of the bordered frame round the control; spokenName and
 * the other lookups work on the table or on that list.
 */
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

// A row of the table: the control, the control whose caption names it and the words
// that follow.
constexpr SpokenName row(ControlId control, ControlId caption, std::string_view suffix = {}) {
    // Only a label or a check box can lend a caption; since kSpokenNames is constexpr, a row that
    // reaches this throw fails to compile rather than failing at run time.
    if (caption.kind != Kind::Label && caption.kind != Kind::Check) throw "a spoken name is read from a caption";
    return {control, caption, suffix};
}
// A row with no caption control: kNoCaption marks it, and rowCaption speaks the suffix alone, so
// InputAButton reads "Input A".
constexpr SpokenName row(ControlId control, std::string_view suffix) { return {control, kNoCaption, suffix}; }

// The colour swatches speak for their region's colour, the sliders, lists and text
// boxes for their row; the slider beside a latch's options counts what its "#" option
// counts. An option pair's frame speaks for the row, its buttons each for their own
// choice. The input selector's buttons carry no caption at all, and the label beside
// them says only which input is shown.
constexpr std::array kSpokenNames = std::to_array<SpokenName>({
    // Option pairs.
    row(names::SwapChannels12Group, names::SwapChannels12Label),
    row(names::OutputModeChannels12Group, names::OutputModeChannels12Label),
    row(names::SwapChannels34Group, names::SwapChannels34Label),
    row(names::OutputModeChannels34Group, names::OutputModeChannels34Label),
    row(names::LevelBarGraphSizeGroup, names::LevelBarGraphSizeLabel),
    row(names::LevelBarGraphMode12Group, names::LevelBarGraphMode12Label),
    row(names::VuRange12Group, names::VuRange12Label),
    row(names::PhaseBarGraphType12Group, names::PhaseBarGraphType12Label),
    row(names::LevelBarGraphMode34Group, names::LevelBarGraphMode34Label),
    row(names::VuRange34Group, names::VuRange34Label),
    row(names::PhaseBarGraphType34Group, names::PhaseBarGraphType34Label),
    row(names::StatusWindowModeGroup, names::StatusWindowModeLabel),
    row(names::ProgramRatingWindowSizeGroup, names::ProgramRatingWindowSizeLabel),
    row(names::VitcWindowSizeGroup, names::VitcWindowSizeLabel),
    row(names::SourceIdWindowSizeGroup, names::SourceIdWindowSizeLabel),
    row(names::EdhErrorDurationGroup, names::EdhErrorDurationLabel),
    row(names::Fault1WindowSizeGroup, names::Fault1WindowSizeLabel),
    row(names::Fault1WindowBlinkGroup, names::Fault1WindowBlinkLabel),
    row(names::Fault2WindowSizeGroup, names::Fault2WindowSizeLabel),
    row(names::Fault2WindowBlinkGroup, names::Fault2WindowBlinkLabel),
    row(names::Fault1DurationGroup, names::Fault1DurationLabel),
    row(names::Fault1ModeGroup, names::Fault1ModeLabel),
    row(names::Fault2ModeGroup, names::Fault2ModeLabel),
    row(names::Fault2DurationGroup, names::Fault2DurationLabel),
    row(names::CompositeDisplayModeGroup, names::CompositeDisplayModeLabel),
    row(names::NtscSetupPedestalGroup, names::NtscSetupPedestalLabel),
    row(names::LossOfVideoModeGroup, names::LossOfVideoModeLabel),
    row(names::DefaultSidModeGroup, names::DefaultSidModeLabel),
    row(names::Gpo1ActiveStateGroup, names::Gpo1ActiveStateLabel),
    row(names::StatusLogGroup, names::StatusLogLabel),
    row(names::FaultLogGroup, names::FaultLogLabel),
    row(names::FaultLogEventStampGroup, names::FaultLogEventStampLabel),
    row(names::NtscOutputPedestalGroup, names::NtscOutputPedestalLabel),
    row(names::ActiveVideoGroup, names::ActiveVideoLabel),
    row(names::Fault1LogicGroup, names::Fault1LogicLabel),
    row(names::Fault2LogicGroup, names::Fault2LogicLabel),
    row(names::VideoInputModeGroup, names::VideoInputModeLabel),
    // Lists.
    row(names::AudioSource, names::AudioSourceLabel),
    row(names::LevelBarGraphType12, names::LevelBarGraphType12Label),
    row(names::PpmMode12, names::PpmMode12Label),
    row(names::LevelScalePosition12, names::LevelScalePosition12Label),
    row(names::PhaseScalePosition12, names::PhaseScalePosition12Label),
    row(names::LevelBarGraphType34, names::LevelBarGraphType34Label),
    row(names::PpmMode34, names::PpmMode34Label),
    row(names::LevelScalePosition34, names::LevelScalePosition34Label),
    row(names::PhaseScalePosition34, names::PhaseScalePosition34Label),
    row(names::StatusWindowEnable, names::StatusWindowEnableLabel),
    row(names::VitcWindowEnable, names::VitcWindowEnableLabel),
    row(names::ProgramRatingWindowEnable, names::ProgramRatingWindowEnableLabel),
    row(names::SourceIdWindowEnable, names::SourceIdWindowEnableLabel),
    row(names::XdsWindowEnable, names::XdsWindowEnableLabel),
    row(names::TextWindowTextType, names::TextWindowTextTypeLabel),
    row(names::TextWindowBackgroundColour, names::TextWindowBackgroundColourLabel),
    row(names::ClosedCaptionsWindowEnable, names::ClosedCaptionsWindowEnableLabel),
    row(names::FaultWindowTextType, names::FaultWindowTextTypeLabel),
    row(names::FaultWindowBackgroundColour, names::FaultWindowBackgroundColourLabel),
    row(names::Fault1LossOfAudioChannels, names::Fault1LossOfAudio, " channels"),
    row(names::Fault2LossOfAudioChannels, names::Fault2LossOfAudio, " channels"),
    row(names::VideoStandard, names::VideoStandardLabel),
    row(names::Gpo1Trigger, names::Gpo1TriggerLabel),
    row(names::FrameStatusTrigger, names::FrameStatusTriggerLabel),
    row(names::LevelBarGraphs12Enable, names::LevelBarGraphs12EnableLabel),
    row(names::LevelBarGraphs34Enable, names::LevelBarGraphs34EnableLabel),
    row(names::PhaseBarGraphs12Enable, names::PhaseBarGraphs12EnableLabel),
    row(names::PhaseBarGraphs34Enable, names::PhaseBarGraphs34EnableLabel),
    row(names::ClearPeakInput12, names::ClearPeakInput12Label),
    row(names::ClearPeakInput34, names::ClearPeakInput34Label),
    row(names::ClearFault1Input, names::ClearFault1InputLabel),
    row(names::ClearFault2Input, names::ClearFault2InputLabel),
    row(names::StatusLogChannels, names::StatusLogLabel, " channels"),
    // Text boxes.
    row(names::Fault1Message, names::Fault1MessageLabel),
    row(names::Fault2Message, names::Fault2MessageLabel),
    row(names::DefaultSidMessage, names::DefaultSidMessageLabel),
    row(names::CardId, names::CardIdLabel),
    row(names::InputBCardId, names::InputBCardIdLabel),
    // Sliders.
    row(names::PeakOutputLevel12, names::PeakOutputLevel12Label),
    row(names::PeakOutputLevel34, names::PeakOutputLevel34Label),
    row(names::FineAdjustLevel1, names::FineAdjustLevel1Label),
    row(names::FineAdjustLevel2, names::FineAdjustLevel2Label),
    row(names::FineAdjustLevel3, names::FineAdjustLevel3Label),
    row(names::FineAdjustLevel4, names::FineAdjustLevel4Label),
    row(names::BarGraphBarsOpacity, names::BarGraphBarsOpacityLabel),
    row(names::BarGraphBackgroundOpacity, names::BarGraphBackgroundOpacityLabel),
    row(names::Headroom12, names::Headroom12Label),
    row(names::WarningRegionLevel12, names::WarningRegion12Label),
    row(names::ErrorRegionLevel12, names::ErrorRegion12Label),
    row(names::Headroom34, names::Headroom34Label),
    row(names::WarningRegionLevel34, names::WarningRegion34Label),
    row(names::ErrorRegionLevel34, names::ErrorRegion34Label),
    row(names::LevelBarGraphs12X, names::LevelBarGraphs12XLabel),
    row(names::LevelBarGraphs12Y, names::LevelBarGraphs12YLabel),
    row(names::LevelBarGraphs34X, names::LevelBarGraphs34XLabel),
    row(names::LevelBarGraphs34Y, names::LevelBarGraphs34YLabel),
    row(names::PhaseBarGraphs12X, names::PhaseBarGraphs12XLabel),
    row(names::PhaseBarGraphs12Y, names::PhaseBarGraphs12YLabel),
    row(names::PhaseBarGraphs34X, names::PhaseBarGraphs34XLabel),
    row(names::PhaseBarGraphs34Y, names::PhaseBarGraphs34YLabel),
    row(names::Fault1WindowX, names::Fault1WindowXLabel),
    row(names::Fault1WindowY, names::Fault1WindowYLabel),
    row(names::Fault2WindowX, names::Fault2WindowXLabel),
    row(names::Fault2WindowY, names::Fault2WindowYLabel),
    row(names::XdsWindowX, names::XdsWindowXLabel),
    row(names::XdsWindowY, names::XdsWindowYLabel),
    row(names::StatusWindowX, names::StatusWindowXLabel),
    row(names::StatusWindowY, names::StatusWindowYLabel),
    row(names::ProgramRatingWindowX, names::ProgramRatingWindowXLabel),
    row(names::ProgramRatingWindowY, names::ProgramRatingWindowYLabel),
    row(names::SourceIdWindowX, names::SourceIdWindowXLabel),
    row(names::SourceIdWindowY, names::SourceIdWindowYLabel),
    row(names::VitcWindowX, names::VitcWindowXLabel),
    row(names::VitcWindowY, names::VitcWindowYLabel),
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
    row(names::VitcLine525, names::VitcLine525Label),
    row(names::VitcLine625, names::VitcLine625Label),
    row(names::PesaLine525, names::PesaLine525Label),
    row(names::PesaLine625, names::PesaLine625Label),
    row(names::StatusLogPollRate, names::StatusLogPollRateLabel),
    row(names::VideoInvalidDuration, names::VideoInvalidDurationLabel),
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
    // Climbs the parents while each is a frame, passing over borderless ones; stops at the first
    // parent that is not a frame or at a negative index.
    for (int parent = control.parent(); parent >= 0 && form.has(Kind::Frame, parent);) {
        const Frame& frame = form.fra(parent);
        // The first bordered frame up the chain gives the caption, even where an outer frame also
        // has one.
        if (!frame.borderless()) return frame.caption();
        parent = frame.parent();
    }
    // Also reached when every frame up to the page is borderless.
    return {};
}

// "Input A: " or "Input B: " while the dual-input layout shows that input; empty
// otherwise.
std::string shownInputPrefix(const Form& form) {
    // No prefix unless the form has the input selector and the shown layout is the dual-input
    // card's.
    if (!form.has(names::InputSelectorFrame) || shownLayoutCardType(form) != setup::CardType::DualInput) return {};
    // The shown input's button is the one drawn with a black back colour; A is tested first, so it
    // wins when both are black.
    if (form.has(names::InputAButton) && form.cmd(names::InputAButton).backColor() == kBlack) return "Input A: ";
    if (form.has(names::InputBButton) && form.cmd(names::InputBButton).backColor() == kBlack) return "Input B: ";
    // Neither button black, or a button missing: no prefix.
    return {};
}

}  // namespace

// The table is looked up first, so a listed check box speaks its row's caption rather than its
// own.
std::string rowCaption(const Form& form, Kind kind, int index) {
    if (const SpokenName* row = findSpokenName(kind, index)) {
        if (row->caption == kNoCaption) return std::string(row->suffix);
        // A caption control the form lacks gives an empty name, which spokenNames skips, leaving
        // the control unnamed.
        if (!form.has(row->caption)) return {};
        // Caption and suffix are joined without a space; the suffix brings its own, as in "
        // channels" after the loss-of-audio check box's caption.
        return form.control(row->caption).caption() + std::string(row->suffix);
    }
    // Unlisted check boxes and command buttons speak their own caption; the caller must pass a
    // control the form has, since no presence check is made here.
    if (kind == Kind::Check || kind == Kind::Command) return form.control(kind, index).caption();
    // Every other unlisted kind has no name.
    return {};
}

// The whole table in its declared order, the same constexpr array findSpokenName searches.
std::span<const SpokenName> spokenNameRows() { return kSpokenNames; }

const SpokenName* findSpokenName(Kind kind, int index) {
    // Matches on kind and index together; the first matching row wins, and a control with no row
    // gives null.
    const auto row = std::find_if(kSpokenNames.begin(), kSpokenNames.end(), [&](const SpokenName& name) {
        return name.control == ControlId{kind, index};
    });
    // A pointer into the static table, valid for the whole run.
    return row == kSpokenNames.end() ? nullptr : &*row;
}

bool commonToBothInputs(const Form& form, Kind kind, int index) {
    // An absent control, or one on no page (a negative page), is never counted common.
    if (!form.has(kind, index)) return false;
    const Control& control = form.control(kind, index);
    if (control.page() < 0) return false;
    // On the Utilities page every control is common; elsewhere only the video input mode group and
    // the two controls listed with it.
    return control.page() == kUtilitiesPage.page ||
           std::find(kCommonOutsideUtilities.begin(), kCommonOutsideUtilities.end(), ControlId{kind, index}) !=
               kCommonOutsideUtilities.end();
}

// Two passes: the first collects every non-empty caption and counts it per page, so the second
// knows, before building any name, which captions repeat on a page. Rows come out in kNamedKinds
// order, then in the form's index order within each kind.
std::vector<Spoken> spokenNames(const Form& form) {
    // The page is kept alongside the caption because both the repeat count and the prefix rule
    // depend on it.
    struct Row {
        ControlId control;
        int page;
        std::string caption;
    };
    std::vector<Row> rows;
    // Keyed by page and caption and counted before any prefix is added, so the prefix never makes
    // two alike captions differ.
    std::map<std::pair<int, std::string>, int> onPage;  // how many rows of a page read the same
    for (Kind kind : kNamedKinds) {
        for (int index : form.indexes(kind)) {
            std::string caption = rowCaption(form, kind, index);
            // Controls with no caption get no entry in the result at all.
            if (caption.empty()) continue;
            const int page = form.control(kind, index).page();
            // Controls on no page all share the negative page value, so their captions are counted
            // together.
            ++onPage[{page, caption}];
            rows.push_back({{kind, index}, page, std::move(caption)});
        }
    }
    // Computed once; the same prefix serves every row.
    const std::string input = shownInputPrefix(form);
    std::vector<Spoken> out;
    out.reserve(rows.size());
    for (const Row& row : rows) {
        const Control& control = form.control(row.control);
        // Only per-input settings on a page take the prefix: with Input B shown, a slider
        // captioned "Level" on another page reads "Input B: Level", while a Utilities-page control
        // keeps its bare caption.
        const bool ofTheInputShown =
            !input.empty() && row.page >= 0 && !commonToBothInputs(form, row.control.kind, row.control.index);
        // The prefix goes before the caption and any frame caption after it, as in "Input A: Mode,
        // Fault 1".
        std::string name = (ofTheInputShown ? input : std::string()) + row.caption;
        // A repeated caption takes the nearest bordered frame's caption after a comma: two "Mode"
        // lists on one page become "Mode, Fault 1" and "Mode, Fault 2". With no bordered frame
        // round it, the caption stays bare.
        if (onPage[{row.page, row.caption}] > 1) {
            const std::string frame = frameCaption(form, control);
            if (!frame.empty()) name += ", " + frame;
        }
        // One entry per row, in the first pass's order.
        out.push_back({row.control, std::move(name)});
    }
    return out;
}

// Rebuilds the whole list for each call and scans it, so each call costs a full pass over the
// form; a control with no name gives an empty string.
std::string spokenName(const Form& form, Kind kind, int index) {
    for (Spoken& spoken : spokenNames(form))
        if (spoken.control == ControlId{kind, index}) return std::move(spoken.name);
    return {};
}

// The frames listed in kFramesReadByColumn, which holds the status window frame alone.
std::span<const int> framesReadByColumn() { return kFramesReadByColumn; }

}  // namespace panelsmith::window
