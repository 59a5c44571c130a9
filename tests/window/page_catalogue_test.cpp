// Table lint for the catalogues and page procedures of all ten pages: the controls exist
// once, within their arrays, on their own page and inside frames of that page; option
// pairs are alone in their groups; design states lie in their ranges; a page procedure
// writes only its own controls; and the design value labels agree with the label rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/layout.h"
#include "pages_a_support.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/pages/pages.h"

namespace panelsmith::window {
namespace {

// An inclusive index range for one control kind, with the indexes inside it that no control may
// use.
struct IndexRange {
    Kind kind;
    int first;
    int last;
    std::set<int> missing;
};

// The control arrays of the window and the indexes each may use.
const std::vector<IndexRange> kRanges = {
    {Kind::Label, names::AudioSourceLabel.index, 209, {204, 207}},
    {Kind::Frame, names::Channels12Frame.index, 68, {}},
    {Kind::Option, names::SwapChannels12No.index, 73, {}},
    {Kind::Check, names::Fault1ActivePictureEdhErrors.index, 51, {}},
    {Kind::Combo, names::AudioSource.index, 32, {}},
    {Kind::Slider, names::PeakOutputLevel12.index, 63, {62}},
    {Kind::Text, names::Fault1Message.index, 4, {}},
    {Kind::Command, names::OkRegionColour12.index, 11, {6, 7}},
};

// The first range of the given kind decides. For example, Label 204 lies in range but is missing,
// so it gives false, and Slider 63 gives true while 62 gives false. A kind with no row in kRanges
// always gives false, so a new Kind needs a range here.
bool indexAllowed(Kind kind, int index) {
    for (const IndexRange& r : kRanges)
        if (r.kind == kind) return index >= r.first && index <= r.last && !r.missing.contains(index);
    return false;
}

using Key = std::pair<Kind, int>;

// Parameterised by page number 0..kPageCount - 1, and page() indexes pageDefinitions() by it. The
// vector's order must therefore match page numbers, which the first test checks.
class PageCatalogueTest : public ::testing::TestWithParam<int> {
protected:
    const PageDefinition& page() const { return *pageDefinitions()[static_cast<std::size_t>(GetParam())]; }
    // Keyed by (kind, index); a duplicate key keeps only its last row, so duplicates are caught by
    // the first test rather than here.
    std::map<Key, const CatalogueRow*> rowsByKey() const {
        std::map<Key, const CatalogueRow*> rows;
        for (const CatalogueRow& row : page().catalogue) rows[{row.kind, row.index}] = &row;
        return rows;
    }
};

// Each row's index must be allowed for its kind and appear once on the page, and each row must
// name this page.
TEST_P(PageCatalogueTest, EveryControlOnceWithinItsArrayOnItsPage) {
    ASSERT_FALSE(page().catalogue.empty());
    EXPECT_EQ(page().page, GetParam());
    std::set<Key> seen;
    for (const CatalogueRow& row : page().catalogue) {
        // Names the control in every failure below it.
        SCOPED_TRACE(controlName(row.kind, row.index));
        EXPECT_TRUE(indexAllowed(row.kind, row.index));
        EXPECT_TRUE(seen.insert({row.kind, row.index}).second) << "catalogued twice";
        EXPECT_EQ(row.page, GetParam());
    }
}

// A negative parent means the control sits directly on the page; otherwise the parent must be a
// frame index catalogued on this same page.
TEST_P(PageCatalogueTest, ParentsAreOtherFramesOfTheSamePage) {
    const auto rows = rowsByKey();
    for (const CatalogueRow& row : page().catalogue) {
        if (row.parent < 0) continue;
        SCOPED_TRACE(controlName(row.kind, row.index));
        const auto holder = rows.find({Kind::Frame, row.parent});
        ASSERT_NE(holder, rows.end()) << "parent frame not on this page";
        EXPECT_EQ(holder->second->page, row.page);
        EXPECT_FALSE(row.kind == Kind::Frame && row.index == row.parent) << "frame holds itself";
    }
}

// Options are grouped by their parent frame. Each group frame must be catalogued here and
// borderless, and must hold exactly two options, one with a nonzero design value.
TEST_P(PageCatalogueTest, EachOptionPairIsAloneInItsBorderlessFrameWithOneChosen) {
    const auto rows = rowsByKey();
    std::map<int, std::vector<const CatalogueRow*>> optionsByFrame;
    for (const CatalogueRow& row : page().catalogue) {
        if (row.kind != Kind::Option) continue;
        // An option with no parent is still filed under its negative key, so the frame check below
        // then stops the test for it.
        EXPECT_GE(row.parent, 0) << controlName(row.kind, row.index) << " outside a group";
        optionsByFrame[row.parent].push_back(&row);
    }
    for (const auto& [frame, options] : optionsByFrame) {
        SCOPED_TRACE(controlName(Kind::Frame, frame));
        ASSERT_TRUE(rows.contains({Kind::Frame, frame}));
        EXPECT_TRUE(rows.at({Kind::Frame, frame})->borderless);
        EXPECT_EQ(options.size(), 2u);
        EXPECT_EQ(std::count_if(options.begin(), options.end(), [](const CatalogueRow* o) { return o->value != 0; }), 1)
            << "one option of the pair is chosen at design";
        // A group may carry its own caption label, nothing else.
        for (const CatalogueRow& row : page().catalogue)
            if (row.parent == frame) {
                // Every control whose parent is the group frame must be an option or a label.
                EXPECT_TRUE(row.kind == Kind::Option || row.kind == Kind::Label) << controlName(row.kind, row.index);
            }
    }
}

// Every control needs a positive size. Sliders need min <= value <= max and a positive large
// change, combos need items and no chosen item, check boxes a value of 0, 1 or 2, and text boxes a
// caption no longer than TextBox::kTypedLength.
TEST_P(PageCatalogueTest, DesignStatesLieInTheirRanges) {
    for (const CatalogueRow& row : page().catalogue) {
        SCOPED_TRACE(controlName(row.kind, row.index));
        EXPECT_GT(row.geometry.width, 0);
        EXPECT_GT(row.geometry.height, 0);
        switch (row.kind) {
            case Kind::Slider:
                EXPECT_LE(row.min, row.value);
                EXPECT_LE(row.value, row.max);
                EXPECT_GT(row.largeChange, 0);
                break;
            case Kind::Combo:
                EXPECT_FALSE(row.items.empty());
                EXPECT_EQ(row.listIndex, -1) << "no item chosen at design";
                break;
            case Kind::Check: EXPECT_TRUE(row.value >= 0 && row.value <= 2); break;
            case Kind::Text: EXPECT_LE(row.caption.size(), TextBox::kTypedLength); break;
            default: break;
        }
    }
}

// Covers all three write lists: common, card type 1 and card type 2.
TEST_P(PageCatalogueTest, PageProcedureWritesOnlyItsOwnControls) {
    const auto rows = rowsByKey();
    for (std::span<const PropertyWrite> writes : {page().common, page().cardType1, page().cardType2}) {
        for (const PropertyWrite& w : writes) {
            // For these two properties the index is a page number, so it must equal this page.
            if (w.prop == Prop::PageAvailable || w.prop == Prop::SelectPage) {
                EXPECT_EQ(w.index, GetParam());
                continue;
            }
            SCOPED_TRACE(controlName(w.kind, w.index));
            // Any other write must target a control catalogued on this page.
            ASSERT_TRUE(rows.contains({w.kind, w.index})) << "not on the page";
            // Range and relabel writes are allowed only on sliders, and caption writes must carry
            // text.
            const bool sliderProp = w.prop == Prop::Min || w.prop == Prop::Max || w.prop == Prop::LargeChange ||
                                    w.prop == Prop::UpdateSliderLabels;
            if (sliderProp) {
                EXPECT_EQ(w.kind, Kind::Slider);
            }
            if (w.prop == Prop::Caption) {
                EXPECT_FALSE(w.text.empty());
            }
        }
    }
}

// Test names run Page0 to Page(kPageCount - 1).
INSTANTIATE_TEST_SUITE_P(Pages, PageCatalogueTest, ::testing::Range(0, kPageCount),
                         [](const auto& info) { return "Page" + std::to_string(info.param); });

// Checks uniqueness across the frame and page catalogues together, which the per-page test cannot
// see.
TEST(WindowCatalogueTest, NoControlIsCataloguedTwiceAcrossTheWindow) {
    std::set<Key> seen;
    auto add = [&seen](std::span<const CatalogueRow> rows) {
        for (const CatalogueRow& row : rows)
            EXPECT_TRUE(seen.insert({row.kind, row.index}).second) << controlName(row.kind, row.index);
    };
    add(frameCatalogue());
    add(pageCatalogue());
}

TEST(WindowCatalogueTest, TheWholeWindowLoadsWithEveryIndexInRange) {
    fakes::ProgramFixture fixture;  // loads every catalogue: a control twice would throw
    Form& form = fixture.form();
    // The same eight kinds as the rows of kRanges; every index the loaded form holds must be
    // allowed.
    for (Kind kind : {Kind::Label, Kind::Frame, Kind::Option, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text,
                      Kind::Command})
        for (int index : form.indexes(kind)) EXPECT_TRUE(indexAllowed(kind, index)) << controlName(kind, index);
}

// The value labels read at design what the label rules make of the design positions
// for card type 1, on every page.
TEST(WindowCatalogueTest, DesignValueLabelsMatchTheirSliders) {
    // Each page's label captions are recorded from the catalogue. Then every slider on that page
    // is relabelled, and every label, touched or not, must still read its design caption.
    testing::RelabellingProgram program;
    app::SetCurrentCardType(program.p(), setup::CardType::SingleInput);
    Form& form = program.form();
    for (const PageDefinition* page : pageDefinitions()) {
        std::map<int, std::string> before;
        for (const CatalogueRow& row : page->catalogue)
            if (row.kind == Kind::Label) before[row.index] = std::string(row.caption);
        for (const CatalogueRow& row : page->catalogue)
            if (row.kind == Kind::Slider) app::UpdateSliderLabels(program.p(), row.index);
        for (const auto& [index, caption] : before)
            EXPECT_EQ(form.lbl(index).caption(), caption) << controlName(Kind::Label, index);
    }
}

// The fault settings and fault windows sliders and the poll rate slider are plain: no
// tick marks.
TEST(WindowCatalogueTest, PlainSlidersDrawNoTickMarks) {
    // Matches by page number or slider index, so any slider on these pages is included whatever
    // its index.
    const std::set<int> plainPages = {7, 8};
    const int pollRate = 60;
    for (const PageDefinition* page : pageDefinitions())
        for (const CatalogueRow& row : page->catalogue)
            if (row.kind == Kind::Slider && (plainPages.contains(row.page) || row.index == pollRate)) {
                EXPECT_FALSE(row.tickMarks) << controlName(row.kind, row.index);
            }
}

// Command 9 must be on the utilities page and hidden, and the GPO page must catalogue no command
// button of any index.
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
