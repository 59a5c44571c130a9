// Page 1 "Video and SID": video settings, the VITC and PESA line numbers and the default
// source identification. The two cards share the page with different rows, so the
// layout switch shows, hides and moves rows and re-ranges the VITC line sliders.
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// Page number that every Place on this page starts from.
constexpr int kPage = pages::VideoAndSid;
// Place for the four frames, which sit directly on the page.
constexpr Place kOnPage{kPage};
// Place inside Video Settings. Each option pair in it uses an inline Place of its own group index
// instead.
constexpr Place kVideoSettings{kPage, names::VideoSettingsFrame.index};
// Place inside the VITC line frame.
constexpr Place kVitcLine{kPage, names::VitcLineFrame.index};
// Place inside the PESA line frame.
constexpr Place kPesaLine{kPage, names::PesaLineFrame.index};
// Place inside the SID settings frame.
constexpr Place kSidSettings{kPage, names::SidSettingsFrame.index};

// Video standard list entries in index order. The row holding this list shows only on the
// single-input card, type 1.
constexpr std::array<std::string_view, 3> kVideoStandards = {"525", "625", "Auto"};

// "Video Settings": row labels at Left 240; each option pair's group at Left 2040, 120
// above its label, the option listed first at Left 120, the other at Left 1080.
constexpr int kRowLabelLeft = 240;
// The label column spans 240 to 1995; the group column starts 45 later.
constexpr int kRowLabelWidth = 1755;
constexpr int kGroupLeft = 2040;
// Groups span 2040 to 4695, inside the 4815-wide frame.
constexpr int kGroupWidth = 2655;
// A group's Top is its label's Top minus 120, and its options sit 120 down inside it, so the
// option text lands on the label's line: label 720, group 600, option 600 + 120 = 720. The type
// tables keep this, e.g. the loss-of-video label at 360 with its group at 240 on type 2.
constexpr int kGroupRise = 120;
// Geometry of the option listed first in each pair, at the group's left.
constexpr Geometry kFirstOption{120, 120, kOptionWidth, kLineHeight};
// Geometry of the other option, at 1080 and 1455 wide, so it ends at 2535 inside the 2655-wide
// group.
constexpr Geometry kSecondOption{1080, 120, 1455, kLineHeight};

// Geometry of a Video Settings row caption at the given Top.
constexpr Geometry rowLabel(int top) { return {kRowLabelLeft, top, kRowLabelWidth, kLineHeight}; }
// Geometry of the option group for the row whose label is at labelTop; rowGroup(1080) gives {2040,
// 960, 2655, kGroupHeight}.
constexpr Geometry rowGroup(int labelTop) { return {kGroupLeft, labelTop - kGroupRise, kGroupWidth, kGroupHeight}; }

// The line-number frames: 525-line row, then 625-line row.
constexpr int kLine525 = 360;
// Row tops used in both line-number frames.
constexpr int kLine625 = 720;
// Line caption from 240 to 1395.
constexpr Geometry lineLabel(int top) { return {240, top, 1155, kLineHeight}; }
// Line slider from 1440 to 3840. These sliders are not passed through withoutTicks, unlike the
// sliders on the fault pages.
constexpr Geometry lineSlider(int top) { return {1440, top, 2400, kSliderThickness}; }
// Line value text from 3960 to 4695.
constexpr Geometry lineValue(int top) { return {3960, top, 735, kLineHeight}; }

