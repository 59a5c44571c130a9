/*
 * Tests the program's commands as an operator reaches them: through menu items, toolbar buttons
 * and the program fixture's scripted message box. A parameterised suite checks how SplitFileName
 * cuts a path into folder, name and file kind. CommandsTest runs the commands on a started
 * program. A last test checks that before start-up only the About command does anything. The
 * scripted box records every message shown, so each test can assert the exact questions asked.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/program.h"
#include "fakes/program_fixture.h"
#include "window/frame.h"

namespace panelsmith::app {
namespace {

using platform::MessageAnswer;
using window::Form;
using window::kBlack;
using window::kButtonFace;
using window::MenuItem;
using window::ToolbarButton;

constexpr const char* kUnsavedQuestion = "Any unsaved changes will be lost.  Proceed?";

// --- SplitFileName ------------------------------------------------------------------

struct SplitCase {
    const char* name;
    const char* path;
    bool ok;
    // Before the call this holds the full path; a failed split leaves it unchanged.
    const char* fileName;              // afterwards
    std::optional<const char*> load;   // afterwards; nullopt = untouched
    bool fileIsQrl;
};
// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitFileNameTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFileNameTest, TakesThePathApart) {
    const SplitCase& c = GetParam();
    fakes::ProgramFixture fx;
    // The folder goes to the "load" setting of the file group; writing a known value first shows
    // whether a failed split leaves that setting alone.
    fx.platform.settings.write(platform::kFileGroup, "load", "before");
    fx.p().state.fileName = c.path;
    // Starting from the opposite of the expected flag proves that the call writes fileIsQrl in
    // every case, failed splits included.
    fx.p().state.fileIsQrl = !c.fileIsQrl;
    EXPECT_EQ(SplitFileName(fx.p()), c.ok);
    EXPECT_EQ(fx.p().state.fileName, c.fileName);
    EXPECT_EQ(fx.p().state.fileIsQrl, c.fileIsQrl);
    EXPECT_EQ(fx.platform.settings.read(platform::kFileGroup, "load", "?"), c.load.value_or("before"));
}

// The name is the file name up to the first dot after the last slash or backslash, and the folder
// keeps its closing separator. The expected flags are true for paths ending in x or X, even where
// the split fails, and false otherwise.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitFileNameTest,
    ::testing::Values(
        SplitCase{"BackslashesSeveralDots", R"(C:\data\north.site.qcx)", true, "north", R"(C:\data\)", true},
        SplitCase{"CapitalLetters", R"(C:\DATA\NORTH.SITE.QCX)", true, "NORTH", R"(C:\DATA\)", true},
        SplitCase{"Slashes", "/home/op/north.site.qcx", true, "north", "/home/op/", true},
        SplitCase{"OtherExtension", "/home/op/notes.txt", true, "notes", "/home/op/", false},
        SplitCase{"MixedSeparatorsLastOneCounts", R"(/home\op/north.qcx)", true, "north", R"(/home\op/)", true},
        SplitCase{"NameOnlyDot", "/home/op/.qcx", true, "", "/home/op/", true},
        SplitCase{"NoFolder", "north.qcx", true, "north", "", true},
        SplitCase{"NoDotAfterTheLastBackslash", R"(C:\data.old\setup)", false, R"(C:\data.old\setup)", std::nullopt,
                  false},
        SplitCase{"NoDotAfterTheLastSlashEndingInX", "/data.old/setupx", false, "/data.old/setupx", std::nullopt,
                  true},
        SplitCase{"Empty", "", false, "", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Commands on a started program ----------------------------------------------------

class CommandsTest : public ::testing::Test {
protected:
    // Starting the fixture first makes the commands run as they would after start-up, in contrast
    // to CommandsBeforeStartTest.
    void SetUp() override { fx.start(); }
    Program& p() { return fx.p(); }
    Form& form() { return fx.form(); }
    fakes::ScriptedMessageBox& boxes() { return fx.platform.messageBox; }
    fakes::ProgramFixture fx;
};

// Page 3 is selected and element 5 is changed so that answering No can be seen to leave both the
// page and the image as they were.
TEST_F(CommandsTest, NewAnsweredNoChangesNothing) {
    form().operatorSelectPage(window::pages::BarGraphPositions);
    p().state.transSetup[5] = 77;
    const auto image = p().state.transSetup;
    boxes().answerNext(MessageAnswer::No);
    form().operatorClickMenu(MenuItem::FileNew);
    ASSERT_EQ(boxes().texts(), std::vector<std::string>{kUnsavedQuestion});
    EXPECT_EQ(boxes().shown[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(boxes().shown[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(p().state.transSetup, image);
    EXPECT_EQ(form().selectedPage(), 3);
}

// No answer is scripted here, and the expectations show New going ahead: it resets to a
// 348-element image, shows input A and selects page 1.
TEST_F(CommandsTest, NewOnTheDualInputLayoutShowsInputAOnPage1) {
    form().operatorClickMenu(MenuItem::CardTypeZ411);
    // Input B shown, another page selected.
    form().cmd(window::names::InputAButton).setBackColor(kButtonFace);
    form().cmd(window::names::InputBButton).setBackColor(kBlack);
    form().lbl(window::names::InputCaption).setCaption("Input B");
    form().operatorSelectPage(window::pages::FaultConditions);
    boxes().shown.clear();

    form().operatorClickToolbar(ToolbarButton::New);

    EXPECT_EQ(boxes().texts(), std::vector<std::string>{kUnsavedQuestion});
    EXPECT_EQ(form().cmd(window::names::InputAButton).backColor(), kBlack);
    EXPECT_EQ(form().cmd(window::names::InputBButton).backColor(), kButtonFace);
    EXPECT_EQ(form().lbl(window::names::InputCaption).caption(), "Input A");
    EXPECT_EQ(form().selectedPage(), 1);
    EXPECT_EQ(p().state.transSetup.size(), 348u);
}

// While the tab is hidden, New asks nothing but shows the tab again, so the box count stays at
// two.
TEST_F(CommandsTest, NewAsksEveryTimeWhilePagesAreShownOnly) {
    form().operatorClickMenu(MenuItem::FileNew);
    form().operatorClickMenu(MenuItem::FileNew);
    EXPECT_EQ(boxes().shown.size(), 2u);
    form().setTabVisible(false);
    form().operatorClickMenu(MenuItem::FileNew);
    EXPECT_EQ(boxes().shown.size(), 2u);
    EXPECT_TRUE(form().tabVisible());
}

TEST_F(CommandsTest, TransferMenuEmptiesPanel2ButToolbarGetKeepsIt) {
    struct Row {
        std::optional<MenuItem> item;  // else the toolbar's button
        ToolbarButton button;
        bool emptied;
    };
    // A transfer already runs, so the commands start none: only their own handling shows.
    p().link.session.transfer.kind = link::TransferKind::Retrieve;
    // Only the toolbar's Get leaves the status text in panel 2; the menu's Get and Send and the
    // toolbar's Send all empty it.
    for (const Row& row : {Row{MenuItem::TransferGet, {}, true}, Row{MenuItem::TransferSend, {}, true},
                           Row{std::nullopt, ToolbarButton::Get, false}, Row{std::nullopt, ToolbarButton::Send, true}}) {
        form().setStatusPanel(2, "Retrieving card configuration...");
        if (row.item)
            form().operatorClickMenu(*row.item);
        else
            fx.application->toolbarClick(row.button);
        const std::string_view what = row.item ? "menu" : window::toolbarButtonRow(row.button).key;
        EXPECT_EQ(form().statusPanel(2).empty(), row.emptied) << what << " " << static_cast<int>(row.item.value_or(MenuItem{}));
    }
    // Puts the session back to no transfer before the fixture is torn down.
    p().link.session.transfer.kind = link::TransferKind::None;
}

TEST_F(CommandsTest, AboutShowsTheAboutForm) {
    form().operatorClickMenu(MenuItem::HelpAbout);
    EXPECT_TRUE(p().about.visible);
}

// Clicking the already ticked single-input item only informs the operator, which is enough to show
// that the item reaches the card-type command.
TEST_F(CommandsTest, ConfigurationTypeItemsReachTheCardTypeCommand) {
    form().operatorClickMenu(MenuItem::CardTypeZ410);
    EXPECT_EQ(boxes().texts(), std::vector<std::string>{"Already using Z410QRL card configuration."});
}

// Exit asks no unsaved-changes question, closes the serial port, hides the form and leaves the
// clock shutting down.
TEST_F(CommandsTest, ExitClosesAndEndsTheProgram) {
    form().operatorClickMenu(MenuItem::FileExit);
    EXPECT_TRUE(p().ended());
    EXPECT_TRUE(fx.platform.clock.shuttingDown());
    EXPECT_FALSE(fx.platform.serial.isOpen());
    EXPECT_FALSE(form().shown());
    EXPECT_TRUE(boxes().shown.empty());
}

// --- Before start-up has finished ------------------------------------------------------

TEST(CommandsBeforeStartTest, OnlyAboutRuns) {
    // The fixture is never started, so each command meets a program that is still starting up.
    fakes::ProgramFixture fx;
    for (MenuItem item : {MenuItem::FileNew, MenuItem::FileOpen, MenuItem::FileSave, MenuItem::FileSaveAs,
                          MenuItem::FileExit, MenuItem::TransferGet, MenuItem::TransferSend})
        fx.application->menuClick(item);
    fx.application->menuClick(MenuItem::CardTypeZ411);
    for (ToolbarButton button : {ToolbarButton::New, ToolbarButton::Open, ToolbarButton::Save, ToolbarButton::Get,
                                 ToolbarButton::Send})
        toolbarClick(fx.p(), button);
    EXPECT_TRUE(fx.platform.messageBox.shown.empty());
    EXPECT_EQ(fx.platform.fileDialogs.opens + fx.platform.fileDialogs.saves, 0);
    EXPECT_FALSE(fx.p().ended());
    // About is the one command that still shows its form.
    fx.application->menuClick(MenuItem::HelpAbout);
    EXPECT_TRUE(fx.p().about.visible);
}

}  // namespace
}  // namespace panelsmith::app
