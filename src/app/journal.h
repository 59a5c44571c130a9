#pragma once

// What the journal records of a transfer, and the texts that say which card it was.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/journal_entry.h"
#include "link/session.h"

namespace panelsmith::app {

class Program;

/// The card's model name as text ("Z410QRL"): its bytes up to the first zero, trailing
/// blanks dropped; empty when the card sent none.
std::string modelNameText(std::span<const std::uint8_t> modelName);
/// The card's serial number as text: its bytes as upper-case hex pairs ("5A3431002A"),
/// as the card's message gives no other form; empty when none came.
std::string serialNumberText(std::span<const std::uint8_t> serialNumber);

/// The entry's line, without the time the journal puts first: its fields separated by
/// tabs (kind: get, send, restore or read-back; port, device, model, serial number, setup version, file, outcome, the
/// boxes' texts joined by " | "), "-" for an empty field, any control character of a
/// field (a line end in a box, a tab in a file name) written as a blank.
std::string journalLine(const JournalEntry& entry);

/// Whether `transfer` did what it was for: the image retrieved and shown, or the image
/// delivered and written to the card's flash (or no flash result came).
bool transferSucceeded(const link::TransferState& transfer);

/// Appends the line of `transfer`, which has just ended, to the program's journal
/// (when it has one); a journal that cannot be written changes nothing and shows no
/// box. Forgets the boxes recorded for the transfer. While `state.holdJournal` is set
/// the line is held instead: the first transfer's entry, to which each later one adds
/// its boxes and any failure or stop.
void journalTransfer(Program& program, const link::TransferState& transfer);

/// Writes the held line (nothing when none is held). When every transfer in it was
/// done, `verdict` (when given) becomes its outcome; the boxes shown since its last
/// transfer ended, then `note` (when not empty), are added after its boxes. Ends the
/// holding.
void releaseHeldJournal(Program& program, std::optional<JournalOutcome> verdict = std::nullopt,
                        const std::string& note = {});

}  // namespace panelsmith::app
