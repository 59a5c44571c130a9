// Round trips of the dual-input image: valid images shown and built again, the input
// switch carrying both inputs, and the factory defaults shown and built again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dual/dual_window.h"

namespace panelsmith::formats::dual {
namespace {

using testing::controlStates;
using testing::DualInputWindow;
using testing::ImageDrawer;

constexpr int kRandomImages = 25;

Bytes defaults() { return {window::dualInputDefaults().begin(), window::dualInputDefaults().end()}; }

// Every valid image comes back byte for byte: applied with either input shown and built
// over itself, and through the input switch from A to B and back.
TEST(DualInputRoundTrip, RandomValidImagesComeBackWhole) {
    for (int seed = 1; seed <= kRandomImages; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        DualInputWindow w;
        ImageDrawer drawer(w.form(), static_cast<unsigned>(seed));
        const Bytes image = drawer.image();
        ASSERT_EQ(w.apply(image), ImageResult::Ok);
        EXPECT_EQ(w.build(image), image);

        w.image() = image;
        w.p().state.setupVersionZ411 = kOldVersion;
        w.show(Input::B);
        EXPECT_EQ(w.image(), image);
        EXPECT_EQ(w.p().state.setupVersionZ411, kCurrentVersion);
        EXPECT_EQ(w.build(image), image);
        const std::vector<std::string> inputB = controlStates(w.form());
        w.show(Input::A);
        EXPECT_EQ(w.image(), image);
        w.show(Input::B);
        EXPECT_EQ(controlStates(w.form()), inputB);
        EXPECT_TRUE(w.boxes().empty());
    }
}

TEST(DualInputRoundTrip, OldVersionImagesComeBackWhole) {
    for (int seed = 1; seed <= kRandomImages; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        DualInputWindow w;
        ImageDrawer drawer(w.form(), static_cast<unsigned>(seed));
        const Bytes image = drawer.image(kOldVersion);
        ASSERT_EQ(image.size(), kOldImageSize);
        ASSERT_EQ(w.apply(image), ImageResult::Ok);
        EXPECT_EQ(w.build(image, kOldVersion), image);
    }
}

// Each input keeps its own edits while the other is shown; the common part is one for both.
TEST(DualInputRoundTrip, TheInputSwitchKeepsEachInputsEdits) {
    DualInputWindow w;
    window::Form& form = w.form();
    form.sld(window::names::VitcWindowY).setValue(5);
    form.txt(window::names::DefaultSidMessage).setText("STUDIO 1");
    form.chk(window::names::StatusWindowVitcSidStatus).setValue(0);
    form.cbo(window::names::StatusWindowEnable).setListIndex(5);
    form.cmd(window::names::OkRegionColour34).setBackColor(0x00445566u);
    form.opt(window::names::Fault2DurationUntilReset).setValue(true);
    form.txt(window::names::CardId).setText("CARD");
    const std::vector<std::string> inputA = controlStates(form);

    w.show(Input::B);
    EXPECT_EQ(form.lbl(window::names::InputCaption).caption(), "Input B");
    EXPECT_EQ(form.sld(window::names::VitcWindowY).value(), 14);
    EXPECT_EQ(form.txt(window::names::DefaultSidMessage).text(), "VIDEO SOURCE B");
    EXPECT_EQ(form.chk(window::names::StatusWindowVitcSidStatus).value(), 1);
    EXPECT_EQ(form.txt(window::names::CardId).text(), "CARD");
    form.sld(window::names::VitcWindowY).setValue(7);
    form.txt(window::names::DefaultSidMessage).setText("STUDIO 2");
    const std::vector<std::string> inputB = controlStates(form);

    w.show(Input::A);
    EXPECT_EQ(form.lbl(window::names::InputCaption).caption(), "Input A");
    EXPECT_EQ(controlStates(form), inputA);
    w.show(Input::B);
    EXPECT_EQ(controlStates(form), inputB);
    EXPECT_EQ(w.image().size(), kImageSize);
    EXPECT_EQ(w.image()[1], kCurrentVersion);
}

// Shown and built again, the defaults change only where the window has no control (the
// spare bits of the fault 2 conditions and the status boxes) and in the region colours,
// which the builder stores as custom colours of the same shades.
TEST(DualInputRoundTrip, TheDefaultsComeBackButForSpareBitsAndColourCodes) {
    auto normalised = [](Bytes image, int conditions, int codes, int triples, int statusBoxes) {
        image[static_cast<std::size_t>(conditions)] = 3;
        image[static_cast<std::size_t>(statusBoxes)] = 3;
        for (int e : {0, 2}) image[static_cast<std::size_t>(codes + e)] = 0xD8;
        for (int e : {1, 3}) image[static_cast<std::size_t>(codes + e)] = 0xC0;
        // OK green, warning yellow, error red, for both pairs of bar graphs.
        const int shades[] = {0, 191, 0, 192, 192, 0, 191, 0, 0};
        for (int pair = 0; pair < 2; ++pair)
            for (int i = 0; i < 9; ++i)
                image[static_cast<std::size_t>(triples + pair * 9 + i)] = static_cast<std::uint8_t>(shades[i]);
        return image;
    };
    DualInputWindow w;
    const Bytes inputABuilt = normalised(defaults(), 131, 243, 251, 343);
    EXPECT_EQ(w.build(defaults()), inputABuilt);

    // Through the switch both inputs are built: Input B's block changes alike.
    w.show(Input::B);
    EXPECT_EQ(w.image(), inputABuilt);
    w.show(Input::A);
    EXPECT_EQ(w.image(), normalised(inputABuilt, 139, 247, 269, 345));
}

}  // namespace
}  // namespace panelsmith::formats::dual
