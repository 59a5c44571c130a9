/*
 * Turns events and window state into text for golden records. Log keeps entries stamped with the
 * clock's time; lines() renders a run of entries with times relative to one instant and folds
 * command changes of the same instant into one line per state, and text() walks the steps so each
 * step's time counts from the step before. controlState() reads every control's properties in a
 * fixed order; describeControls() writes them whole and controlDifferences() matches them by name
 * against a reference. menuState(), toolbarState() and tabState() give the pieces that
 * describeWindow() prints.
 */
#include "golden/golden_record.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "cardsim/cardsim.h"

namespace panelsmith::golden {

namespace {

// Wire traffic wraps every 32 bytes in addBytes and dumps every 16 in hexDump; a full 32-byte row
// is 95 characters of hex pairs and blanks.
constexpr std::size_t kBytesPerWireLine = 32;
constexpr std::size_t kBytesPerDumpLine = 16;
// lines() writes this after every line break inside an entry, and text() puts it before an
// abbreviation note, so the continued text starts in the text column.
constexpr std::string_view kContinuation = "           ";  // under the time column

std::string yesNo(bool on) { return on ? "yes" : "no"; }

std::string alignName(window::Align align) {
    switch (align) {
        case window::Align::Left: return "left";
        case window::Align::Right: return "right";
        case window::Align::Center: return "center";
    }
    return "?";
}

// kButtonFace keeps its name; any other value is "#" and at least six upper-case hex digits, so
// 0xFF becomes "#0000FF".
std::string colour(std::uint32_t value) {
    if (value == window::kButtonFace) return "button-face";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(value));
    return buffer;
}

}  // namespace

std::string hex(std::span<const std::uint8_t> bytes) { return cardsim::hexOf(bytes); }

// Each row is the offset in at least four hex digits, two blanks, then up to 16 bytes; 20 bytes
// give a row at "0000" with 16 bytes and one at "0010" with 4. Empty input gives an empty string.
std::string hexDump(std::span<const std::uint8_t> bytes, std::string_view indent) {
    std::string out;
    char offset[24];
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerDumpLine) {
        std::snprintf(offset, sizeof offset, "%04zX  ", at);
        out += std::string(indent) + offset + hex(bytes.subspan(at, std::min(kBytesPerDumpLine, bytes.size() - at))) + "\n";
    }
    return out;
}

// Backslash and quote get a backslash, CR and LF their letter escapes, and any other byte below 32
// or above 126 becomes \xHH, one per byte; "a'b" plus a tab becomes 'a\'b\x09'.
std::string quoted(std::string_view text) {
    std::string out = "'";
    char buffer[8];
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\' || c == '\'') {
            out += '\\';
            out += c;
        } else if (byte < 32 || byte > 126) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Every '&' that has a character after it is dropped, and "&&" keeps one; a '&' at the very end
// stays, so "Save && &Quit" becomes "Save & Quit".
std::string plainCaption(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            // "&&" stands for one ampersand.
            if (caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Each of these name functions returns "?" for a value outside the listed enumerators.
std::string_view iconName(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::None: return "no icon";
        case platform::MessageIcon::Information: return "information";
        case platform::MessageIcon::Exclamation: return "exclamation";
        case platform::MessageIcon::Question: return "question";
    }
    return "?";
}

std::string_view buttonsName(platform::MessageButtons buttons) {
    switch (buttons) {
        case platform::MessageButtons::Ok: return "OK";
        case platform::MessageButtons::YesNo: return "Yes/No";
    }
    return "?";
}

std::string_view answerName(platform::MessageAnswer answer) {
    switch (answer) {
        case platform::MessageAnswer::Ok: return "OK";
        case platform::MessageAnswer::Yes: return "Yes";
        case platform::MessageAnswer::No: return "No";
    }
    return "?";
}

// These names are both the section and the start of each key in menuState(), so renaming one
// rewrites every record that lists that menu.
std::string_view menuName(window::Menu menu) {
    switch (menu) {
        case window::Menu::Headings: return "Headings";
        case window::Menu::File: return "File";
        case window::Menu::Transfer: return "Transfer";
        case window::Menu::Options: return "Options";
        case window::Menu::CardType: return "Configuration Type";
        case window::Menu::ComPort: return "Com Port";
        case window::Menu::Speed: return "Speed";
        case window::Menu::Help: return "Help";
    }
    return "?";
}

namespace {

/// A caption or a name as one word of a line that lists several: as it is when it is
/// a plain word, quoted when it holds blanks or anything else.
std::string word(std::string_view text) {
    // Empty text is not plain, so it comes out as '' and never vanishes from a line; only letters,
    // digits and "-_.+/" stay bare, so "Save As" becomes 'Save As'.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-_.+/").find(c) != std::string_view::npos;
    });
    return plain ? std::string(text) : quoted(text);
}

