// Checks of the catalogues and page procedures of pages 0 to 4: the controls exist once,
// sit where a frame can hold them, option pairs are alone in their groups, and the
// design value labels agree with the label rules.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "app/layout.h"
#include "pages_a_support.h"
#include "window/frame.h"
#include "window/pages/pages.h"

namespace panelsmith::window {
namespace {

// The five page definitions this file checks; each parameterised test below runs once per page.
constexpr std::array kMyPages = {&kAudioPage, &kVideoAndSidPage, &kBarGraphSettingsPage, &kBarGraphPositionsPage,
                                 &kWindowSettingsPage};

// The indexes each control array may use.
bool inArrayRange(Kind kind, int index) {
    // Bounds are inclusive and the listed gaps are indexes no control may use: labels 204 and 207,
    // slider 62 and commands 6 and 7.
    switch (kind) {
        case Kind::Label: return index >= 0 && index <= 209 && index != 204 && index != 207;
        case Kind::Frame: return index >= 0 && index <= 68;
        case Kind::Option: return index >= 0 && index <= 73;
        case Kind::Check: return index >= 0 && index <= 51;
        case Kind::Combo: return index >= 0 && index <= 32;
        case Kind::Slider: return index >= 0 && index <= 63 && index != 62;
        case Kind::Text: return index >= 0 && index <= 4;
        case Kind::Command: return (index >= 0 && index <= 5) || (index >= 8 && index <= 11);
    }
    // Reached only for a Kind value outside the listed enumerators.
    return false;
}

using Key = std::pair<Kind, int>;

// Maps (kind, index) to its catalogue row; a duplicate key keeps the last row, which is why
// uniqueness is checked separately in EveryControlOnceWithinItsArray.
std::map<Key, const CatalogueRow*> indexRows(const PageDefinition& page) {
    std::map<Key, const CatalogueRow*> rows;
    for (const CatalogueRow& row : page.catalogue) rows[{row.kind, row.index}] = &row;
    return rows;
}

class PageCatalogueTest : public ::testing::TestWithParam<const PageDefinition*> {};

}  // namespace

// Outside the unnamed namespace, where the printer looks for it: a page reads as its
// number rather than its address.
static void PrintTo(const PageDefinition* page, std::ostream* os) { *os << "page " << page->page; }

namespace {

// Each row must be in its array's range, appear once on the page and carry the page's number; an
// empty catalogue also fails.
TEST_P(PageCatalogueTest, EveryControlOnceWithinItsArray) {
    const PageDefinition& page = *GetParam();
    std::set<Key> seen;
    for (const CatalogueRow& row : page.catalogue) {
        const std::string name = controlName(row.kind, row.index);
        EXPECT_TRUE(inArrayRange(row.kind, row.index)) << name;
        // insert reports false in second when the key is already in the set, which marks a
        // duplicate.
        EXPECT_TRUE(seen.insert({row.kind, row.index}).second) << name << " twice";
        EXPECT_EQ(row.page, page.page) << name;
    }
    EXPECT_FALSE(page.catalogue.empty());
}

TEST_P(PageCatalogueTest, ParentsAreFramesOfTheSamePage) {
    const PageDefinition& page = *GetParam();
    const auto rows = indexRows(page);
    for (const CatalogueRow& row : page.catalogue) {
        // A negative parent means the control sits straight on the page rather than in a frame.
        if (row.parent < 0) continue;
        const auto holder = rows.find({Kind::Frame, row.parent});
        ASSERT_NE(holder, rows.end()) << controlName(row.kind, row.index) << " in a missing frame";
        EXPECT_EQ(holder->second->page, page.page);
        // A non-frame compares -1, which never equals the non-negative parent reached here, so
        // only a frame can fail this.
        EXPECT_NE(row.kind == Kind::Frame ? row.index : -1, row.parent) << "frame holds itself";
    }
}

// Groups every row under its parent frame. Each option must sit in a borderless frame that holds
// exactly two options, one chosen at design, plus labels only. The check runs once for each option
// of a pair.
TEST_P(PageCatalogueTest, OptionPairsSitAloneInBorderlessGroups) {
    const PageDefinition& page = *GetParam();
    const auto rows = indexRows(page);
    std::map<int, std::vector<const CatalogueRow*>> held;
    for (const CatalogueRow& row : page.catalogue)
        if (row.parent >= 0) held[row.parent].push_back(&row);
    for (const CatalogueRow& row : page.catalogue) {
        if (row.kind != Kind::Option) continue;
        const std::string name = controlName(row.kind, row.index);
        ASSERT_GE(row.parent, 0) << name;
        EXPECT_TRUE(rows.at({Kind::Frame, row.parent})->borderless) << name;
        int options = 0;
        int chosen = 0;
        for (const CatalogueRow* member : held[row.parent]) {
            // A group may carry its own caption label, nothing else.
            EXPECT_TRUE(member->kind == Kind::Option || member->kind == Kind::Label)
                << controlName(member->kind, member->index) << " shares the group of " << name;
            if (member->kind == Kind::Option) {
                ++options;
                chosen += member->value;
            }
        }
        EXPECT_EQ(options, 2) << name;
        EXPECT_EQ(chosen, 1) << name << ": one option of the pair is chosen at design";
    }
}

// Sliders need min <= value <= max and a positive large change, combos need items with no
// selection, and every control needs a positive width and height.
TEST_P(PageCatalogueTest, DesignStateIsConsistent) {
    const PageDefinition& page = *GetParam();
    for (const CatalogueRow& row : page.catalogue) {
        const std::string name = controlName(row.kind, row.index);
        if (row.kind == Kind::Slider) {
            EXPECT_LE(row.min, row.value) << name;
            EXPECT_LE(row.value, row.max) << name;
            EXPECT_GT(row.largeChange, 0) << name;
        }
        if (row.kind == Kind::Combo) {
            EXPECT_FALSE(row.items.empty()) << name;
            EXPECT_EQ(row.listIndex, -1) << name << ": no item chosen at design";
        }
        EXPECT_GT(row.geometry.width, 0) << name;
        EXPECT_GT(row.geometry.height, 0) << name;
    }
}

// Checks the three write lists, common, card type 1 and card type 2. Page-level writes must name
// this page, every other write must target a control in this page's catalogue, and range or
// relabel writes must target sliders.
TEST_P(PageCatalogueTest, ProcedureWritesOnlyItsOwnControls) {
    const PageDefinition& page = *GetParam();
    const auto rows = indexRows(page);
    for (auto writes : {page.common, page.cardType1, page.cardType2}) {
        for (const PropertyWrite& w : writes) {
            if (w.prop == Prop::PageAvailable || w.prop == Prop::SelectPage) {
                EXPECT_EQ(w.index, page.page);
                continue;
            }
            EXPECT_TRUE(rows.contains({w.kind, w.index})) << controlName(w.kind, w.index) << " is not on the page";
            if (w.prop == Prop::UpdateSliderLabels || w.prop == Prop::Min || w.prop == Prop::Max) {
                EXPECT_EQ(w.kind, Kind::Slider);
            }
        }
    }
}

// Cases are named by page number, e.g. Page0.
INSTANTIATE_TEST_SUITE_P(Pages, PageCatalogueTest, ::testing::ValuesIn(kMyPages),
                         [](const auto& info) { return "Page" + std::to_string(info.param->page); });

// Checks the indexes the loaded form actually holds across all pages, not only the five above.
TEST(PageCatalogue, TheWholeWindowLoadsWithEveryIndexInRange) {
    fakes::ProgramFixture fixture;  // loads every catalogue: a control twice would throw
    Form& form = fixture.form();
    for (Kind kind : {Kind::Label, Kind::Frame, Kind::Option, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text,
                      Kind::Command})
        for (int index : form.indexes(kind)) EXPECT_TRUE(inArrayRange(kind, index)) << controlName(kind, index);
}

// The value labels read at design what the label rules make of the design positions
// for card type 1, on every page.
TEST(PageCatalogue, DesignValueLabelsMatchTheirSliders) {
    // Under card type 1, every slider on a page is relabelled and each of that page's label
    // captions is compared with its design caption. Labels that no slider touches are compared
    // too, so a slider that relabels the wrong label also fails.
    testing::RelabellingProgram program;
    app::SetCurrentCardType(program.p(), setup::CardType::SingleInput);
    Form& form = program.form();
    for (const PageDefinition* page : pageDefinitions()) {
        std::map<int, std::string> before;
        for (const CatalogueRow& row : page->catalogue)
            if (row.kind == Kind::Label) before[row.index] = std::string(row.caption);
        for (const CatalogueRow& row : page->catalogue)
            if (row.kind == Kind::Slider) app::UpdateSliderLabels(program.p(), row.index);
        for (const auto& [index, caption] : before) EXPECT_EQ(form.lbl(index).caption(), caption) << "lblLabel(" << index << ")";
    }
}

}  // namespace
}  // namespace panelsmith::window
