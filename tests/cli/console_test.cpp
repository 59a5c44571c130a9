/*
 * Tests the console form of the program's message boxes. meaningOf sorts each box text and icon
 * into a BoxMeaning. ConsoleMessageBox writes every box as one line through a callback and keeps
 * the first failure as an ExitStatus. statusAfterOutput turns a result line that could not reach
 * stdout into a failed run. The rows use the real texts from app/texts.h, so changing a wording
 * can change the class it falls in, and that shows up here.
 */
#include "cli/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/texts.h"

namespace panelsmith::cli {
namespace {

using platform::MessageIcon;
namespace text = app::text;

// The same Information icon yields Success or Notice depending on the text, and Exclamation yields
// Notice, CardFailed or Refused, so the meaning comes from the text and not from the icon alone.
TEST(ConsoleTest, EachBoxCountsForWhatItTells) {
    struct Row {
        std::string text;
        MessageIcon icon;
        BoxMeaning meaning;
    };
    // Texts made from a head, an inserted name or path and a tail are built as the program builds
    // them, so the class must hold for the composed text (for example kCorruptFile followed by
    // "/w/a.qcx").
    const std::vector<Row> rows = {
        {text::kRetrieved, MessageIcon::Information, BoxMeaning::Success},
        {text::kSent, MessageIcon::Information, BoxMeaning::Success},
        {std::string(text::kSentOldFirmwareHead) + text::kMakerWebAddress + text::kSentOldFirmwareTail,
         MessageIcon::Information, BoxMeaning::Success},
        {std::string(text::kRetrievedOldFirmwareHead) + text::kMakerWebAddress + text::kRetrievedOldFirmwareTail,
         MessageIcon::Information, BoxMeaning::Notice},
        {text::kFirmwareNewerThanSetup, MessageIcon::Information, BoxMeaning::Notice},
        {text::kVideoInvalidLimited, MessageIcon::Information, BoxMeaning::Notice},
        {std::string("rack") + text::kTransferredTail, MessageIcon::Exclamation, BoxMeaning::Notice},
        {text::kNotAnOmbrixCard, MessageIcon::Exclamation, BoxMeaning::CardFailed},
        {text::kNoComPort, MessageIcon::Exclamation, BoxMeaning::CardFailed},
        // The no-port box names each port's device and reason after its own text.
        {std::string(text::kNoComPort) + "\n\nCom 1 (/dev/ttyUSB0): there is no such device; it may have been unplugged.",
         MessageIcon::Exclamation, BoxMeaning::CardFailed},
        {text::kNotSentZ410Only, MessageIcon::Exclamation, BoxMeaning::CardFailed},
        {text::kSetupNewerThanFirmware, MessageIcon::Exclamation, BoxMeaning::CardFailed},
        {text::kHardwareMemoryError, MessageIcon::Exclamation, BoxMeaning::CardFailed},
        {std::string(text::kFlashWriteErrorHead) + "rack" + text::kFlashWriteErrorTail, MessageIcon::Exclamation,
         BoxMeaning::CardFailed},
        {std::string(text::kFlashCloseErrorHead) + "rack" + text::kFlashCloseErrorTail, MessageIcon::Exclamation,
         BoxMeaning::CardFailed},
        {std::string(text::kCorruptFile) + "/w/a.qcx", MessageIcon::Exclamation, BoxMeaning::Refused},
        {text::kSaveFailed, MessageIcon::Exclamation, BoxMeaning::Refused},
        {text::kIncompatibleImage, MessageIcon::Exclamation, BoxMeaning::Refused},
        {text::kCannotBuild, MessageIcon::Exclamation, BoxMeaning::Refused},
    };
    for (const Row& row : rows) {
        // Without the trace, a failure inside the loop would not say which row broke.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(meaningOf(row.text, row.icon), row.meaning);
    }
}

TEST(ConsoleTest, EveryBoxIsOneLineAndTheFirstFailureDecides) {
    std::vector<std::string> lines;
    // Every shown box is captured, so the count of lines checked below is the count of boxes
    // shown.
    ConsoleMessageBox console([&](std::string_view line) { lines.emplace_back(line); });
    // With no one at the console, a YesNo question comes back Yes and the run goes on.
    EXPECT_EQ(console.show(text::kRestoreQuestion, MessageIcon::Question, platform::MessageButtons::YesNo),
              platform::MessageAnswer::Yes);
    console.show(text::kSent, MessageIcon::Information);
    EXPECT_TRUE(console.succeeded());
    // The hardware error comes before the save failure, so failure() reports CardFailed and not
    // Refused: the first failing box decides.
    console.show(text::kHardwareMemoryError, MessageIcon::Exclamation);
    console.show(text::kSaveFailed, MessageIcon::Exclamation);
    EXPECT_FALSE(console.succeeded());
    EXPECT_EQ(console.failure(), ExitStatus::CardFailed);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "qrl-panelsmith: Hardware Memory Error. Error 01.");
    EXPECT_EQ(oneLine(text::kErrorEstablishing), text::kErrorEstablishing);
    // A blank line between paragraphs becomes two spaces, a single break becomes one space and a
    // trailing break is dropped.
    EXPECT_EQ(oneLine("Unknown.\n\nEnsure the port,\nthe wire\n"), "Unknown.  Ensure the port, the wire");
    // clear() forgets the recorded failure, so the same console starts the next run at Done.
    console.clear();
    EXPECT_EQ(console.failure(), ExitStatus::Done);
}

// A result that never reached stdout (here a full device) fails a run that had
// given its result (succeeded, or a diff that found differences), with one line on
// stderr; a run that failed keeps its own status.
TEST(ConsoleTest, ALostResultLineFailsTheRun) {
    // Opening /dev/full succeeds, but every write to it fails with "No space left on device",
    // which gives a result line that never reaches its stream.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    // Rewinds and reads the whole file, so each call sees everything written to stderr so far.
    const auto errorText = [&] {
        std::rewind(errors);
        std::string text;
        for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors)) text += static_cast<char>(c);
        return text;
    };
    LineStream out(full);
    LineStream err(errors);
    // This stream has never written, so it has no failure and the status passes through: 0 stays 0
    // and 1 stays 1.
    LineStream fine(errors);
    EXPECT_EQ(statusAfterOutput(0, true, fine, err), 0);
    EXPECT_EQ(statusAfterOutput(1, true, fine, err), 1);
    out.write("/w/card.qcx");
    EXPECT_EQ(out.failure(), "No space left on device");
    // With the second argument false the run gave no result that could be lost, so its status 1
    // stands and stderr stays empty.
    EXPECT_EQ(statusAfterOutput(1, false, out, err), 1);
    EXPECT_EQ(errorText(), "");
    // A run that gave its result (0) but lost it turns into 2 and explains why in one stderr line.
    EXPECT_EQ(statusAfterOutput(0, true, out, err), 2);
    EXPECT_EQ(errorText(), "qrl-panelsmith: cannot write to standard output: No space left on device\n");
    // Status 1 with a result given is a diff that found differences, and losing that result also
    // makes 2.
    EXPECT_EQ(statusAfterOutput(1, true, out, err), 2);
    std::fclose(full);
    std::fclose(errors);
}

}  // namespace
}  // namespace panelsmith::cli
