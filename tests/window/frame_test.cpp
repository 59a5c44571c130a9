/*
 * Tests the frame helpers that switch whole groups of the main window on and off, and the one that
 * resets the input selector, on a program built from fakes. FrameTest inherits ProgramFixture, so
 * start() and form() are called directly. Each test reads back control, menu and toolbar state
 * after the call.
 */
#include <gtest/gtest.h>

#include "fakes/program_fixture.h"
#include "window/frame.h"

namespace panelsmith::window {
namespace {

using fakes::ProgramFixture;

class FrameTest : public ::testing::Test, public ProgramFixture {};

// Hiding the GUI hides the tab and the card type caption and writes the no-configuration status
// text. Showing it again brings back the tab but leaves the input selector frame and the caption
// hidden, so a show does not undo a hide.
TEST_F(FrameTest, ShowingIsNotTheReverseOfHiding) {
    start();
    EnableGUI(form(), false);
    EXPECT_FALSE(form().tabVisible());
    EXPECT_FALSE(form().lbl(window::names::CardTypeCaption).visible());
    EXPECT_EQ(form().statusPanel(1), "No configuration loaded");
    EnableGUI(form(), true);
    EXPECT_TRUE(form().tabVisible());
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_FALSE(form().lbl(window::names::CardTypeCaption).visible());
}

// The toolbar buttons the communications switch must toggle, and the File menu commands that are
// checked in both directions.
constexpr std::array kEveryToolbarButton = {ToolbarButton::New, ToolbarButton::Open, ToolbarButton::Save,
                                           ToolbarButton::Get, ToolbarButton::Send};
constexpr std::array kFileCommands = {MenuItem::FileNew, MenuItem::FileOpen, MenuItem::FileSave, MenuItem::FileSaveAs,
                                      MenuItem::FileExit};

// Disabling communications must reach the toolbar, the File commands, and the Transfer, card type
// and COM port items, and nothing else. Re-enabling is checked only for the toolbar and the File
// commands.
TEST_F(FrameTest, CommunicationsGroupIsExactlyTheTransferSensitiveCommands) {
    start();
    EnableCommunicationsGUI(form(), false);
    for (ToolbarButton button : kEveryToolbarButton)
        EXPECT_FALSE(form().toolbarButton(button).enabled) << toolbarButtonRow(button).key;
    for (MenuItem item : kFileCommands) EXPECT_FALSE(form().menuItem(item).enabled) << static_cast<int>(item);
    for (MenuItem item : {MenuItem::TransferGet, MenuItem::TransferSend, MenuItem::CardTypeZ410, MenuItem::CardTypeZ411,
                          MenuItem::ComPort1, MenuItem::ComPort2, MenuItem::ComPortRefresh, MenuItem::ComPortAssign})
        EXPECT_FALSE(form().menuItem(item).enabled) << static_cast<int>(item);
    // Never touched: the separator, Help > About, the menu headings, the input selector.
    EXPECT_TRUE(form().toolbarButton(4).enabled);
    EXPECT_TRUE(form().menuItem(MenuItem::HelpAbout).enabled);
    for (MenuItem item : {MenuItem::FileHeading, MenuItem::TransferHeading, MenuItem::OptionsHeading, MenuItem::HelpHeading})
        EXPECT_TRUE(form().menuItem(item).enabled) << static_cast<int>(item);
    EXPECT_TRUE(form().cmd(window::names::InputAButton).enabled());
    EXPECT_TRUE(form().cmd(window::names::InputBButton).enabled());
    EnableCommunicationsGUI(form(), true);
    for (ToolbarButton button : kEveryToolbarButton)
        EXPECT_TRUE(form().toolbarButton(button).enabled) << toolbarButtonRow(button).key;
    for (MenuItem item : kFileCommands) EXPECT_TRUE(form().menuItem(item).enabled) << static_cast<int>(item);
}

// The buttons and caption are first given the Input B look, so InitQuadrantSelector has to rewrite
// each of them back to Input A for the test to pass.
TEST_F(FrameTest, QuadrantSelectorStartsOnInputA) {
    form().cmd(window::names::InputAButton).setBackColor(kButtonFace);
    form().cmd(window::names::InputBButton).setBackColor(kBlack);
    form().lbl(window::names::InputCaption).setCaption("Input B");
    InitQuadrantSelector(form());
    EXPECT_EQ(form().cmd(window::names::InputAButton).backColor(), kBlack);
    EXPECT_EQ(form().cmd(window::names::InputBButton).backColor(), kButtonFace);
    EXPECT_EQ(form().lbl(window::names::InputCaption).caption(), "Input A");
}

}  // namespace
}  // namespace panelsmith::window
