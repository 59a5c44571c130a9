// The format-10 image on the program's roads: retrieved from a card with old firmware
// (also while the dual-input layout is shown), sent to a card that answers version 10,
// with the 30-frame notice of the video invalid duration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/texts.h"
#include "link/program/dialogue_fixture.h"
#include "formats/single10/format10.h"
#include "window/layout.h"

namespace panelsmith::link::testing {
namespace {

using formats::single10::kImageSize;

constexpr int kVideoInvalidSlider = 61;
constexpr int kCardIdElement = 134;
// A flash-write result the program shows no box for.
constexpr std::uint8_t kNoFlashReport = 4;
const std::string kRetrievedOld = std::string(app::text::kRetrievedOldFirmwareHead) + app::text::kMakerWebAddress +
                                  app::text::kRetrievedOldFirmwareTail;
const std::string kSentOld = std::string(app::text::kSentOldFirmwareHead) + app::text::kMakerWebAddress +
                             app::text::kSentOldFirmwareTail;

struct Format10TransfersTest : DialogueTest {
    /// A format-10 image of the window with a peak output level of 20 dBu, bytes in
    /// the elements no field has, and a video invalid duration of 200 frames.
    Bytes oldImage() {
        window::Slider& peak = p.form.sld(window::names::PeakOutputLevel12);
        const int before = peak.value();
        peak.setValue(20);
        setup::Built built = formats::single10::CopyGUIToTSFormat10(p.form, {}, 10);
        peak.setValue(before);
        EXPECT_EQ(built.result, setup::ImageResult::Ok);
        built.image[34] = 0x34;
        built.image[175] = 0x75;
        built.image[189] = 0x89;
        built.image[190] = 200;
        return built.image;
    }
    void showDualInputLayout() {
        app::SetCurrentCardType(p, setup::CardType::DualInput);
        app::UpdateMenuCardTypeCheckboxes(p);
        app::ChangeGUIType(p, setup::CardType::DualInput);
    }
};

TEST_F(Format10TransfersTest, RetrieveShowsAnImageOfOldFirmware) {
    const Bytes image = oldImage();
    plug(cardWith([&](CardOptions& o) { o.image = image; }));
    GetClicked(p.link);
    EXPECT_EQ(boxes(), (std::vector<std::string>{kRetrievedOld, app::text::kRetrieved})) << transcript();
    EXPECT_EQ(p.form.sld(window::names::PeakOutputLevel12).value(), 20);
    EXPECT_EQ(p.form.sld(kVideoInvalidSlider).value(), 200);
    EXPECT_EQ(p.state.transSetup, image);
}

// The layout switch comes first and keeps the image whole: its last element is shown.
TEST_F(Format10TransfersTest, RetrieveUnderTheDualInputLayoutSwitchesAndShowsTheWholeImage) {
    const Bytes image = oldImage();
    showDualInputLayout();
    plug(cardWith([&](CardOptions& o) { o.image = image; }));
    GetClicked(p.link);
    EXPECT_EQ(boxes(), (std::vector<std::string>{kRetrievedOld, app::text::kRetrieved})) << transcript();
    EXPECT_FALSE(p.form.fra(window::names::InputSelectorFrame).visible());
    EXPECT_TRUE(p.form.menuItem(window::MenuItem::CardTypeZ410).checked);
    EXPECT_EQ(p.form.sld(window::names::PeakOutputLevel12).value(), 20);
    EXPECT_EQ(p.form.sld(kVideoInvalidSlider).value(), 200);
    EXPECT_EQ(p.state.transSetup, image);
}

// An image with a value no control can show changes nothing, and the operator is told.
TEST_F(Format10TransfersTest, RetrieveOfAnImageTheWindowCannotShowChangesNoControl) {
    Bytes image = oldImage();
    image[167] = 0;  // picture freeze duration 0: below its slider
    const int peak = p.form.sld(window::names::PeakOutputLevel12).value();
    plug(cardWith([&](CardOptions& o) { o.image = image; }));
    GetClicked(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Configuration not loaded.  The setting \"Picture freeze duration, Fault Levels and "
                           "Durations\" holds a value (2 frames) that QRL Panelsmith cannot show (it shows 6 frames "
                           "to 902 frames)."})
        << transcript();
    EXPECT_EQ(p.form.sld(window::names::PeakOutputLevel12).value(), peak);
    // TransSetup again matches what the window shows.
    EXPECT_EQ(p.state.transSetup.size(), 143u);
}

// A retrieved image goes back out to old firmware as it came, the bytes no field has
// and a card ID that fills its 16 elements included: on the first send after the
// retrieve (the program learns the card's version from its answer) and once a card has
// taken format 10 before.
class RetrievedImageTest : public Format10TransfersTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RetrievedImageTest, GoesBackToOldFirmwareAsItCame) {
    if (GetParam()) {
        plug(cardWith([](CardOptions& o) {
            o.setupVersion = 10;
            o.flashResult = kNoFlashReport;
        }));
        SendConfiguration(p.link);
        ASSERT_EQ(p.state.setupVersionZ410, 10);
    }
    Bytes image = oldImage();
    const std::string cardId = "STUDIO-7 ENCODER";
    std::copy(cardId.begin(), cardId.end(), image.begin() + kCardIdElement);
    plug(cardWith([&](CardOptions& o) { o.image = image; }));
    GetClicked(p.link);
    ASSERT_EQ(p.state.transSetup, image);
    EXPECT_EQ(p.form.txt(window::names::CardId).text(), cardId);
    platform.messageBox.shown.clear();
    p.form.sld(kVideoInvalidSlider).setValue(12);
    plug(cardWith([](CardOptions& o) {
        o.setupVersion = 10;
        o.flashResult = kNoFlashReport;
    }));
    SendConfiguration(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{kSentOld}) << transcript();
    ASSERT_TRUE(card().receivedImage().has_value());
    Bytes expected = image;
    expected[190] = 12;
    EXPECT_EQ(*card().receivedImage(), expected);
}

