// Layout switches over the pages "GPO" to "Utilities" as a whole.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "app/layout.h"
#include "window/late_pages_support.h"
#include "window/slider_labels.h"

namespace panelsmith::window {
namespace {

using namespace testing;

constexpr int kTabWidth = 11835;
constexpr int kTabHeight = 6930;

struct SwitchCase {
    const char* name;
    std::vector<int> first;  ///< lays out, then the snapshot is taken
    std::vector<int> then;   ///< lays out again; must end as the snapshot
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }


class RepeatedSwitchTest : public LayoutTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RepeatedSwitchTest, EndsAsTheLastCardTypeAlone) {
    for (int cardType : GetParam().first) layOut(cardType);
    const Snapshot expected = snapshot(form(), {5, 6, 7, 8, 9});
    for (int cardType : GetParam().then) layOut(cardType);
    EXPECT_EQ(differences(expected, snapshot(form(), {5, 6, 7, 8, 9})), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sequences, RepeatedSwitchTest,
                         ::testing::Values(SwitchCase{"OneTwoOne", {1}, {2, 1}},
                                           SwitchCase{"TwoOneTwo", {2}, {1, 2}},
                                           SwitchCase{"OneAgain", {1}, {1}},
                                           // The first dual-input layout leaves the silence-level
                                           // slider at -96 (see the fault settings tests).
                                           SwitchCase{"TwoAgain", {2, 2}, {2}}),
                         [](const auto& info) { return info.param.name; });

// Every control that shows lies inside the frame (or page) that holds it, on both layouts.
class ControlsFitTest : public LayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(ControlsFitTest, VisibleControlsLieInsideTheirFrame) {
    layOut(GetParam());
    for (int page = kGpoPageNumber; page <= kUtilitiesPageNumber; ++page) {
        for (const CatalogueRow& row : pageDefinitions()[static_cast<std::size_t>(page)]->catalogue) {
            const Control& c = form().control(row.kind, row.index);
            if (!c.visible()) continue;
            SCOPED_TRACE(controlName(row.kind, row.index));
            const Geometry g = c.geometry();
            const int width = row.parent < 0 ? kTabWidth : form().fra(row.parent).geometry().width;
            const int height = row.parent < 0 ? kTabHeight : form().fra(row.parent).geometry().height;
            EXPECT_GE(g.left, 0);
            EXPECT_GE(g.top, 0);
            EXPECT_LE(g.left + g.width, width);
            EXPECT_LE(g.top + g.height, height);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CardTypes, ControlsFitTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "CardType" + std::to_string(info.param); });

// The value labels' design texts are what the sliders' design positions read.
TEST_F(LayoutTest, DesignValueLabelsReadTheDesignPositions) {
    app::SetCurrentCardType(fixture.p(), setup::CardType::SingleInput);
    BuildLookupTables(fixture.p().state.lookupTables);
    const Snapshot design = snapshot(form(), {5, 6, 7, 8, 9});
    for (int page = kGpoPageNumber; page <= kUtilitiesPageNumber; ++page)
        for (const CatalogueRow& row : pageDefinitions()[static_cast<std::size_t>(page)]->catalogue)
            if (row.kind == Kind::Slider) app::UpdateSliderLabels(fixture.p(), row.index);
    EXPECT_EQ(differences(design, snapshot(form(), {5, 6, 7, 8, 9})), std::vector<std::string>{});
}

// Another card type value makes only the writes every card type gets.
TEST_F(LayoutTest, OtherCardTypeChangesOnlyTheUtilitiesCommonWrites) {
    layOut(2);
    form().operatorClickOption(names::StatusLogEnable);  // shows the channel list and widens its frame
    form().cbo(window::names::StatusLogChannels).setListIndex(0);
    const Snapshot before = snapshot(form(), {5, 6, 7, 8, 9});
    app::ChangeGUIType(fixture.p(), setup::CardType{3});
    EXPECT_EQ(differences(before, snapshot(form(), {5, 6, 7, 8, 9})),
              (std::vector<std::string>{"StatusLogChannels.listIndex: 0 -> 2", "StatusLogChannels.visible: 1 -> 0",
                                        "StatusLogFrame.geometry: 360,600,5655,1215 -> 360,600,4455,1215"}));
    EXPECT_EQ(form().selectedPage(), kUtilitiesPageNumber);
}

TEST(LateStartupTest, UpgradeButtonNeverShows) {
    fakes::ProgramFixture fixture;
    fixture.start();
    EXPECT_FALSE(fixture.form().cmd(window::names::UpgradeButton).visible());
    for (int cardType : {2, 1}) {
        app::SetCurrentCardType(fixture.p(), setup::CardType{cardType});
        app::ChangeGUIType(fixture.p(), setup::CardType{cardType});
        EXPECT_FALSE(fixture.form().cmd(window::names::UpgradeButton).visible());
    }
}

}  // namespace
}  // namespace panelsmith::window
