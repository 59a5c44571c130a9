// The checkpoint the fuzzers reuse one window with: whatever happened to the window, it
// goes back to exactly what the operator saw at the picture, again and again.
#include "fakes/form_checkpoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "fakes/program_fixture.h"
#include "form_snapshot.h"

namespace panelsmith::window {
namespace {

using setup::CardType;
using testing::formSnapshot;

struct Upheaval {
    const char* name;
    std::function<void(fakes::ProgramFixture&, CardType shown)> run;
};
void PrintTo(const Upheaval& upheaval, std::ostream* os) { *os << upheaval.name; }

CardType otherCardType(CardType cardType) {
    return cardType == CardType::SingleInput ? CardType::DualInput : CardType::SingleInput;
}

// The operator changes every control that takes a value, with the program's events
// running, and moves to the last page.
void editEverything(fakes::ProgramFixture& fixture, CardType) {
    Form& form = fixture.form();
    for (int index : form.indexes(Kind::Option))
        if (!form.opt(index).value()) form.operatorClickOption(index);
    for (int index : form.indexes(Kind::Check)) form.operatorSetCheck(index, form.chk(index).value() == 1 ? 0 : 1);
    for (int index : form.indexes(Kind::Slider)) form.operatorSetSlider(index, form.sld(index).max());
    for (int index : form.indexes(Kind::Combo)) form.operatorSelectCombo(index, form.cbo(index).listCount() - 1);
    for (int index : form.indexes(Kind::Text)) form.operatorSetText(index, "EDITED");
    form.operatorSelectPage(kPageCount - 1);
}

const std::vector<Upheaval> kUpheavals = {
    {"OperatorEditsEveryControl", editEverything},
    // Lays the window out for the other card type and shows that type's defaults: tabs
    // withdrawn, ranges and list items rewritten.
    {"OtherLayoutWithItsDefaults",
     [](fakes::ProgramFixture& fixture, CardType shown) {
         ASSERT_EQ(fixture.showDefaults(otherCardType(shown)), setup::ImageResult::Ok);
     }},
};

struct Layout {
    const char* name;
    CardType cardType;
};
void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

class FormCheckpointTest : public ::testing::TestWithParam<std::tuple<Layout, Upheaval>> {};

TEST_P(FormCheckpointTest, TakesTheWindowBackToItsPictureEveryTime) {
    const auto& [layout, upheaval] = GetParam();
    const CardType shown = layout.cardType;
    fakes::ProgramFixture fixture;
    ASSERT_EQ(fixture.showDefaults(shown), setup::ImageResult::Ok);
    const testing::Snapshot before = formSnapshot(fixture.form());
    fakes::FormCheckpoint checkpoint(fixture.form());
    EXPECT_TRUE(checkpoint.untouched());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        upheaval.run(fixture, shown);
        ASSERT_FALSE(checkpoint.untouched());
        checkpoint.restore();
        EXPECT_TRUE(checkpoint.untouched());
        EXPECT_EQ(testing::differences(before, formSnapshot(fixture.form())), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Upheavals, FormCheckpointTest,
                         ::testing::Combine(::testing::Values(Layout{"SingleInput", CardType::SingleInput},
                                                              Layout{"DualInput", CardType::DualInput}),
                                            ::testing::ValuesIn(kUpheavals)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace panelsmith::window