// The design holds every row of both cards: the video standard row (type 1 only) and the output
// pedestal, active video and input mode rows (type 2 only), seven rows from 360 to 2520. The type
// tables set the real layout and keep 225 between stacked frames. On type 1, Video Settings (600 +
// 1935) ends at 2535, VITC sits at 2760 and ends at 3975, and SID sits at 4200.
constexpr std::array kCatalogue = {
    frame(kOnPage, names::VideoSettingsFrame.index, "Video Settings", {360, 600, 4815, 2895}),
    frame(kOnPage, names::VitcLineFrame.index, "VITC Line Number", {360, 3600, 4815, 1215}),
    frame(kOnPage, names::PesaLineFrame.index, "PESA Line Number", {5760, 2760, 4815, 1215}),
    frame(kOnPage, names::SidSettingsFrame.index, "SID Settings", {360, 5040, 5775, 1215}),

    // Video Settings. The pedestal row carries the dual-input card's captions at design.
    label(kVideoSettings, names::VideoStandardLabel.index, "Video standard", rowLabel(360)),
    list(kVideoSettings, names::VideoStandard.index, {2160, 270, 855, kListHeight}, kVideoStandards),
    label(kVideoSettings, names::LossOfVideoModeLabel.index, "Loss of video", rowLabel(720)),
    group(kVideoSettings, names::LossOfVideoModeGroup.index, rowGroup(720)),
    option({kPage, names::LossOfVideoModeGroup.index}, names::LossOfVideoModePass.index, "Pass", kFirstOption, false),
    option({kPage, names::LossOfVideoModeGroup.index}, names::LossOfVideoModeBlack.index, "Black", kSecondOption, true),
    label(kVideoSettings, names::NtscSetupPedestalLabel.index, "NTSC input pedestal", rowLabel(1080)),
    group(kVideoSettings, names::NtscSetupPedestalGroup.index, rowGroup(1080)),
    option({kPage, names::NtscSetupPedestalGroup.index}, names::NtscSetupPedestalOn.index, "None", kFirstOption, true),
    option({kPage, names::NtscSetupPedestalGroup.index}, names::NtscSetupPedestalOff.index, "Expected", kSecondOption,
           false),
    label(kVideoSettings, names::NtscOutputPedestalLabel.index, "NTSC output pedestal", rowLabel(1440)),
    group(kVideoSettings, names::NtscOutputPedestalGroup.index, rowGroup(1440)),
    option({kPage, names::NtscOutputPedestalGroup.index}, names::NtscOutputPedestalNo.index, "No", kFirstOption, true),
    option({kPage, names::NtscOutputPedestalGroup.index}, names::NtscOutputPedestalYes.index, "Yes", kSecondOption,
           false),
    label(kVideoSettings, names::CompositeDisplayModeLabel.index, "Composite display mode", rowLabel(1800)),
    group(kVideoSettings, names::CompositeDisplayModeGroup.index, rowGroup(1800)),
    option({kPage, names::CompositeDisplayModeGroup.index}, names::CompositeDisplayModeColour.index, "Colour",
           kFirstOption, true),
    option({kPage, names::CompositeDisplayModeGroup.index}, names::CompositeDisplayModeBlackAndWhite.index,
           "Black and white", kSecondOption, false),
    label(kVideoSettings, names::ActiveVideoLabel.index, "Active Video", rowLabel(2160)),
    group(kVideoSettings, names::ActiveVideoGroup.index, rowGroup(2160)),
    option({kPage, names::ActiveVideoGroup.index}, names::ActiveVideoPass.index, "Pass", kFirstOption, true),
    option({kPage, names::ActiveVideoGroup.index}, names::ActiveVideoHide.index, "Hide", kSecondOption, false),
    label(kVideoSettings, names::VideoInputModeLabel.index, "Video input mode", rowLabel(2520)),
    group(kVideoSettings, names::VideoInputModeGroup.index, rowGroup(2520)),
    option({kPage, names::VideoInputModeGroup.index}, names::VideoInputModeSVideo.index, "S-Video", kFirstOption,
           false),
    option({kPage, names::VideoInputModeGroup.index}, names::VideoInputModeComposite.index, "Composite", kSecondOption,
           true),

    // VITC Line Number.
    label(kVitcLine, names::VitcLine525Label.index, "525 line video", lineLabel(kLine525)),
    slider(kVitcLine, names::VitcLine525.index, lineSlider(kLine525), {10, 32, 10, 5}),
    label(kVitcLine, names::VitcLine525Value.index, "Line 10", lineValue(kLine525)),
    label(kVitcLine, names::VitcLine625Label.index, "625 line video", lineLabel(kLine625)),
    slider(kVitcLine, names::VitcLine625.index, lineSlider(kLine625), {6, 32, 10, 5}),
    label(kVitcLine, names::VitcLine625Value.index, "Line 10", lineValue(kLine625)),

    // PESA Line Number. Its value labels are numbered crosswise to the sliders.
    label(kPesaLine, names::PesaLine525Label.index, "525 line video", lineLabel(kLine525)),
    slider(kPesaLine, names::PesaLine525.index, lineSlider(kLine525), {10, 21, 11, 5}),
    label(kPesaLine, names::PesaLine525Value.index, "Line 11", lineValue(kLine525)),
    label(kPesaLine, names::PesaLine625Label.index, "625 line video", lineLabel(kLine625)),
    slider(kPesaLine, names::PesaLine625.index, lineSlider(kLine625), {7, 22, 11, 5}),
    label(kPesaLine, names::PesaLine625Value.index, "Line 11", lineValue(kLine625)),

    // SID Settings.
    label(kSidSettings, names::DefaultSidModeLabel.index, "Default SID mode", {240, 360, 1455, kLineHeight}),
    group(kSidSettings, names::DefaultSidModeGroup.index, {1800, 240, 1935, kGroupHeight}),
    option({kPage, names::DefaultSidModeGroup.index}, names::DefaultSidModeEnable.index, "Enable",
           {120, 120, kOptionWidth, kLineHeight}, false),
    option({kPage, names::DefaultSidModeGroup.index}, names::DefaultSidModeDisable.index, "Disable",
           {1080, 120, kOptionWidth, kLineHeight}, true),
    label(kSidSettings, names::DefaultSidMessageLabel.index, "Default SID message", {240, 720, 1575, kLineHeight}),
    textBox(kSidSettings, names::DefaultSidMessage.index, "NO SID", {1920, 660, 2655, kListHeight}),
    label(kSidSettings, names::DefaultSidMessageLengthNote.index, "(15 char max)", {4680, 720, 975, kLineHeight}),
};

