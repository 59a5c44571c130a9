#include "platform/settings_ini.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace panelsmith::platform {

namespace {

/// Bytes asked of the source at a time.
constexpr std::size_t kChunk = 256 * 1024;
/// The longest line looked into. No setting of the program comes near it (a folder name is
/// at most a few thousand bytes); a longer line is copied through as it is, never parsed,
/// so a file of one endless line costs no more memory than any other.
constexpr std::size_t kLongestLine = 64 * 1024;

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimmedEnd(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return trimmedEnd(text);
}

// A piece of the text as the line reader hands it out: a whole line, or, of a line longer
// than kLongestLine, its first piece or one of the rest.
enum class PieceKind { Line, LongStart, LongRest };

struct Piece {
    PieceKind kind = PieceKind::Line;
    std::string_view text;  // with its line end, if it has one
    std::string_view body;  // without
};

// Splits a source into lines ending in "\n", "\r\n" or "\r" (the last maybe in none),
// holding at most kChunk + kLongestLine bytes.
class LineReader {
public:
    explicit LineReader(const ByteSource& source) : m_source(source), m_buffer(kChunk + kLongestLine) {}

    /// The next piece; false at the text's end or when the source failed.
    bool next(Piece& piece) {
        for (;;) {
            const std::size_t waiting = m_end - m_begin;
            const char* first = m_buffer.data() + m_begin;
            const std::size_t window = std::min(waiting, kLongestLine);
            const char* stop = std::find_if(first, first + window, isLineEnd);
            if (stop != first + window) {
                const auto body = static_cast<std::size_t>(stop - first);
                // A "\r" last in the buffer may be the first half of "\r\n".
                const bool mayContinue = *stop == '\r' && body + 1 == waiting && !m_atEnd;
                if (!mayContinue) {
                    const std::size_t ending = (*stop == '\r' && body + 1 < waiting && stop[1] == '\n') ? 2 : 1;
                    return take(piece, body, ending, false);
                }
            } else if (window == kLongestLine) {
                return take(piece, kLongestLine, 0, true);
            } else if (m_atEnd) {
                if (waiting == 0) return false;
                return take(piece, waiting, 0, false);
            }
            if (!fill()) return false;
        }
    }

    bool failed() const { return m_failed; }

private:
    bool take(Piece& piece, std::size_t body, std::size_t ending, bool cut) {
        const char* first = m_buffer.data() + m_begin;
        piece.kind = m_inLongLine ? PieceKind::LongRest : (cut ? PieceKind::LongStart : PieceKind::Line);
        piece.text = {first, body + ending};
        piece.body = {first, body};
        m_inLongLine = cut;
        m_begin += body + ending;
        return true;
    }

    // Moves what is left to the front and reads more after it; false when the source failed.
    bool fill() {
        const std::size_t waiting = m_end - m_begin;
        if (m_begin > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_begin, waiting);
        m_begin = 0;
        m_end = waiting;
        const std::ptrdiff_t got = m_source(std::span<char>(m_buffer.data() + m_end, m_buffer.size() - m_end));
        if (got < 0) {
            m_failed = true;
            return false;
        }
        if (got == 0) m_atEnd = true;
        m_end += static_cast<std::size_t>(got);
        return true;
    }

    const ByteSource& m_source;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_inLongLine = false;
};

enum class LineKind { Blank, Comment, Section, Entry, Other };

struct IniLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // the section's name or the entry's key
    std::string_view value;  // the entry's value text, its comment cut
};

