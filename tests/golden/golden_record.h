#pragma once

// The pieces of a golden record that need nothing of the program: a log of events in
// virtual time, hex dumps, and the window model written out as text. Everything here
// is deterministic: virtual time only, no addresses, ordered containers only.

#include <cstdint>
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

/// Events in the order they happened, each stamped with the virtual time.
class Log {
public:
    explicit Log(const platform::Clock& clock) : m_clock(clock) {}
    /// One event; a multi-line `text` goes on indented continuation lines.
    void add(std::string_view text);
    /// Bytes on the line: `head` and then the bytes in hex, 32 to a line.
    void addBytes(std::string_view head, std::span<const std::uint8_t> bytes, std::string_view tail = {});
    const std::string& text() const { return m_text; }

private:
    const platform::Clock& m_clock;
    std::string m_text;
};

/// Every property of one control, in a fixed order: ("value", "5"), ...
struct ControlRecord {
    std::string name;  ///< "sldSlider(2)"
    std::vector<std::pair<std::string, std::string>> properties;
};
/// Every control of the window, array by array, index by index.
using ControlState = std::vector<ControlRecord>;
ControlState controlState(const window::Form& form);
/// The whole listing, one control to a line.
std::string describeControls(const ControlState& state);
/// The controls whose properties differ from `reference`, with both versions.
std::string controlDifferences(const ControlState& reference, const ControlState& now);

/// Every item of every menu with its check mark, enabled and visible state, keyed
/// "File[0] New" in menu order.
std::vector<std::pair<std::string, std::string>> menuState(const window::Form& form);
/// The toolbar's buttons with their enabled state, keyed "toolbar 5 get".
std::vector<std::pair<std::string, std::string>> toolbarState(const window::Form& form);
/// The tab control: visible, the selected page, which pages are available.
std::string tabState(const window::Form& form);
/// The window itself, its status bar, tab control, menus and toolbar.
std::string describeWindow(const window::Form& form);

}  // namespace panelsmith::golden
