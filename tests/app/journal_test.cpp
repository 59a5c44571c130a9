// A command of several transfers (a send and its verifying read-back) is one line of the
// journal: held until the command's verdict, it says the worst that befell any of them.

#include "app/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "fakes/program_fixture.h"

namespace panelsmith::app {
namespace {

// How each transfer of the command ends.
enum class Ending { Done, Failed, Stopped };

// Ends a retrieve on `program` as `ending` says, with `box` shown during it.
void endTransfer(fakes::ProgramFixture& fixture, Ending ending, const std::string& box) {
    // A stop is the program's end: every transfer after it is stopped too.
    if (ending == Ending::Stopped) fixture.platform.clock.requestShutdown();
    link::TransferState transfer;
    transfer.kind = link::TransferKind::Retrieve;
    transfer.imageApplied = ending == Ending::Done;
    fixture.p().state.transferBoxes = {box};
    journalTransfer(fixture.p(), transfer);
}

TEST(HeldJournalTest, ALaterFailureOrStopOutweighsWhatCameBefore) {
    struct Row {
        Ending first;
        Ending later;
        /// The line's outcome, the command's verdict ("verified") given.
        const char* outcome;
    };
    for (const Row& row : {Row{Ending::Done, Ending::Done, "verified"}, Row{Ending::Done, Ending::Failed, "failed"},
                           Row{Ending::Done, Ending::Stopped, "stopped"}, Row{Ending::Failed, Ending::Done, "failed"},
                           Row{Ending::Failed, Ending::Stopped, "stopped"}}) {
        SCOPED_TRACE(row.outcome);
        fakes::ProgramFixture fixture;
        fixture.p().state.holdJournal = true;
        endTransfer(fixture, row.first, "first");
        endTransfer(fixture, row.later, "later");
        EXPECT_TRUE(fixture.platform.journal.lines.empty()) << "the line waits for the verdict";
        // A box after the last transfer, before the verdict, is the command's too.
        fixture.p().state.transferBoxes = {"after"};
        releaseHeldJournal(fixture.p(), JournalOutcome::Verified, "note");
        ASSERT_EQ(fixture.platform.journal.lines.size(), 1u);
        const std::vector<std::string> fields = fakes::journalFields(fixture.platform.journal.lines[0]);
        ASSERT_EQ(fields.size(), 9u);
        EXPECT_EQ(fields[7], row.outcome);
        EXPECT_EQ(fields[8], "first | later | after | note");
        EXPECT_FALSE(fixture.p().state.holdJournal);
        EXPECT_TRUE(fixture.p().state.transferBoxes.empty());
    }
}

}  // namespace
}  // namespace panelsmith::app
