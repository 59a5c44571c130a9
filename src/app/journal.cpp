/*
 * Turns each ended transfer into one tab-separated journal line and appends it to the program's
 * journal. journalTransfer takes the boxes gathered in program state, then fills a JournalEntry
 * with port, device, card, file and outcome. It either appends the entry at once or, while
 * `state.holdJournal` is set, keeps it in `program.heldJournal` and merges later transfers into
 * it. releaseHeldJournal ends that holding: it can put a verdict in place of a Done outcome, adds
 * the boxes shown since, and writes the line. journalLine and the text helpers build the line's
 * fields without touching the program.
 */
#include "app/journal.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "app/program.h"

namespace panelsmith::app {

namespace {

constexpr std::string_view kEmptyField = "-";
constexpr std::string_view kBoxSeparator = " | ";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;
// The card's flash-write results that say the write failed.
constexpr std::array<std::uint8_t, 3> kFlashFailures = {1, 2, 3};

// A named kind wins over the transfer's own kind, so a restore that sent an image is written
// "restore", not "send"; with neither, the field is "-".
std::string_view kindWord(link::TransferKind kind, JournalKind named) {
    switch (named) {
        case JournalKind::Restore: return "restore";
        case JournalKind::ReadBack: return "read-back";
        case JournalKind::AsTransferred: break;
    }
    switch (kind) {
        case link::TransferKind::Retrieve: return "get";
        case link::TransferKind::Send: return "send";
        case link::TransferKind::None: break;
    }
    return kEmptyField;
}

std::string_view outcomeWord(JournalOutcome outcome) {
    switch (outcome) {
        case JournalOutcome::Done: return "done";
        case JournalOutcome::Failed: return "failed";
        case JournalOutcome::Stopped: return "stopped";
        case JournalOutcome::Verified: return "verified";
        case JournalOutcome::Unconfirmed: return "unconfirmed";
    }
    return kEmptyField;
}

// A field as the line holds it: never empty, on one line, without a tab.
std::string field(std::string_view text) {
    if (text.empty()) return std::string(kEmptyField);
    std::string out(text);
    // Only bytes below a blank and DEL are replaced; bytes from 0x80 up are left as they are, so
    // UTF-8 text in a file name passes through whole.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = ' ';
    return out;
}

}  // namespace

// Bytes after the first zero are ignored even if not zero; blanks are trimmed only at the end, so
// "Z410 QRL  " gives "Z410 QRL".
std::string modelNameText(std::span<const std::uint8_t> modelName) {
    std::string text;
    for (std::uint8_t byte : modelName) {
        if (byte == 0) break;
        text += static_cast<char>(byte);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The high nibble comes first, so the byte 0x5A gives "5A" and 0x00 gives "00"; each byte gives
// exactly two digits.
std::string serialNumberText(std::span<const std::uint8_t> serialNumber) {
    std::string text;
    for (std::uint8_t byte : serialNumber) {
        text += kHexDigits[(byte >> kNibbleBits) & kNibbleMask];
        text += kHexDigits[byte & kNibbleMask];
    }
    return text;
}

std::string journalLine(const JournalEntry& entry) {
    std::string boxes;
    for (const std::string& box : entry.boxes) {
        if (!boxes.empty()) boxes += kBoxSeparator;
        boxes += box;
    }
    // A card that reported no setup version gives an empty text here, which field() turns into
    // "-".
    const std::string version = entry.card.setupVersion ? std::to_string(*entry.card.setupVersion) : std::string();
    const std::array fields = {field(kindWord(entry.kind, entry.named)),
                               field(entry.port),
                               field(entry.device),
                               field(modelNameText(entry.card.modelName)),
                               field(serialNumberText(entry.card.serialNumber)),
                               field(version),
                               field(entry.file),
                               field(outcomeWord(entry.outcome)),
                               field(boxes)};
    std::string line;
    // field() never returns an empty text, so every field after the first gets a tab before it:
    // nine fields, eight tabs.
    for (const std::string& f : fields) {
        if (!line.empty()) line += '\t';
        line += f;
    }
    return line;
}

// A retrieve counts only once its image was applied. A send needs a delivered image and a flash
// result outside 1, 2 and 3, so a result of 0 counts as success. Any other kind fails.
bool transferSucceeded(const link::TransferState& transfer) {
    if (transfer.kind == link::TransferKind::Retrieve) return transfer.imageApplied;
    if (transfer.kind != link::TransferKind::Send || transfer.imageDelivered.empty()) return false;
    for (std::uint8_t failure : kFlashFailures)
        if (transfer.flashResult == failure) return false;
    return true;
}

namespace {

// The file as the journal names it: absolute, so that the line still says which file
// once read from another folder.
std::string absoluteFile(const std::string& file) {
    // An empty name stays empty, and the line shows "-"; when the path cannot be made absolute,
    // the name is kept as given.
    if (file.empty()) return file;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(file, error);
    return error ? file : path.lexically_normal().string();
}

void append(Program& program, const JournalEntry& entry) {
    // A journal that cannot be written never stops a transfer; the window says nothing
    // of it (the command line reads the journal's reason itself).
    if (program.svc.journal != nullptr) program.svc.journal->append(journalLine(entry));
}

// Adds a later transfer of the same command to the held line: its boxes, and its
// failure or stop, which outweighs an earlier success.
void addToHeld(JournalEntry& held, JournalEntry&& later) {
    // A held Done takes the later outcome, and a later Stopped always wins: Done then Failed gives
    // Failed, Failed then Done stays Failed, Failed then Stopped gives Stopped.
    for (std::string& box : later.boxes) held.boxes.push_back(std::move(box));
    if (held.outcome == JournalOutcome::Done || later.outcome == JournalOutcome::Stopped) held.outcome = later.outcome;
}

}  // namespace

void journalTransfer(Program& program, const link::TransferState& transfer) {
    // The boxes are taken and the vector is cleared even when there is no journal, so they never
    // reach the next transfer's line; clear() leaves the moved-from vector surely empty.
    std::vector<std::string> boxes = std::move(program.state.transferBoxes);
    program.state.transferBoxes.clear();
    if (program.svc.journal == nullptr) return;
    const link::ComPortChoice& ports = program.link.session.ports;
    JournalEntry entry;
    entry.kind = transfer.kind;
    entry.named = program.state.journalKind;
    // The journal's own port name comes first; without it the link's port number is used, so port
    // 2 gives "COM2".
    entry.port = program.state.journalPort.empty() ? "COM" + std::to_string(ports.comPort) : program.state.journalPort;
    // A port number outside the device list leaves the device empty ("-").
    if (ports.comPort >= 0 && static_cast<std::size_t>(ports.comPort) < ports.devices.size())
        entry.device = ports.devices[static_cast<std::size_t>(ports.comPort)];
    // The file chosen below is journalFile when set; otherwise, for a send, the program's file
    // unless it is still untitled.
    entry.card = transfer.card;
    // The factory defaults and a read-back come from no file and go to none.
    if (entry.named != JournalKind::AsTransferred)
        entry.file.clear();
    else if (!program.state.journalFile.empty())
        entry.file = absoluteFile(program.state.journalFile);
    else if (transfer.kind == link::TransferKind::Send && program.state.fileName != kUntitledName)
        entry.file = absoluteFile(program.state.fileName);
    // Precedence counts: an image that may have been taken is Unconfirmed even during shutdown;
    // only then does a shutdown make it Stopped.
    entry.outcome = transfer.stoppedImage == link::StoppedImage::MayBeTaken ? JournalOutcome::Unconfirmed
                    : program.svc.events.shuttingDown()                      ? JournalOutcome::Stopped
                    : transferSucceeded(transfer)                            ? JournalOutcome::Done
                                                                             : JournalOutcome::Failed;
    entry.boxes = std::move(boxes);
    // The first held transfer becomes the held entry; each later one is merged into it by
    // addToHeld.
    if (!program.state.holdJournal) {
        append(program, entry);
    } else if (program.heldJournal) {
        addToHeld(*program.heldJournal, std::move(entry));
    } else {
        program.heldJournal = std::move(entry);
    }
}

void releaseHeldJournal(Program& program, std::optional<JournalOutcome> verdict, const std::string& note) {
    // The holding ends and the pending boxes are taken even when nothing is held, so neither
    // carries over into the next transfer.
    program.state.holdJournal = false;
    std::vector<std::string> after = std::move(program.state.transferBoxes);
    program.state.transferBoxes.clear();
    if (!program.heldJournal) return;
    JournalEntry entry = std::move(*program.heldJournal);
    program.heldJournal.reset();
    // The verdict replaces only Done: a held Done with Verified becomes Verified, while a held
    // Failed stays Failed.
    if (verdict && entry.outcome == JournalOutcome::Done) entry.outcome = *verdict;
    for (std::string& box : after) entry.boxes.push_back(std::move(box));
    if (!note.empty()) entry.boxes.push_back(note);
    append(program, entry);
}

}  // namespace panelsmith::app
