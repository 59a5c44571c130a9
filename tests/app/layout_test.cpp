#include "app/layout.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "app/current_card.h"
#include "app/program.h"
#include "fakes/program_fixture.h"
#include "window/defaults.h"

namespace panelsmith::app {
namespace {

using window::dualInputDefaults;
using window::singleInputDefaults;

class SetDefaultValuesTest : public ::testing::Test {
protected:
    fakes::ProgramFixture fixture;
    app::Program& p() { return fixture.p(); }
};

TEST_F(SetDefaultValuesTest, LoadsTheImageOfTheCurrentCardTypeWhateverTheSizeBefore) {
    struct Case {
        int cardType;
        std::size_t sizeBefore;
        std::span<const std::uint8_t> expected;
    };
    const Case cases[] = {{1, 191, singleInputDefaults()}, {1, 1, singleInputDefaults()},
                          {1, 143, singleInputDefaults()}, {2, 347, dualInputDefaults()},
                          {2, 143, dualInputDefaults()},   {2, 348, dualInputDefaults()}};
    for (const Case& c : cases) {
        app::SetCurrentCardType(p(), setup::CardType{c.cardType});
        p().state.transSetup.assign(c.sizeBefore, 0xAA);
        app::SetDefaultValues(p());
        EXPECT_EQ(p().state.transSetup, Bytes(c.expected.begin(), c.expected.end()))
            << "card type " << c.cardType << ", " << c.sizeBefore << " elements before";
        app::SetDefaultValues(p());
        EXPECT_EQ(p().state.transSetup, Bytes(c.expected.begin(), c.expected.end()));
    }
}

TEST_F(SetDefaultValuesTest, AlwaysTheNewestVersionAndNothingElseChanges) {
    p().state.setupVersionZ410 = 10;
    p().state.setupVersionZ411 = 2;
    p().state.fileIsQrl = true;
    app::SetCurrentCardType(p(), setup::CardType::SingleInput);
    app::SetDefaultValues(p());
    EXPECT_EQ(p().state.transSetup[1], 11);
    app::SetCurrentCardType(p(), setup::CardType::DualInput);
    app::SetDefaultValues(p());
    EXPECT_EQ(p().state.transSetup[1], 3);
    EXPECT_EQ(p().state.setupVersionZ410, 10);
    EXPECT_EQ(p().state.setupVersionZ411, 2);
    EXPECT_TRUE(p().state.fileIsQrl);
}

}  // namespace
}  // namespace panelsmith::app