std::string timeColumn(platform::Millis since) {
    char head[24];
    // The time is "+N" right-aligned in nine columns and then two blanks: 1020 becomes "    +1020
    // ". A longer number widens the column for that line alone.
    std::snprintf(head, sizeof head, "%9s  ", ("+" + std::to_string(since.count())).c_str());
    return head;
}

}  // namespace

void Log::add(std::string_view text) { m_entries.push_back({m_clock.now(), EntryKind::Event, std::string(text), {}}); }

// Rows after the first start with a line break and two blanks; lines() then adds kContinuation
// after the break, so 70 bytes show as 32, 32 and 6 bytes on three lines. No bytes are written
// "(nothing)"; a tail follows two blanks.
void Log::addBytes(std::string_view head, std::span<const std::uint8_t> bytes, std::string_view tail) {
    std::string text(head);
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerWireLine) {
        if (at) text += "\n  ";
        text += hex(bytes.subspan(at, std::min(kBytesPerWireLine, bytes.size() - at)));
    }
    if (bytes.empty()) text += "(nothing)";
    if (!tail.empty()) text += "  " + std::string(tail);
    add(text);
}

// The returned index is the entry's position, which stepLines() and text()'s `abbreviated` expect.
std::size_t Log::step(std::string_view label) {
    m_entries.push_back({m_clock.now(), EntryKind::Step, std::string(label), {}});
    return m_entries.size() - 1;
}

void Log::command(const CommandItem& item) { m_entries.push_back({m_clock.now(), EntryKind::Command, {}, item}); }

// Returns `from` itself when that entry is a step, and the entry count when no step follows.
std::size_t Log::stepFrom(std::size_t from) const {
    std::size_t at = from;
    while (at < m_entries.size() && m_entries[at].kind != EntryKind::Step) ++at;
    return at;
}

// Callers pass ranges that stepFrom() ends, so no step falls inside; a step passed here would be
// printed like an event.
std::string Log::lines(std::size_t begin, std::size_t end, platform::Millis from) const {
    std::string out;
    auto line = [&out, from](platform::Millis at, std::string_view text) {
        out += timeColumn(at - from);
        for (char c : text) {
            out += c;
            if (c == '\n') out += kContinuation;
        }
        out += '\n';
    };
    for (std::size_t i = begin; i < end;) {
        const Entry& entry = m_entries[i];
        if (entry.kind != EntryKind::Command) {
            line(entry.at, entry.text);
            ++i;
            continue;
        }
        // The changes of one instant, up to one that names an item a second time (a
        // change undone at once stays visible as two lines).
        std::vector<std::string> keys;
        // The group is the run of command entries with this entry's time, ending before the first
        // key seen twice: A enabled, B enabled, A disabled at one instant give a group of A and B,
        // then A alone.
        std::size_t last = i;
        while (last < end && m_entries[last].kind == EntryKind::Command && m_entries[last].at == entry.at &&
               std::find(keys.begin(), keys.end(), m_entries[last].command.key) == keys.end())
            keys.push_back(m_entries[last++].command.key);
        // One line for each state, in the order the states first appear; in it, the
        // items of each menu (or the toolbar) in the order they changed.
        std::vector<std::string> states;
        // States are kept in the order they first appear, so the record's line order follows the
        // order of the changes.
        for (std::size_t k = i; k < last; ++k)
            if (std::find(states.begin(), states.end(), m_entries[k].command.state) == states.end())
                states.push_back(m_entries[k].command.state);
        // Each section starts as its word() form and gathers its items with a blank between; File
        // Save and toolbar get, both enabled, give "commands enabled: File Save; toolbar get".
        for (const std::string& state : states) {
            std::vector<std::pair<std::string, std::string>> sections;  // section, its items
            for (std::size_t k = i; k < last; ++k) {
                const CommandItem& c = m_entries[k].command;
                if (c.state != state) continue;
                auto section = std::find_if(sections.begin(), sections.end(),
                                            [&c](const auto& s) { return s.first == c.section; });
                if (section == sections.end()) section = sections.insert(sections.end(), {c.section, word(c.section)});
                section->second += " " + c.item;
            }
            std::string text = "commands " + state + ":";
            for (std::size_t n = 0; n < sections.size(); ++n) text += (n ? "; " : " ") + sections[n].second;
            line(entry.at, text);
        }
        // The group always holds at least the entry at i, so the loop always advances.
        i = last;
    }
    return out;
}