// One line as QSettings reads it: a section header starts with "[" (its name runs to the
// first "]" and is trimmed); an entry is "key=value", its "=" the first one outside
// quotes; ";" outside quotes starts a comment; a backslash shields the character after it.
IniLine parseLine(std::string_view body) {
    std::size_t i = 0;
    while (i < body.size() && isBlank(body[i])) ++i;
    if (i == body.size()) return {LineKind::Blank, {}, {}};
    if (body[i] == ';') return {LineKind::Comment, {}, {}};
    if (body[i] == '[') {
        std::string_view name = body.substr(i + 1);
        if (const auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
        return {LineKind::Section, trimmed(name), {}};
    }
    std::size_t equals = std::string_view::npos;
    std::size_t end = body.size();
    bool quoted = false;
    for (std::size_t j = i; j < body.size(); ++j) {
        const char c = body[j];
        if (c == '\\') {
            ++j;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '=' && equals == std::string_view::npos) {
            equals = j;
        } else if (!quoted && c == ';') {
            end = j;
            break;
        }
    }
    if (equals == std::string_view::npos || equals >= end) return {LineKind::Other, {}, {}};
    return {LineKind::Entry, trimmedEnd(body.substr(i, equals - i)), body.substr(equals + 1, end - equals - 1)};
}

// Whether a line (or the first piece of a long one) starts a section. Cheaper than parsing
// the line, for the many lines of sections nobody asked for.
bool startsSection(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    return first != text.end() && *first == '[';
}

void appendUtf8(std::string& out, char32_t code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
        out += "\xEF\xBF\xBD";  // half a surrogate pair: no character of its own
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // QSettings keeps a UTF-16 unit; anything larger cannot come from a file it wrote.
        out += "\xEF\xBF\xBD";
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct EscapeCode {
    char letter;
    char code;
};
constexpr std::array<EscapeCode, 11> kEscapeCodes{{{'a', '\a'},
                                                   {'b', '\b'},
                                                   {'f', '\f'},
                                                   {'n', '\n'},
                                                   {'r', '\r'},
                                                   {'t', '\t'},
                                                   {'v', '\v'},
                                                   {'"', '"'},
                                                   {'?', '?'},
                                                   {'\'', '\''},
                                                   {'\\', '\\'}}};

// The "@" forms QSettings writes for values that are not plain text. Of those only text
// and bytes mean anything here; the others (rectangles, sizes, serialized variants) read
// as empty, as they do as QSettings text.
std::string withoutVariantForm(std::string_view text) {
    if (!text.starts_with('@')) return std::string(text);
    if (text.back() == ')') {
        for (std::string_view form : {"@ByteArray(", "@String("})
            if (text.starts_with(form)) return std::string(text.substr(form.size(), text.size() - form.size() - 1));
        for (std::string_view form : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
            if (text.starts_with(form)) return {};
        if (text == "@Invalid()") return {};
    }
    if (text.starts_with("@@")) return std::string(text.substr(1));
    return std::string(text);
}

bool hasChange(std::span<const IniChange> changes, std::string_view group) {
    return std::any_of(changes.begin(), changes.end(), [&](const IniChange& c) { return c.group == group; });
}

// Copies an INI text to a sink one piece at a time with changes made (rewriteIni). It
// keeps the section the copy is in, the blank and comment lines held back at the end of
// the section that is to take new keys, and which changes are written.
class IniRewriter {
public:
    IniRewriter(const ByteSink& sink, std::span<const IniChange> changes)
        : m_sink(sink), m_changes(changes), m_done(changes.size(), false) {}

    /// False once the sink has failed; nothing more is written then.
    bool ok() const { return m_ok; }

    /// Copies the text's next piece, changed where a change falls on it.
    void copy(const Piece& piece) {
        if (m_lineEnd.empty() && piece.text.size() > piece.body.size()) m_lineEnd.assign(piece.text.substr(piece.body.size()));
        switch (piece.kind) {
            case PieceKind::LongRest: emit(piece.text); break;
            case PieceKind::LongStart:
                // A section too long to be one of ours, or a line to keep as it is.
                if (startsSection(piece.body)) enterSection("\n");
                releaseHeld();
                emit(piece.text);
                break;
            case PieceKind::Line: copyLine(piece); break;
        }
    }

    /// After the text's last piece: the keys the last section is to take, then the groups
    /// the text lacks, each in a section of its own after a blank line. False when the
    /// sink failed.
    bool finish() {
        closeSection();
        for (std::size_t c = 0; c < m_changes.size(); ++c) {
            if (m_done[c]) continue;
            if (m_wroteAny) {
                if (!m_lastEndedLine) emit(newLineEnd());
                emit(newLineEnd());
            }
            emit("[" + m_changes[c].group + "]");
            emit(newLineEnd());
            for (std::size_t same = c; same < m_changes.size(); ++same)
                if (!m_done[same] && m_changes[same].group == m_changes[c].group) write(same, newLineEnd());
        }
        return m_ok;
    }

private:
    void copyLine(const Piece& piece) {
        const IniLine line = parseLine(piece.body);
        switch (line.kind) {
            case LineKind::Section:
                enterSection(line.name);
                emit(piece.text);
                break;
            case LineKind::Blank:
            case LineKind::Comment:
                if (m_insertHere) {
                    m_held.append(piece.text);
                    // Keys then go after these lines rather than the memory growing with them.
                    if (m_held.size() > kLongestLine) releaseHeld();
                } else {
                    emit(piece.text);
                }
                break;
            case LineKind::Entry:
                releaseHeld();
                copyEntry(line, piece);
                break;
            case LineKind::Other:
                releaseHeld();
                emit(piece.text);
                break;
        }
    }

    // A key's first line takes its change; its later lines go.
    void copyEntry(const IniLine& line, const Piece& piece) {
        std::size_t c = 0;
        while (c < m_changes.size() && (m_changes[c].group != m_section || !sameIniKey(m_changes[c].key, line.name))) ++c;
        if (c == m_changes.size()) {
            emit(piece.text);
        } else if (!m_done[c]) {
            write(c, piece.text.substr(piece.body.size()));
        }
    }

    // Gives the first section of a group the keys its group lacks, then what it held back.
    void closeSection() {
        if (m_insertHere) {
            for (std::size_t c = 0; c < m_changes.size(); ++c)
                if (!m_done[c] && m_changes[c].group == m_section) write(c, newLineEnd());
        }
        m_insertHere = false;
        releaseHeld();
    }

    void enterSection(std::string_view name) {
        closeSection();
        m_section.assign(name);
        const bool seen = std::find(m_groupsSeen.begin(), m_groupsSeen.end(), m_section) != m_groupsSeen.end();
        if (!seen) m_groupsSeen.push_back(m_section);
        m_insertHere = !seen && hasChange(m_changes, m_section);
    }

    // The change's line, ended by `ending`, on a line of its own.
    void write(std::size_t c, std::string_view ending) {
        const IniChange& change = m_changes[c];
        assert(!change.key.empty() && change.key.find_first_of("=;[]\"\\ \t\r\n") == std::string::npos);
        if (!m_lastEndedLine) emit(newLineEnd());
        emit(change.key + "=" + iniValueLine(change.value));
        emit(ending);
        m_done[c] = true;
    }

    void releaseHeld() {
        emit(m_held);
        m_held.clear();
    }

    void emit(std::string_view bytes) {
        if (bytes.empty() || !m_ok) return;
        m_ok = m_sink(bytes);
        m_lastEndedLine = isLineEnd(bytes.back());
        m_wroteAny = true;
    }

    std::string_view newLineEnd() const { return m_lineEnd.empty() ? std::string_view("\n") : m_lineEnd; }

    const ByteSink& m_sink;
    std::span<const IniChange> m_changes;
    std::vector<bool> m_done;             // by change: its line is written
    std::vector<std::string> m_groupsSeen;
    std::string m_lineEnd;                // of the text's first line
    std::string m_held;                   // blank and comment lines closing the section keys may join
    bool m_insertHere = false;            // the section is the first of a group that has changes
    std::string m_section;
    bool m_ok = true;
    bool m_lastEndedLine = true;          // the last byte written ends a line (or nothing is written)
    bool m_wroteAny = false;
};

}  // namespace

std::string iniValueText(std::string_view raw) {
    std::string current;
    bool isList = false;
    bool inQuotes = false;
    bool currentQuoted = false;
    // Trailing blanks of the unquoted text go, but not those an escape wrote.
    std::size_t keep = 0;
    auto chopTrailingBlanks = [&] {
        while (current.size() > keep && isBlank(current.back())) current.pop_back();
    };
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i])) ++i;
    };
    skipBlanks();
    keep = current.size();
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            ++i;
            if (i >= raw.size()) break;
            const char letter = raw[i++];
            const auto code = std::find_if(kEscapeCodes.begin(), kEscapeCodes.end(),
                                           [&](const EscapeCode& e) { return e.letter == letter; });
            if (code != kEscapeCodes.end()) {
                current += code->code;
            } else if (letter == 'x' && i < raw.size() && hexDigit(raw[i]) >= 0) {
                char32_t value = 0;
                while (i < raw.size() && hexDigit(raw[i]) >= 0) value = ((value << 4) + hexDigit(raw[i++])) & 0xFFFF;
                appendUtf8(current, value);
            } else if (letter >= '0' && letter <= '7') {
                char32_t value = static_cast<char32_t>(letter - '0');
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7') value = ((value << 3) + (raw[i++] - '0')) & 0xFFFF;
                appendUtf8(current, value);
            }
            // Any other escaped character is dropped, as QSettings drops it.
            keep = current.size();
        } else if (c == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipBlanks();
            keep = current.size();
        } else if (c == ',' && !inQuotes) {
            // A list of values: QSettings gives it as text only as empty.
            isList = true;
            ++i;
            skipBlanks();
            current.clear();
            currentQuoted = false;
            keep = 0;
        } else {
            const auto stop = raw.find_first_of("\\\",", i + 1);
            const std::size_t end = stop == std::string_view::npos ? raw.size() : stop;
            current.append(raw.substr(i, end - i));
            i = end;
        }
    }
    if (isList) return {};
    if (!currentQuoted) chopTrailingBlanks();
    return withoutVariantForm(current);
}