// ChangeGUITypeVideoAndSID. The VITC line sliders' writes keep their order: the value
// is set before the minimum is raised.
constexpr std::array kCardType1 = {
    write(names::VideoSettingsFrame, Prop::Height, 1935),
    write(names::VideoStandardLabel, Prop::Visible, true),
    write(names::VideoStandard, Prop::Visible, true),
    write(names::LossOfVideoModeLabel, Prop::Top, 720),
    write(names::LossOfVideoModeGroup, Prop::Top, 600),
    caption(names::NtscSetupPedestalLabel, "NTSC setup pedestal"),
    write(names::NtscSetupPedestalLabel, Prop::Top, 1080),
    write(names::NtscSetupPedestalGroup, Prop::Top, 960),
    caption(names::NtscSetupPedestalOn, "On"),
    caption(names::NtscSetupPedestalOff, "Off"),
    write(names::NtscOutputPedestalLabel, Prop::Visible, false),
    write(names::NtscOutputPedestalGroup, Prop::Visible, false),
    write(names::CompositeDisplayModeLabel, Prop::Top, 1440),
    write(names::CompositeDisplayModeGroup, Prop::Top, 1320),
    write(names::ActiveVideoLabel, Prop::Visible, false),
    write(names::ActiveVideoGroup, Prop::Visible, false),
    write(names::VideoInputModeLabel, Prop::Visible, false),
    write(names::VideoInputModeGroup, Prop::Visible, false),
    write(names::VitcLineFrame, Prop::Top, 2760),
    write(names::VitcLine525, Prop::Min, 10),
    write(names::VitcLine625, Prop::Min, 6),
    write(names::PesaLineFrame, Prop::Visible, true),
    write(names::SidSettingsFrame, Prop::Top, 4200),
};

// Dual-input layout. The video standard row and the PESA frame are hidden, and the other rows run
// 360 apart from 360 to 2160 in a frame 2655 tall. That frame ends at 3255, with VITC at 3480 and
// SID at 4920. The pedestal row gets back the catalogue's input-pedestal captions. Both VITC
// sliders get value 12, the 525-line minimum rises to 12 and the 625-line one to 8. Type 1 lowers
// the minimums to 10 and 6 without writing a value, so a slider left at 12 stays at 12.
constexpr std::array kCardType2 = {
    write(names::VideoSettingsFrame, Prop::Height, 2655),
    write(names::VideoStandardLabel, Prop::Visible, false),
    write(names::VideoStandard, Prop::Visible, false),
    write(names::LossOfVideoModeLabel, Prop::Top, 360),
    write(names::LossOfVideoModeGroup, Prop::Top, 240),
    caption(names::NtscSetupPedestalLabel, "NTSC input pedestal"),
    write(names::NtscSetupPedestalLabel, Prop::Top, 720),
    write(names::NtscSetupPedestalGroup, Prop::Top, 600),
    caption(names::NtscSetupPedestalOn, "None"),
    caption(names::NtscSetupPedestalOff, "Expected"),
    write(names::NtscOutputPedestalLabel, Prop::Visible, true),
    write(names::NtscOutputPedestalLabel, Prop::Top, 1080),
    write(names::NtscOutputPedestalGroup, Prop::Visible, true),
    write(names::NtscOutputPedestalGroup, Prop::Top, 960),
    write(names::CompositeDisplayModeLabel, Prop::Top, 1440),
    write(names::CompositeDisplayModeGroup, Prop::Top, 1320),
    write(names::ActiveVideoLabel, Prop::Visible, true),
    write(names::ActiveVideoLabel, Prop::Top, 1800),
    write(names::ActiveVideoGroup, Prop::Visible, true),
    write(names::ActiveVideoGroup, Prop::Top, 1680),
    write(names::VideoInputModeLabel, Prop::Visible, true),
    write(names::VideoInputModeLabel, Prop::Top, 2160),
    write(names::VideoInputModeGroup, Prop::Visible, true),
    write(names::VideoInputModeGroup, Prop::Top, 2040),
    write(names::VitcLineFrame, Prop::Top, 3480),
    write(names::VitcLine525, Prop::Value, 12),
    write(names::VitcLine525, Prop::Min, 12),
    write(names::VitcLine625, Prop::Value, 12),
    write(names::VitcLine625, Prop::Min, 8),
    write(names::PesaLineFrame, Prop::Visible, false),
    write(names::SidSettingsFrame, Prop::Top, 4920),
};

}  // namespace

// Joins the catalogue with the two type tables; no write is common to both card types.
const PageDefinition kVideoAndSidPage{
    .page = kPage,
    .catalogue = kCatalogue,
    .common = {},
    .cardType1 = kCardType1,
    .cardType2 = kCardType2,
};

}  // namespace panelsmith::window