std::string Log::stepLines(std::size_t step) const {
    // m_entries.at throws for a number that is not an entry; the times count from the step's own
    // instant.
    return lines(step + 1, stepFrom(step + 1), m_entries.at(step).at);
}

std::string Log::text(std::optional<std::size_t> abbreviated, std::string_view note) const {
    // Whatever comes before the first step counts from the start of the run.
    platform::Millis stepAt{0};
    std::size_t end = stepFrom(0);
    std::string out = lines(0, end, stepAt);
    for (std::size_t i = end; i < m_entries.size(); i = end) {
        const Entry& step = m_entries[i];
        // The step's time counts from the step before (or from zero for the first), and its
        // following lines then count from the step itself.
        out += timeColumn(step.at - stepAt) + "> " + step.text + "\n";
        stepAt = step.at;
        end = stepFrom(i + 1);
        // Comparing the optional with i is true only when it holds i, so without `abbreviated`
        // every step is written in full.
        if (abbreviated == i)
            out += std::string(kContinuation) + std::string(note) + "\n";
        else
            out += lines(i + 1, end, stepAt);
    }
    return out;
}

std::string nameInRecord(window::Kind kind, int index) {
    // A reviewer reads the control's name where it has one; the others keep the array's.
    const std::string_view name = window::nameOf(kind, index);
    return name.empty() ? window::controlName(kind, index) : std::string(name);
}

// Kinds go in the listed order and indexes in the order form.indexes() gives, so two runs of the
// same form list alike. The shared properties come first, then those found by dynamic_cast for the
// control's type; "font" reads like "bold 8pt left".
ControlState controlState(const window::Form& form) {
    using window::Kind;
    ControlState state;
    for (Kind kind : {Kind::Label, Kind::Frame, Kind::Option, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text,
                      Kind::Command}) {
        for (int index : form.indexes(kind)) {
            const window::Control& c = form.control(kind, index);
            ControlRecord record{nameInRecord(kind, index), {}};
            auto put = [&record](std::string name, std::string value) {
                record.properties.emplace_back(std::move(name), std::move(value));
            };
            const window::Geometry& g = c.geometry();
            put("visible", yesNo(c.visible()));
            put("enabled", yesNo(c.enabled()));
            put("caption", quoted(c.caption()));
            put("geometry", std::to_string(g.left) + "," + std::to_string(g.top) + " " + std::to_string(g.width) + "x" +
                                std::to_string(g.height));
            put("page", std::to_string(c.page()));
            put("parent", std::to_string(c.parent()));
            put("font", std::string(c.bold() ? "bold " : "") + std::to_string(c.fontPoints()) + "pt " +
                            alignName(c.align()));
            // A tool tip is listed only when it has text; one that appears later shows in
            // controlDifferences() as "(none) -> ...".
            if (!c.toolTip().empty()) put("toolTip", quoted(c.toolTip()));
            if (auto* f = dynamic_cast<const window::Frame*>(&c)) put("borderless", yesNo(f->borderless()));
            if (auto* o = dynamic_cast<const window::OptionButton*>(&c)) {
                put("value", yesNo(o->value()));
                put("partner", std::to_string(o->partner()));
            }
            if (auto* k = dynamic_cast<const window::CheckBox*>(&c)) put("value", std::to_string(k->value()));
            if (auto* l = dynamic_cast<const window::ComboBox*>(&c)) {
                put("listIndex", std::to_string(l->listIndex()));
                std::string items;
                // Combo items are joined with "|" and the whole list quoted once.
                for (const std::string& item : l->items()) items += (items.empty() ? "" : "|") + item;
                put("items", quoted(items));
            }
            if (auto* s = dynamic_cast<const window::Slider*>(&c)) {
                put("value", std::to_string(s->value()));
                put("min", std::to_string(s->min()));
                put("max", std::to_string(s->max()));
                put("largeChange", std::to_string(s->largeChange()));
                put("orientation", s->orientation() == window::Orientation::Vertical ? "vertical" : "horizontal");
                put("tickMarks", yesNo(s->tickMarks()));
            }
            if (auto* t = dynamic_cast<const window::TextBox*>(&c)) put("text", quoted(t->text()));
            if (auto* b = dynamic_cast<const window::CommandButton*>(&c)) put("backColor", colour(b->backColor()));
            state.push_back(std::move(record));
        }
    }
    return state;
}

