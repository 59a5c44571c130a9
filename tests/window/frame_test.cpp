#include <gtest/gtest.h>

#include "fakes/program_fixture.h"
#include "window/frame.h"

namespace panelsmith::window {
namespace {

using fakes::ProgramFixture;

class FrameTest : public ::testing::Test, public ProgramFixture {};

TEST_F(FrameTest, ShowingIsNotTheReverseOfHiding) {
    start();
    EnableGUI(form(), false);
    EXPECT_FALSE(form().tabVisible());
    EXPECT_FALSE(form().lbl(193).visible());
    EXPECT_EQ(form().statusPanel(1), "No configuration loaded");
    EnableGUI(form(), true);
    EXPECT_TRUE(form().tabVisible());
    EXPECT_FALSE(form().fra(59).visible());
    EXPECT_FALSE(form().lbl(193).visible());
}

TEST_F(FrameTest, CommunicationsGroupIsExactlyTheTransferSensitiveCommands) {
    start();
    EnableCommunicationsGUI(form(), false);
    for (int number : {1, 2, 3, 5, 6}) EXPECT_FALSE(form().toolbarButton(number).enabled) << number;
    for (int index : {0, 1, 3, 4, 6}) EXPECT_FALSE(form().menuItem(Menu::File, index).enabled) << index;
    for (int index : {0, 1}) {
        EXPECT_FALSE(form().menuItem(Menu::Transfer, index).enabled);
        EXPECT_FALSE(form().menuItem(Menu::CardType, index).enabled);
    }
    // Never touched: the separator, Help > About, the menu headings, the input selector.
    EXPECT_TRUE(form().toolbarButton(4).enabled);
    EXPECT_TRUE(form().menuItem(Menu::Help, 1).enabled);
    for (int index = 0; index < 4; ++index) EXPECT_TRUE(form().menuItem(Menu::Headings, index).enabled);
    EXPECT_TRUE(form().cmd(10).enabled());
    EXPECT_TRUE(form().cmd(11).enabled());
    EnableCommunicationsGUI(form(), true);
    for (int number : {1, 2, 3, 5, 6}) EXPECT_TRUE(form().toolbarButton(number).enabled) << number;
    for (int index : {0, 1, 3, 4, 6}) EXPECT_TRUE(form().menuItem(Menu::File, index).enabled) << index;
}

TEST_F(FrameTest, QuadrantSelectorStartsOnInputA) {
    form().cmd(10).setBackColor(kButtonFace);
    form().cmd(11).setBackColor(kBlack);
    form().lbl(187).setCaption("Input B");
    InitQuadrantSelector(form());
    EXPECT_EQ(form().cmd(10).backColor(), kBlack);
    EXPECT_EQ(form().cmd(11).backColor(), kButtonFace);
    EXPECT_EQ(form().lbl(187).caption(), "Input A");
}

}  // namespace
}  // namespace panelsmith::window
