/*
 * Tests how the current card type is read from the card name or the stored setting, how it is set,
 * and how the card-type menu items ask, switch the layout and store the choice.
 */
#include <gtest/gtest.h>

#include "app/current_card.h"
#include "fakes/program_fixture.h"

namespace panelsmith::app {
namespace {

using fakes::ProgramFixture;
using platform::MessageAnswer;
using window::MenuItem;

// Deriving from the fixture puts p(), form(), platform and start() directly in each test's scope.
class CardTypeTest : public ::testing::Test, public ProgramFixture {};

TEST_F(CardTypeTest, FallsBackToTheSettingAndRewritesTheName) {
    EXPECT_EQ(GetCurrentCardType(p()), setup::CardType::SingleInput);
    EXPECT_EQ(p().state.cardName, kZ410Name);

    // With no card type set, Get falls back to the CardType setting of the File group, where "2"
    // gives the dual-input card, and writes that card's name back.
    SetCurrentCardType(p(), setup::CardType::None);
    platform.settings.write("File", "CardType", "2");
    EXPECT_EQ(GetCurrentCardType(p()), setup::CardType::DualInput);
    EXPECT_EQ(p().state.cardName, kZ411Name);
}

TEST_F(CardTypeTest, NameMustMatchExactly) {
    platform.settings.write("File", "CardType", "2");
    // A name that matches the single-input name except for its trailing bytes is not accepted, so
    // the setting decides.
    p().state.cardName = {'Z', '4', '1', '0', 'Q', 'R', 'L', 0, 0, 1};
    EXPECT_EQ(GetCurrentCardType(p()), setup::CardType::DualInput);
    EXPECT_EQ(p().state.cardName, kZ411Name);
}

TEST_F(CardTypeTest, SetIgnoresUnknownTypes) {
    SetCurrentCardType(p(), setup::CardType::DualInput);
    // A value outside the known card types leaves the name as it was; None clears it to an empty
    // ModelName.
    SetCurrentCardType(p(), setup::CardType{5});
    EXPECT_EQ(p().state.cardName, kZ411Name);
    SetCurrentCardType(p(), setup::CardType::None);
    EXPECT_EQ(p().state.cardName, ModelName{});
}

TEST_F(CardTypeTest, ClickingTheTickedItemOnlyTellsSo) {
    start();
    const auto setup = p().state.transSetup;
    form().operatorClickMenu(MenuItem::CardTypeZ410);
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_EQ(platform.messageBox.shown[0].text, "Already using Z410QRL card configuration.");
    EXPECT_EQ(platform.messageBox.shown[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(p().state.transSetup, setup);
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
}

TEST_F(CardTypeTest, AnsweringNoChangesNothing) {
    start();
    platform.messageBox.answerNext(MessageAnswer::No);
    // Answering No to the unsaved-changes question keeps the ticks, the stored "1" and the
    // single-input layout.
    form().operatorClickMenu(MenuItem::CardTypeZ411);
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_EQ(platform.messageBox.shown[0].text, "Any unsaved changes will be lost.  Proceed?");
    EXPECT_EQ(platform.messageBox.shown[0].icon, platform::MessageIcon::Question);
    EXPECT_TRUE(form().menuItem(MenuItem::CardTypeZ410).checked);
    EXPECT_FALSE(form().menuItem(MenuItem::CardTypeZ411).checked);
    EXPECT_EQ(platform.settings.read("File", "CardType", ""), "1");
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
}

TEST_F(CardTypeTest, AnsweringYesSwitchesLayoutMenuAndSetting) {
    start();
    // No answer is scripted, and the switch proceeds; the dual-input layout has no page 0, so page
    // 1 is selected.
    form().operatorClickMenu(MenuItem::CardTypeZ411);
    EXPECT_FALSE(form().menuItem(MenuItem::CardTypeZ410).checked);
    EXPECT_TRUE(form().menuItem(MenuItem::CardTypeZ411).checked);
    EXPECT_EQ(platform.settings.read("File", "CardType", ""), "2");
    EXPECT_TRUE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_EQ(form().statusPanel(1), "Z411QRL-PX");
    EXPECT_FALSE(form().pageAvailable(0));
    EXPECT_EQ(form().selectedPage(), 1);
}

}  // namespace
}  // namespace panelsmith::app