std::string describeControls(const ControlState& state) {
    std::string out;
    for (const ControlRecord& record : state) {
        out += record.name + ":";
        bool first = true;
        for (const auto& [name, value] : record.properties) {
            out += (first ? " " : ", ") + name + " " + value;
            first = false;
        }
        out += "\n";
    }
    return out;
}

// Controls are matched by name; each property of `now` that differs is written as "Name.prop: old
// -> new", with "(none)" for one the reference lacks. Properties only the reference has are not
// reported, and no difference gives "(none)".
std::string controlDifferences(const ControlState& reference, const ControlState& now) {
    std::map<std::string, const ControlRecord*> before;
    for (const ControlRecord& record : reference) before[record.name] = &record;
    std::string out;
    for (const ControlRecord& record : now) {
        const auto found = before.find(record.name);
        if (found == before.end()) {
            out += record.name + ": not in the reference window\n";
            continue;
        }
        std::map<std::string, std::string> old(found->second->properties.begin(), found->second->properties.end());
        for (const auto& [name, value] : record.properties) {
            const auto was = old.find(name);
            const std::string previous = was == old.end() ? "(none)" : was->second;
            if (previous != value) out += record.name + "." + name + ": " + previous + " -> " + value + "\n";
        }
        // Erasing the match leaves in `before` only the controls that `now` lacks, written as
        // "gone" in name order.
        before.erase(found);
    }
    for (const auto& [name, record] : before) out += name + ": gone\n";
    return out.empty() ? "(none)\n" : out;
}

// The position in the key, as in "File[4] Save As", keeps keys unique when captions repeat; a
// separator's caption is "-" and its item "-[2]". State is "enabled" or "disabled", then ",
// checked" and ", hidden" as they apply.
std::vector<CommandItem> menuState(const window::Form& form) {
    std::vector<CommandItem> out;
    for (int m = 0; m < window::kMenuCount; ++m) {
        const auto menu = static_cast<window::Menu>(m);
        const auto& items = form.menu(menu);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const window::MenuEntry& item = items[i];
            const std::string position = "[" + std::to_string(i) + "]";
            const std::string caption = item.separator() ? "-" : plainCaption(item.caption);
            std::string state = item.enabled ? "enabled" : "disabled";
            if (item.checked) state += ", checked";
            if (!item.visible) state += ", hidden";
            out.push_back({std::string(menuName(menu)) + position + " " + caption, std::string(menuName(menu)),
                           item.separator() ? "-" + position : word(caption), state, item.shortcut});
        }
    }
    return out;
}

std::vector<CommandItem> toolbarState(const window::Form& form) {
    std::vector<CommandItem> out;
    // Buttons are numbered from 1, and a skipped separator still uses its number, so the key
    // numbers match the buttons' positions.
    for (int number = 1; number <= window::kToolbarButtons; ++number) {
        const window::ToolbarEntry& button = form.toolbarButton(number);
        if (button.separator()) continue;
        out.push_back({"toolbar " + std::to_string(number) + " " + button.key, "toolbar", word(button.key),
                       button.enabled ? "enabled" : "disabled", {}});
    }
    return out;
}

std::string tabState(const window::Form& form) {
    std::string available;
    // One digit for each page, 1 for available: "110" means pages 0 and 1 are available and page 2
    // is not.
    for (int page = 0; page < window::kPageCount; ++page) available += form.pageAvailable(page) ? '1' : '0';
    const window::Geometry g = form.tabGeometry();
    return std::string(form.tabVisible() ? "visible" : "hidden") + ", page " + std::to_string(form.selectedPage()) +
           " selected, pages available " + available + ", at " + std::to_string(g.left) + "," + std::to_string(g.top);
}

// Writes title, both status panels, the tab control, each page caption, then every menu item with
// its shortcut and every toolbar button, one per line.
std::string describeWindow(const window::Form& form) {
    std::string out;
    out += "window " + quoted(form.title()) + (form.shown() ? " shown" : " not shown") + "\n";
    out += "status 1 " + quoted(form.statusPanel(1)) + "\n";
    out += "status 2 " + quoted(form.statusPanel(2)) + "\n";
    out += "tab control " + tabState(form) + "\n";
    for (int page = 0; page < window::kPageCount; ++page)
        out += "page " + std::to_string(page) + " " + quoted(form.pageCaption(page)) + "\n";
    for (const CommandItem& item : menuState(form))
        out += item.key + ": " + item.state + (item.shortcut.empty() ? "" : ", " + item.shortcut) + "\n";
    for (const CommandItem& item : toolbarState(form)) out += item.key + ": " + item.state + "\n";
    return out;
}

}  // namespace panelsmith::golden
