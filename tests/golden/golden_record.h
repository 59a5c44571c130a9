#pragma once

// The pieces of a golden record that need nothing of the program: a log of events in
// virtual time, hex dumps, and the window model written out as text. Everything here
// is deterministic: virtual time only, no addresses, ordered containers only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "platform/timer.h"
#include "window/form.h"

namespace panelsmith::golden {

using Bytes = std::vector<std::uint8_t>;

/// Bytes as upper-case hex pairs separated by blanks: "02 C2 01", as in the simulated
/// card's transcript.
std::string hex(std::span<const std::uint8_t> bytes);
/// Bytes as hex, 16 to a line with the offset in front, each line starting with `indent`.
std::string hexDump(std::span<const std::uint8_t> bytes, std::string_view indent);
/// Text between single quotes, with line breaks and other control bytes escaped.
std::string quoted(std::string_view text);
/// A menu caption without its access-key marks: "&Get Configuration" -> "Get Configuration".
std::string plainCaption(std::string_view caption);

std::string_view iconName(platform::MessageIcon icon);
std::string_view buttonsName(platform::MessageButtons buttons);
std::string_view answerName(platform::MessageAnswer answer);
std::string_view menuName(window::Menu menu);

/// One menu item or toolbar button as the record names it, with its state.
struct CommandItem {
    std::string key;      ///< who it is, unique in the window: "File[4] Save As", "toolbar 5 get"
    std::string section;  ///< "toolbar" or the menu: "File", "Com Port"
    std::string item;     ///< "Save As", "get"; a separator is "-[2]" after its position
    std::string state;    ///< "enabled", "disabled, checked", "enabled, hidden", ...; "gone" once removed
    std::string shortcut; ///< "Ctrl+N", "F4", or empty
};

/// Events in the order they happened, each stamped with the virtual time. The text
/// counts every line's time from the operator's step above it ("+1020"), and a step's
/// from the step before, so that a change of timing inside one step rewrites that step
/// and the next step's line, never the lines of the steps after it.
class Log {
public:
    explicit Log(const platform::Clock& clock) : m_clock(clock) {}
    /// One event; a multi-line `text` goes on indented continuation lines.
    void add(std::string_view text);
    /// Bytes on the line: `head` and then the bytes in hex, 32 to a line.
    void addBytes(std::string_view head, std::span<const std::uint8_t> bytes, std::string_view tail = {});
    /// One of the operator's actions (or the scenario's), written "> label"; returns its
    /// number for stepLines() and text().
    std::size_t step(std::string_view label);
    /// A menu item or toolbar button that changed. Changes at the same instant are
    /// written together, one line for each state.
    void command(const CommandItem& item);

    /// The lines that follow step `step` up to the next step, as text() writes them.
    std::string stepLines(std::size_t step) const;
    /// The whole log; with `abbreviated`, the lines that follow that step are left out
    /// and `note` stands in their place.
    std::string text(std::optional<std::size_t> abbreviated = {}, std::string_view note = {}) const;

private:
    enum class EntryKind { Event, Step, Command };
    struct Entry {
        platform::Millis at;
        EntryKind kind;
        std::string text;  ///< the event or the step's label
        CommandItem command;
    };
    /// Entries [begin, end), none of them a step, with times counted from `from`.
    std::string lines(std::size_t begin, std::size_t end, platform::Millis from) const;
    /// The first step at or after entry `from`, or the number of entries.
    std::size_t stepFrom(std::size_t from) const;

    const platform::Clock& m_clock;
    std::vector<Entry> m_entries;
};

/// A control's name as the record prints it ("XdsWindowYValue"). Every
/// control a record names goes through here.
std::string nameInRecord(window::Kind kind, int index);

/// Every property of one control, in a fixed order: ("value", "5"), ...
struct ControlRecord {
    std::string name;  ///< as nameInRecord() writes it
    std::vector<std::pair<std::string, std::string>> properties;
};
/// Every control of the window, array by array, index by index.
using ControlState = std::vector<ControlRecord>;
ControlState controlState(const window::Form& form);
/// The whole listing, one control to a line.
std::string describeControls(const ControlState& state);
/// The controls whose properties differ from `reference`, with both versions.
std::string controlDifferences(const ControlState& reference, const ControlState& now);

/// Every item of every menu with its check mark, enabled and visible state, in menu
/// order.
std::vector<CommandItem> menuState(const window::Form& form);
/// The toolbar's buttons (not the separator) with their enabled state.
std::vector<CommandItem> toolbarState(const window::Form& form);
/// The tab control: visible, the selected page, which pages are available.
std::string tabState(const window::Form& form);
/// The window itself, its status bar, tab control, menus and toolbar.
std::string describeWindow(const window::Form& form);

}  // namespace panelsmith::golden
