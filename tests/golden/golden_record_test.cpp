// How a record's run reads: the rules a reviewer relies on when a golden diff is all
// they look at. The records themselves show only the cases the scenarios happen to meet.
#include <gtest/gtest.h>

#include "fakes/fakes.h"
#include "golden/golden_record.h"

namespace panelsmith::golden {
namespace {

using platform::Millis;

CommandItem menuItem(std::string key, std::string section, std::string item, std::string state) {
    return {std::move(key), std::move(section), std::move(item), std::move(state), {}};
}

TEST(GoldenLogTest, TimesCountFromTheStepAboveAndStepsFromTheStepBefore) {
    fakes::VirtualClock clock;
    Log log(clock);
    log.add("before any step");
    clock.advance(Millis{100});
    log.step("first");
    clock.advance(Millis{50});
    log.add("a\nb");
    clock.advance(Millis{250});
    log.step("second");
    log.add("at once");
    EXPECT_EQ(log.text(),
              "       +0  before any step\n"
              "     +100  > first\n"
              "      +50  a\n"
              "           b\n"
              "     +300  > second\n"
              "       +0  at once\n");
}

// A later edit that only delays the first step's events leaves the later lines as
// they are: that is what keeps unrelated records and steps out of a diff.
TEST(GoldenLogTest, ADelayInOneStepRewritesOnlyThatStepAndTheNextStepLine) {
    auto record = [](Millis delay) {
        fakes::VirtualClock clock;
        Log log(clock);
        log.step("get");
        clock.advance(Millis{1000} + delay);
        log.add("closed");
        log.step("wait");
        clock.advance(Millis{60000});
        log.add("timer");
        return log.text();
    };
    EXPECT_EQ(record(Millis{0}),
              "       +0  > get\n"
              "    +1000  closed\n"
              "    +1000  > wait\n"
              "   +60000  timer\n");
    EXPECT_EQ(record(Millis{100}),
              "       +0  > get\n"
              "    +1100  closed\n"
              "    +1100  > wait\n"
              "   +60000  timer\n");
}

TEST(GoldenLogTest, ChangesOfOneInstantShareALineForEachState) {
    fakes::VirtualClock clock;
    Log log(clock);
    log.command({"toolbar 1 new", "toolbar", "new", "disabled", {}});
    log.command(menuItem("File[4] Save As", "File", "'Save As'", "disabled"));
    log.command(menuItem("Com Port[0] Com 1", "Com Port", "'Com 1'", "disabled, checked"));
    log.command({"toolbar 5 get", "toolbar", "get", "disabled", {}});
    log.command(menuItem("Com Port[2] -", "Com Port", "-[2]", "disabled"));
    clock.advance(Millis{20});
    log.command(menuItem("File[4] Save As", "File", "'Save As'", "enabled"));
    EXPECT_EQ(log.text(),
              "       +0  commands disabled: toolbar new get; File 'Save As'; 'Com Port' -[2]\n"
              "       +0  commands disabled, checked: 'Com Port' 'Com 1'\n"
              "      +20  commands enabled: File 'Save As'\n");
}

// An item that changes again at the same instant starts new lines: gathered by state,
// its last state would not show as the last.
TEST(GoldenLogTest, AnItemChangedAgainAtOneInstantKeepsTheOrderOfItsStates) {
    fakes::VirtualClock clock;
    Log log(clock);
    log.command(menuItem("Com Port[1] Com 2", "Com Port", "'Com 2'", "disabled"));
    log.command(menuItem("Com Port[0] Com 1", "Com Port", "'Com 1'", "disabled"));
    log.command(menuItem("Com Port[1] Com 2", "Com Port", "'Com 2'", "disabled, checked"));
    log.command(menuItem("Com Port[1] Com 2", "Com Port", "'Com 2'", "disabled"));
    EXPECT_EQ(log.text(),
              "       +0  commands disabled: 'Com Port' 'Com 2' 'Com 1'\n"
              "       +0  commands disabled, checked: 'Com Port' 'Com 2'\n"
              "       +0  commands disabled: 'Com Port' 'Com 2'\n");
}

TEST(GoldenLogTest, AnAbbreviatedStepKeepsItsLineAndTheOtherSteps) {
    fakes::VirtualClock clock;
    Log log(clock);
    const std::size_t start = log.step("start-up");
    clock.advance(Millis{4000});
    log.add("window shown");
    log.step("menu Help > About");
    log.add("About shown");
    EXPECT_EQ(log.stepLines(start), "    +4000  window shown\n");
    EXPECT_EQ(log.text(start, "as in _startup.txt"),
              "       +0  > start-up\n"
              "           as in _startup.txt\n"
              "    +4000  > menu Help > About\n"
              "       +0  About shown\n");
}

}  // namespace
}  // namespace panelsmith::golden
