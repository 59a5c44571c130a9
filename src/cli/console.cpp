#include "cli/console.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "app/link_notices.h"
#include "app/texts.h"

namespace panelsmith::cli {

namespace {

namespace text = app::text;
using platform::MessageIcon;

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The card's word on its flash write when it failed.
constexpr std::array kFlashFailureHeads = {std::string_view(text::kHardwareMemoryError),
                                           std::string_view(text::kFlashWriteErrorHead),
                                           std::string_view(text::kFlashCloseErrorHead)};

}  // namespace

BoxMeaning meaningOf(std::string_view shown, MessageIcon icon) {
    if (shown == text::kRetrieved || shown == text::kSent || startsWith(shown, text::kSentOldFirmwareHead))
        return BoxMeaning::Success;
    // What the link tells: a failed line or a card that would not take the setup. The
    // notices that are no failure come with another icon.
    // A notice may carry more lines after its own text (the no-port box names each port).
    for (const app::NoticeBox& box : app::kNoticeBoxes)
        if (startsWith(shown, box.text))
            return box.icon == MessageIcon::Exclamation ? BoxMeaning::CardFailed : BoxMeaning::Notice;
    for (std::string_view head : kFlashFailureHeads)
        if (startsWith(shown, head)) return BoxMeaning::CardFailed;
    // Every other warning refuses a file or a setup (the flash write's success, "NAME
    // Transferred.", aside).
    const std::string_view transferred = text::kTransferredTail;
    const bool flashWritten = shown.size() >= transferred.size() &&
                              shown.substr(shown.size() - transferred.size()) == transferred;
    if (icon == MessageIcon::Exclamation && !flashWritten) return BoxMeaning::Refused;
    return BoxMeaning::Notice;
}

std::string oneLine(std::string_view text) {
    std::string line;
    std::size_t breaks = 0;
    for (char c : text) {
        if (c == '\n') {
            ++breaks;
            continue;
        }
        if (breaks > 0 && !line.empty()) line += breaks > 1 ? "  " : " ";
        breaks = 0;
        line += c;
    }
    return line;
}

platform::MessageAnswer ConsoleMessageBox::show(const std::string& text, MessageIcon icon,
                                                platform::MessageButtons buttons, std::string_view) {
    const BoxMeaning meaning = meaningOf(text, icon);
    const bool failure = meaning == BoxMeaning::CardFailed || meaning == BoxMeaning::Refused;
    if (failure && m_failureWords)
        m_write("qrl-panelsmith: " + m_failureWords(text));
    else if (failure || !m_quiet)
        m_write("qrl-panelsmith: " + oneLine(text));
    switch (meaning) {
        case BoxMeaning::Success: m_success = true; break;
        case BoxMeaning::CardFailed:
        case BoxMeaning::Refused:
            if (!m_failure) m_failure = meaning;
            break;
        case BoxMeaning::Notice: break;
    }
    return buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes : platform::MessageAnswer::Ok;
}

ExitStatus ConsoleMessageBox::failure() const {
    if (!m_failure) return ExitStatus::Done;
    return *m_failure == BoxMeaning::CardFailed ? ExitStatus::CardFailed : ExitStatus::Refused;
}

void ConsoleMessageBox::clear() {
    m_success = false;
    m_failure.reset();
}

void LineStream::write(std::string_view line) {
    errno = 0;
    std::fwrite(line.data(), 1, line.size(), m_stream);
    std::fputc('\n', m_stream);
    // A full disk or a closed pipe shows at the flush at the latest.
    if ((std::fflush(m_stream) != 0 || std::ferror(m_stream) != 0) && m_failure.empty())
        m_failure = errno != 0 ? std::strerror(errno) : "write error";
}

int statusAfterOutput(int status, bool resultGiven, const LineStream& out, LineStream& err) {
    if (out.failure().empty() || !resultGiven) return status;
    err.write("qrl-panelsmith: cannot write to standard output: " + out.failure());
    return static_cast<int>(ExitStatus::Refused);
}

}  // namespace panelsmith::cli
