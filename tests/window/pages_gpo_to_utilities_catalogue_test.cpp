// Table lint for the catalogues and page procedures of the pages "GPO" to "Utilities".

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "window/frame.h"
#include "window/layout.h"
#include "window/pages/pages.h"

namespace panelsmith::window {
namespace {

// An inclusive index range for one control array, with the gaps inside it listed in missing; for
// example the label range 0..209 without 204 and 207 admits 203 and 205 but not 204.
struct IndexRange {
    Kind kind;
    int first;
    int last;
    std::set<int> missing;
};

// The control arrays of the window and the indexes each may use.
const std::vector<IndexRange> kRanges = {
    {Kind::Label, 0, 209, {204, 207}}, {Kind::Frame, 0, 68, {}},       {Kind::Option, 0, 73, {}},
    {Kind::Check, 0, 51, {}},          {Kind::Combo, 0, 32, {}},       {Kind::Slider, 0, 63, {62}},
    {Kind::Text, 0, 4, {}},            {Kind::Command, 0, 11, {6, 7}},
};

// Finds the first kRanges row of this kind and checks the index against its bounds and gaps; a
// kind with no row admits no index at all. For example slider 62 is refused and slider 63 is
// admitted.
bool indexAllowed(Kind kind, int index) {
    for (const IndexRange& r : kRanges)
        if (r.kind == kind) return index >= r.first && index <= r.last && !r.missing.contains(index);
    return false;
}

using Key = std::pair<Kind, int>;

// The parameter is a page number used straight as an index into pageDefinitions(), so the
// instantiated range must stay inside that vector. rowsByKey maps each (kind, index) to its row; a
// duplicated key keeps the later row.
class LatePageCatalogueTest : public ::testing::TestWithParam<int> {
protected:
    const PageDefinition& page() const { return *pageDefinitions()[static_cast<std::size_t>(GetParam())]; }
    std::map<Key, const CatalogueRow*> rowsByKey() const {
        std::map<Key, const CatalogueRow*> rows;
        for (const CatalogueRow& row : page().catalogue) rows[{row.kind, row.index}] = &row;
        return rows;
    }
};

// A parent below zero means the control sits on the page itself, so only the page number and the
// index are checked for it.
TEST_P(LatePageCatalogueTest, EveryControlSitsOnItsPageInsideAFrameOfThatPage) {
    ASSERT_FALSE(page().catalogue.empty());
    const auto rows = rowsByKey();
    for (const CatalogueRow& row : page().catalogue) {
        SCOPED_TRACE(controlName(row.kind, row.index));
        EXPECT_EQ(row.page, GetParam());
        EXPECT_TRUE(indexAllowed(row.kind, row.index));
        if (row.parent < 0) continue;
        // The parent is looked up among this page's rows only, so a frame catalogued on another
        // page, or only in the frame catalogue, fails here.
        auto parent = rows.find({Kind::Frame, row.parent});
        ASSERT_NE(parent, rows.end()) << "parent frame not on this page";
        EXPECT_EQ(parent->second->page, row.page);
    }
}

// Options are grouped by their parent frame. Every group's frame must be on this page and
// borderless, and must hold exactly two options. An option with parent -1 forms a group keyed -1,
// which fails the contains assertion.
TEST_P(LatePageCatalogueTest, EachOptionPairIsAloneInItsBorderlessFrameWithOneChosen) {
    const auto rows = rowsByKey();
    std::map<int, std::vector<const CatalogueRow*>> optionsByFrame;
    for (const CatalogueRow& row : page().catalogue)
        if (row.kind == Kind::Option) optionsByFrame[row.parent].push_back(&row);
    for (const auto& [frame, options] : optionsByFrame) {
        SCOPED_TRACE(controlName(Kind::Frame, frame));
        ASSERT_TRUE(rows.contains({Kind::Frame, frame}));
        EXPECT_TRUE(rows.at({Kind::Frame, frame})->borderless);
        EXPECT_EQ(options.size(), 2u);
        // Values 1 and 0 count 1 and pass; 0 and 0, or 1 and 1, fail.
        EXPECT_EQ(std::count_if(options.begin(), options.end(), [](const CatalogueRow* o) { return o->value != 0; }), 1);
        // A group may carry its row label, nothing else.
        for (const CatalogueRow& row : page().catalogue)
            if (row.parent == frame) {
                EXPECT_TRUE(row.kind == Kind::Option || row.kind == Kind::Label) << controlName(row.kind, row.index);
            }
    }
}

// Combos may have a list index of -1 but no higher than their last item. Check boxes may hold 0, 1
// or 2. Text boxes may start with at most 15 characters.
TEST_P(LatePageCatalogueTest, DesignValuesLieInTheirRanges) {
    for (const CatalogueRow& row : page().catalogue) {
        SCOPED_TRACE(controlName(row.kind, row.index));
        if (row.kind == Kind::Slider) {
            EXPECT_LE(row.min, row.value);
            EXPECT_LE(row.value, row.max);
            EXPECT_GT(row.largeChange, 0);
        }
        if (row.kind == Kind::Combo) {
            EXPECT_FALSE(row.items.empty());
            EXPECT_GE(row.listIndex, -1);
            EXPECT_LT(row.listIndex, static_cast<int>(row.items.size()));
        }
        if (row.kind == Kind::Check) {
            EXPECT_TRUE(row.value >= 0 && row.value <= 2);
        }
        if (row.kind == Kind::Text) {
            EXPECT_LE(row.caption.size(), 15u);
        }
    }
}

// The fault settings and fault windows sliders and the poll rate slider are plain: no
// tick marks.
TEST(WindowCatalogueTest, PlainSlidersDrawNoTickMarks) {
    // Pages 7 and 8 match by page, and the poll rate slider matches by its index 60 on whatever
    // page it is catalogued.
    const std::set<int> plainPages = {7, 8};
    const int pollRate = 60;
    for (const PageDefinition* page : pageDefinitions())
        for (const CatalogueRow& row : page->catalogue)
            if (row.kind == Kind::Slider && (plainPages.contains(row.page) || row.index == pollRate)) {
                EXPECT_FALSE(row.tickMarks) << controlName(row.kind, row.index);
            }
}

// A SelectPage write carries the page number in its index and names no control. Every other write
// in the common and both card-type lists must target a control in this page's catalogue. Min, Max
// and LargeChange may only target sliders, and a Caption write may not be empty.
TEST_P(LatePageCatalogueTest, PageProcedureWritesOnlyItsOwnControls) {
    const auto rows = rowsByKey();
    for (auto writes : {page().common, page().cardType1, page().cardType2}) {
        for (const PropertyWrite& w : writes) {
            if (w.prop == Prop::SelectPage) {
                EXPECT_EQ(w.index, GetParam());
                continue;
            }
            SCOPED_TRACE(controlName(w.kind, w.index));
            ASSERT_TRUE(rows.contains({w.kind, w.index}));
            const bool sliderProp = w.prop == Prop::Min || w.prop == Prop::Max || w.prop == Prop::LargeChange;
            if (sliderProp) {
                EXPECT_EQ(w.kind, Kind::Slider);
            }
            if (w.prop == Prop::Caption) {
                EXPECT_FALSE(w.text.empty());
            }
        }
    }
}

// The range end is exclusive, so pages 5 to 9 run, named Page5 to Page9.
INSTANTIATE_TEST_SUITE_P(Pages, LatePageCatalogueTest, ::testing::Range(5, 10),
                         [](const auto& info) { return "Page" + std::to_string(info.param); });

// set::insert reports false for a pair already seen, so a control listed in both the frame and
// page catalogues, or twice in one, fails with its name.
TEST(WindowCatalogueTest, NoControlIsCataloguedTwiceAcrossTheWindow) {
    std::set<Key> seen;
    auto add = [&seen](std::span<const CatalogueRow> rows) {
        for (const CatalogueRow& row : rows)
            EXPECT_TRUE(seen.insert({row.kind, row.index}).second) << controlName(row.kind, row.index);
    };
    add(frameCatalogue());
    add(pageCatalogue());
}

// Command 9 must be catalogued on the Utilities page and hidden, and the GPO page may catalogue no
// command at all.
TEST(WindowCatalogueTest, UpgradeButtonIsHiddenAndCommand1IsNotCatalogued) {
    const auto& utilities = kUtilitiesPage.catalogue;
    auto upgrade = std::find_if(utilities.begin(), utilities.end(),
                                [](const CatalogueRow& r) { return r.kind == Kind::Command && r.index == 9; });
    ASSERT_NE(upgrade, utilities.end());
    EXPECT_TRUE(upgrade->hidden);
    for (const CatalogueRow& row : kGpoPage.catalogue) EXPECT_NE(row.kind, Kind::Command);
}

}  // namespace
}  // namespace panelsmith::window