INSTANTIATE_TEST_SUITE_P(Sends, RetrievedImageTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AfterAnEarlierSendInFormat10" : "OnTheFirstSend");
});

TEST_F(Format10TransfersTest, ALongVideoInvalidDurationIsSentAs30AndTheWindowFollows) {
    p.form.sld(kVideoInvalidSlider).setValue(45);
    plug(cardWith([](CardOptions& o) { o.setupVersion = 10;
        o.flashResult = kNoFlashReport;
    }));
    SendConfiguration(p.link);
    EXPECT_EQ(boxes(), (std::vector<std::string>{kSentOld, app::text::kVideoInvalidLimited})) << transcript();
    ASSERT_TRUE(card().receivedImage().has_value());
    EXPECT_EQ(card().receivedImage()->size(), kImageSize);
    EXPECT_EQ((*card().receivedImage())[1], 10);
    EXPECT_EQ((*card().receivedImage())[190], 30);
    EXPECT_EQ(p.form.sld(kVideoInvalidSlider).value(), 30);
    EXPECT_EQ(p.form.lbl(182).caption(), "30 frames");
    EXPECT_FALSE(p.state.valueClampedAtSend);
    EXPECT_EQ(p.state.setupVersionZ410, 10);
}

// The flag belongs to the image sent: a later send to current firmware carries the
// whole duration and says nothing of the limit.
TEST_F(Format10TransfersTest, ALaterFormat11SendShowsNoLimit) {
    p.form.sld(kVideoInvalidSlider).setValue(45);
    plug(cardWith([](CardOptions& o) { o.setupVersion = 10;
        o.flashResult = kNoFlashReport;
    }));
    SendConfiguration(p.link);
    platform.messageBox.shown.clear();
    p.form.sld(kVideoInvalidSlider).setValue(45);
    plug(cardWith([](CardOptions& o) { o.setupVersion = 11;
        o.flashResult = kNoFlashReport;
    }));
    SendConfiguration(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kSent}) << transcript();
    ASSERT_TRUE(card().receivedImage().has_value());
    EXPECT_EQ(card().receivedImage()->size(), 143u);
    EXPECT_EQ(p.form.sld(kVideoInvalidSlider).value(), 45);
}

TEST_F(Format10TransfersTest, A30FrameDurationIsNotedToo) {
    p.form.sld(kVideoInvalidSlider).setValue(30);
    plug(cardWith([](CardOptions& o) { o.setupVersion = 10;
        o.flashResult = kNoFlashReport;
    }));
    SendConfiguration(p.link);
    EXPECT_EQ(boxes(), (std::vector<std::string>{kSentOld, app::text::kVideoInvalidLimited})) << transcript();
    EXPECT_EQ(p.form.sld(kVideoInvalidSlider).value(), 30);
}

// The send check builds the image in the version the card takes; a build the format
// cannot hold is not sent, and the operator is told.
TEST_F(Format10TransfersTest, TheSendCheckRefusesAWindowTheFormatCannotHold) {
    const Bytes image = oldImage();
    p.state.setupVersionZ410 = 10;
    p.state.transSetup = image;
    window::Slider& headroom = p.form.sld(window::names::Headroom12);  // widened beyond what its byte holds
    headroom.setMax(300);
    headroom.setValue(300);
    EXPECT_FALSE(app::ValidateSetupBeforeSend(p));
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_EQ(platform.messageBox.shown[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(p.state.transSetup, image);
}

// The dispatch builds format 10 while the card takes it, keeping the bytes no field has
// from the image held before, and format 11 again once the version is back at 11.
TEST_F(Format10TransfersTest, TheBuilderChoiceFollowsTheVersion) {
    const Bytes image = oldImage();
    p.state.transSetup = image;
    p.state.setupVersionZ410 = 10;
    ASSERT_EQ(app::CopyGUIToTS(p), setup::ImageResult::Ok);
    EXPECT_EQ(p.state.transSetup.size(), kImageSize);
    EXPECT_EQ(p.state.transSetup[34], 0x34);  // kept from the image held before
    p.state.setupVersionZ410 = 11;
    ASSERT_EQ(app::CopyGUIToTS(p), setup::ImageResult::Ok);
    EXPECT_EQ(p.state.transSetup.size(), 143u);
}

}  // namespace
}  // namespace panelsmith::link::testing