std::string iniValueLine(std::string_view value) {
    // A leading "@" is doubled, as it would otherwise start one of the "@" forms.
    std::string out = value.starts_with('@') ? "@" : "";
    bool needsQuotes = false;
    // After a numeric escape a hex digit would join it, so it is escaped too.
    bool escapeNextHexDigit = false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (escapeNextHexDigit && hexDigit(c) >= 0) {
            out += "\\x";
            out += "0123456789abcdef"[byte >> 4];
            out += "0123456789abcdef"[byte & 0xF];
            continue;
        }
        escapeNextHexDigit = false;
        const auto code = std::find_if(kEscapeCodes.begin(), kEscapeCodes.begin() + 7,
                                       [&](const EscapeCode& e) { return e.code == c; });
        if (c == '\0') {
            out += "\\0";
            escapeNextHexDigit = true;
        } else if (code != kEscapeCodes.begin() + 7) {
            out += '\\';
            out += code->letter;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\x";
            if (byte >= 0x10) out += "0123456789abcdef"[byte >> 4];
            out += "0123456789abcdef"[byte & 0xF];
            escapeNextHexDigit = true;
        } else {
            out += c;
        }
    }
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
        out.insert(0, 1, '"');
        out += '"';
    }
    return out;
}

std::optional<std::vector<IniFound>> readIniValues(const ByteSource& source, std::span<const SettingKey> wanted) {
    std::vector<IniFound> found(wanted.size());
    LineReader reader(source);
    Piece piece;
    std::string section;
    bool sectionWanted = false;
    while (reader.next(piece)) {
        if (piece.kind == PieceKind::LongRest) continue;
        if (piece.kind == PieceKind::LongStart) {
            if (startsSection(piece.body)) sectionWanted = false;
            continue;
        }
        // Most lines of a large file belong to sections the program never reads: only a
        // new section's start matters there.
        if (!sectionWanted && !startsSection(piece.body)) continue;
        const IniLine line = parseLine(piece.body);
        if (line.kind == LineKind::Section) {
            section.assign(line.name);
            sectionWanted = std::any_of(wanted.begin(), wanted.end(), [&](const SettingKey& k) { return k.group == section; });
        } else if (line.kind == LineKind::Entry) {
            for (std::size_t w = 0; w < wanted.size(); ++w) {
                if (wanted[w].group != section || !sameIniKey(wanted[w].key, line.name)) continue;
                ++found[w].lines;
                found[w].spelling.assign(line.name);
                found[w].value = iniValueText(line.value);
            }
        }
    }
    if (reader.failed()) return std::nullopt;
    return found;
}

bool rewriteIni(const ByteSource& source, const ByteSink& sink, std::span<const IniChange> changes) {
    IniRewriter rewriter(sink, changes);
    LineReader reader(source);
    Piece piece;
    while (rewriter.ok() && reader.next(piece)) rewriter.copy(piece);
    if (!rewriter.ok() || reader.failed()) return false;
    return rewriter.finish();
}

bool sameIniKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

ByteSource textSource(std::string_view text, std::size_t chunk) {
    assert(chunk > 0);
    return [text, chunk, offset = std::size_t{0}](std::span<char> buffer) mutable -> std::ptrdiff_t {
        const std::size_t count = std::min({chunk, buffer.size(), text.size() - offset});
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
        offset += count;
        return static_cast<std::ptrdiff_t>(count);
    };
}

}  // namespace panelsmith::platform
