/*
 * Tests that each MenuItem and ToolbarButton name maps one to one onto a position of the form's
 * menus or toolbar. The expected captions and texts are held here, apart from the form. Each
 * catalogue row is checked against a freshly built Form in both directions: by name through
 * menuItemRow/toolbarButtonRow, and by position through menuItemAt/toolbarButtonAt. The last test
 * installs a ClickRecorder as the form's FormEvents. It then checks that clicks made by position
 * or by name arrive as names, and that disabled items and buttons deliver nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "window/form.h"
#include "window/menu_names.h"

namespace panelsmith::window {
namespace {

// What each name must find on the menus, written out here rather than read from the
// form: a name that drifts to a neighbouring position finds another caption.
struct ExpectedItem {
    MenuItem item;
    std::string_view caption;
};
// Must hold exactly one row per catalogue row, since the first test asserts the two counts are
// equal; a name added to kMenuItems needs its caption here. ComPortSeparator is named even though
// its caption is a single dash.
constexpr ExpectedItem kExpectedItems[] = {
    {MenuItem::FileHeading, "&File"},
    {MenuItem::TransferHeading, "&Transfer"},
    {MenuItem::OptionsHeading, "&Options"},
    {MenuItem::HelpHeading, "&Help"},
    {MenuItem::FileNew, "&New"},
    {MenuItem::FileOpen, "&Open"},
    {MenuItem::FileSave, "&Save"},
    {MenuItem::FileSaveAs, "Save &As"},
    {MenuItem::FileExit, "E&xit"},
    {MenuItem::TransferGet, "&Get Configuration"},
    {MenuItem::TransferSend, "&Send Configuration"},
    {MenuItem::OptionsCardType, "&Configuration Type"},
    {MenuItem::OptionsComPort, "Com &Port"},
    {MenuItem::OptionsSpeed, "&Speed"},
    {MenuItem::CardTypeZ410, "Z410&QRL"},
    {MenuItem::CardTypeZ411, "Z41&1QRL-&PX"},
    {MenuItem::ComPort1, "Com &1"},
    {MenuItem::ComPort2, "Com &2"},
    {MenuItem::ComPortSeparator, "-"},
    {MenuItem::ComPortRefresh, "&Refresh Available Com Ports..."},
    {MenuItem::ComPortAssign, "&Assign Devices..."},
    {MenuItem::Speed1200, "&1200 baud"},
    {MenuItem::Speed9600, "&9600 baud"},
    {MenuItem::HelpContents, "&Contents"},
    {MenuItem::HelpAbout, "&About"},
};

struct ExpectedButton {
    ToolbarButton button;
    std::string_view text;
};
// Only five numbers carry a name; the toolbar test checks that every other number up to
// kToolbarButtons is a separator.
constexpr ExpectedButton kExpectedButtons[] = {
    {ToolbarButton::New, "New"},
    {ToolbarButton::Open, "Open"},
    {ToolbarButton::Save, "Save"},
    {ToolbarButton::Get, "Get Configuration"},
    {ToolbarButton::Send, "Send Configuration"},
};

// Round trip for each name: the row found by name carries that name, the form's item at that name
// has the written caption, and menuItemAt on the row's menu and position gives the name back.
TEST(MenuNamesTest, EveryNameFindsItsItemInTheCatalogue) {
    const Form form;
    // Stops the test when the table and catalogue differ in length, so a missing row shows as a
    // count rather than as a run of caption failures.
    ASSERT_EQ(std::size(kExpectedItems), kMenuItems.size());
    for (const ExpectedItem& expected : kExpectedItems) {
        const MenuItemRow& row = menuItemRow(expected.item);
        EXPECT_EQ(row.item, expected.item);
        // An ASSERT, so form.menuItem is never called for an item the form lacks.
        ASSERT_TRUE(form.has(expected.item)) << expected.caption;
        EXPECT_EQ(form.menuItem(expected.item).caption, expected.caption);
        EXPECT_EQ(menuItemAt(row.menu, row.position), expected.item) << expected.caption;
    }
}

// The catalogue must be unique both by name and by (menu, position); then every clickable position
// of every menu must resolve to a name.
TEST(MenuNamesTest, NoTwoNamesShareAnItemAndEveryCommandHasAName) {
    std::set<MenuItem> names;
    std::set<std::pair<Menu, int>> places;
    for (const MenuItemRow& row : kMenuItems) {
        EXPECT_TRUE(names.insert(row.item).second) << static_cast<int>(row.item);
        EXPECT_TRUE(places.insert({row.menu, row.position}).second)
            << "menu " << static_cast<int>(row.menu) << " position " << row.position;
    }
    // An item added to the catalogue without a name could not be clicked at all.
    const Form form;
    // Menus are walked as the enumerator values 0 to kMenuCount - 1.
    for (int m = 0; m < kMenuCount; ++m) {
        const auto menu = static_cast<Menu>(m);
        const auto& items = form.menu(menu);
        for (int position = 0; position < static_cast<int>(items.size()); ++position) {
            // Separators are skipped, so only non-separator positions must have a name.
            if (items[static_cast<std::size_t>(position)].separator()) continue;
            EXPECT_TRUE(menuItemAt(menu, position)) << items[static_cast<std::size_t>(position)].caption;
        }
    }
}

// Counts how many rows open each menu: Headings is opened by no row, every other menu by exactly
// one.
TEST(MenuNamesTest, EveryMenuButTheHeadingsIsOpenedByOneItem) {
    std::vector<Menu> opened;
    for (const MenuItemRow& row : kMenuItems)
        if (row.opens) opened.push_back(*row.opens);
    std::multiset<Menu> counted(opened.begin(), opened.end());
    for (int m = 0; m < kMenuCount; ++m) {
        const auto menu = static_cast<Menu>(m);
        EXPECT_EQ(counted.count(menu), menu == Menu::Headings ? 0u : 1u) << m;
    }
    // Positions are counted from 0: Options position 1 is the Com Port item, which opens the
    // ComPort menu, while File position 0 opens nothing.
    EXPECT_EQ(submenuAt(Menu::Options, 1), Menu::ComPort);
    EXPECT_EQ(submenuAt(Menu::File, 0), std::nullopt);
}

// Each named button has a unique number in 1..kToolbarButtons; that number maps back to the name,
// and the form's button at that number shows the expected text and the row's key.
TEST(MenuNamesTest, EveryToolbarNameHasOneButton) {
    const Form form;
    ASSERT_EQ(std::size(kExpectedButtons), kToolbarButtonRows.size());
    std::set<int> numbers;
    for (const ExpectedButton& expected : kExpectedButtons) {
        const ToolbarButtonRow& row = toolbarButtonRow(expected.button);
        EXPECT_TRUE(numbers.insert(row.number).second) << row.key;
        ASSERT_GE(row.number, 1);
        ASSERT_LE(row.number, kToolbarButtons);
        EXPECT_EQ(toolbarButtonAt(row.number), expected.button);
        EXPECT_EQ(form.toolbarButton(row.number).text, expected.text);
        EXPECT_EQ(form.toolbarButton(row.number).key, row.key);
    }
    // The separator is the one button without a name.
    for (int number = 1; number <= kToolbarButtons; ++number)
        EXPECT_EQ(form.toolbarButton(number).separator(), !toolbarButtonAt(number)) << number;
}

// Keeps every delivered click in arrival order, so the test can compare whole sequences.
class ClickRecorder : public FormEvents {
public:
    void menuClick(MenuItem item) override { menus.push_back(item); }
    void toolbarClick(ToolbarButton button) override { buttons.push_back(button); }
    std::vector<MenuItem> menus;
    std::vector<ToolbarButton> buttons;
};

// File position 4 arrives as FileSaveAs, File position 5 delivers nothing, and ComPort position 3
// arrives as ComPortRefresh.
TEST(MenuNamesTest, ClicksByPositionArriveByName) {
    Form form;
    ClickRecorder recorder;
    form.setEvents(&recorder);
    form.operatorClickMenu(Menu::File, 4);
    form.operatorClickMenu(Menu::File, 5);  // a separator: nothing
    form.operatorClickMenu(Menu::ComPort, 3);
    EXPECT_EQ(recorder.menus, (std::vector{MenuItem::FileSaveAs, MenuItem::ComPortRefresh}));

    // Disabling by name must block the click by name: menus stays at two entries, and only Send
    // reaches buttons.
    form.setMenuEnabled(MenuItem::FileSaveAs, false);
    form.operatorClickMenu(MenuItem::FileSaveAs);
    form.setToolbarEnabled(ToolbarButton::Save, false);
    form.operatorClickToolbar(ToolbarButton::Save);
    form.operatorClickToolbar(ToolbarButton::Send);
    EXPECT_EQ(recorder.menus.size(), 2u);
    EXPECT_EQ(recorder.buttons, std::vector{ToolbarButton::Send});
    // Save is toolbar number 3, so this confirms that setToolbarEnabled by name reached the
    // button's number.
    EXPECT_FALSE(form.toolbarButton(3).enabled);
}

}  // namespace
}  // namespace panelsmith::window
