#include "window/accessibility.h"

#include <algorithm>
#include <array>

#include "window/control_names.h"
#include "window/frame.h"

namespace panelsmith::window {

namespace {

// A row of the table: the control, the label whose caption names it (-1 for none) and
// the words that follow.
constexpr SpokenName row(ControlId control, int label, std::string_view suffix = {}) {
    return {control.kind, control.index, label, suffix};
}
constexpr SpokenName row(ControlId control, ControlId label, std::string_view suffix = {}) {
    if (label.kind != Kind::Label) throw "a spoken name is read from a label";
    return row(control, label.index, suffix);
}
constexpr SpokenName row(ControlId control, std::string_view suffix) { return row(control, -1, suffix); }

// The colour swatches speak for their region's colour, the sliders for their row; the
// input selector's buttons carry no caption at all, and the label beside them says
// only which input is shown.
constexpr std::array kSpokenNames = std::to_array<SpokenName>({
    row(names::OkRegionColour12, names::OkRegion12Label, " colour"),
    row(names::WarningRegionColour12, names::WarningRegion12Label, " colour"),
    row(names::ErrorRegionColour12, names::ErrorRegion12Label, " colour"),
    row(names::OkRegionColour34, names::OkRegion34Label, " colour"),
    row(names::WarningRegionColour34, names::WarningRegion34Label, " colour"),
    row(names::ErrorRegionColour34, names::ErrorRegion34Label, " colour"),
    row(names::PeakOutputLevel12, 3),  // Peak output
    row(names::PeakOutputLevel34, 6),  // Peak output
    row(names::FineAdjustLevel1, 7),  // Channel 1
    row(names::FineAdjustLevel2, 8),  // Channel 2
    row(names::FineAdjustLevel3, 9),  // Channel 3
    row(names::FineAdjustLevel4, 10),  // Channel 4
    row(names::BarGraphBarsOpacity, 12),  // Bars opacity
    row(names::BarGraphBackgroundOpacity, 13),  // Background opacity
    row(names::Headroom12, names::Headroom12Label),
    row(names::WarningRegionLevel12, names::WarningRegion12Label),
    row(names::ErrorRegionLevel12, names::ErrorRegion12Label),
    row(names::Headroom34, names::Headroom34Label),
    row(names::WarningRegionLevel34, names::WarningRegion34Label),
    row(names::ErrorRegionLevel34, names::ErrorRegion34Label),
    row(names::LevelBarGraphs12X, 36),  // Horizontal
    row(names::LevelBarGraphs12Y, 37),  // Vertical
    row(names::LevelBarGraphs34X, 38),  // Horizontal
    row(names::LevelBarGraphs34Y, 39),  // Vertical
    row(names::PhaseBarGraphs12X, 40),  // Horizontal
    row(names::PhaseBarGraphs12Y, 41),  // Vertical
    row(names::PhaseBarGraphs34X, 42),  // Horizontal
    row(names::PhaseBarGraphs34Y, 43),  // Vertical
    row(names::Fault1WindowX, 46),  // Horizontal
    row(names::Fault1WindowY, 47),  // Vertical
    row(names::Fault2WindowX, 44),  // Horizontal
    row(names::Fault2WindowY, 45),  // Vertical
    row(names::XdsWindowX, 48),  // Horizontal
    row(names::XdsWindowY, 49),  // Vertical
    row(names::StatusWindowX, 51),  // Horizontal
    row(names::StatusWindowY, 52),  // Vertical
    row(names::ProgramRatingWindowX, 57),  // Horizontal
    row(names::ProgramRatingWindowY, 58),  // Vertical
    row(names::SourceIdWindowX, 61),  // Horizontal
    row(names::SourceIdWindowY, 62),  // Vertical
    row(names::VitcWindowX, 55),  // Horizontal
    row(names::VitcWindowY, 56),  // Vertical
    row(names::TextWindowTextOpacity, names::TextWindowTextOpacityLabel),
    row(names::TextWindowBackgroundOpacity, names::TextWindowBackgroundOpacityLabel),
    row(names::FaultWindowTextOpacity, names::FaultWindowTextOpacityLabel),
    row(names::FaultWindowBackgroundOpacity, names::FaultWindowBackgroundOpacityLabel),
    row(names::EdhErrorDuration, names::EdhErrorDurationLabel),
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
    row(names::Fault1Duration, names::Fault1DurationLabel),
    row(names::Fault2Duration, names::Fault2DurationLabel),
    row(names::VitcLine525, 162),  // 525 line video
    row(names::VitcLine625, 163),  // 625 line video
    row(names::PesaLine525, 169),  // 525 line video
    row(names::PesaLine625, 168),  // 625 line video
    row(names::StatusLogPollRate, 176),  // Poll rate
    row(names::VideoInvalidDuration, 181),  // Video invalid duration
    row(names::LossOfAudioDuration, names::LossOfAudioDurationLabel),
    row(names::InputAButton, "Input A"),
    row(names::InputBButton, "Input B"),
});

// The dual-input status window: the window's position, enable and mode on the left,
// and beside them the ten things it displays, one list of its own.
constexpr std::array kFramesReadByColumn = {names::StatusWindowFrame.index};

}  // namespace

std::span<const SpokenName> spokenNames() { return kSpokenNames; }

std::string spokenName(const Form& form, Kind kind, int index) {
    const auto row = std::find_if(kSpokenNames.begin(), kSpokenNames.end(),
                                  [&](const SpokenName& name) { return name.kind == kind && name.index == index; });
    if (row == kSpokenNames.end()) return {};
    return spokenName(form, *row);
}

std::string spokenName(const Form& form, const SpokenName& row) {
    if (row.label < 0) return std::string(row.suffix);
    if (!form.has(Kind::Label, row.label)) return {};
    return form.lbl(row.label).caption() + std::string(row.suffix);
}

std::span<const int> framesReadByColumn() { return kFramesReadByColumn; }

}  // namespace panelsmith::window
