#include "cli/progress.h"

#include <algorithm>
#include <array>

#include "app/current_card.h"
#include "app/journal.h"
#include "app/program.h"
#include "setup/image_shapes.h"

namespace panelsmith::cli {

namespace {

// What a frame adds to its message on the line: STX, the two sequence bytes, the CRC's
// two and ETX (escapes aside, so the share is an estimate that never passes 99%).
constexpr std::size_t kFrameOverhead = 6;
constexpr long long kPercent = 100;
constexpr long long kMaxShareBeforeTheEnd = 99;
constexpr long long kMicrosPerTenth = 100000;
constexpr long long kTenthsPerSecond = 10;

struct Crossing {
    std::size_t crossed = 0;
    std::size_t total = 0;
    std::chrono::microseconds left{0};
};

setup::CardType cardTypeOf(const link::CardIdentity& card) {
    if (app::modelNameText(card.modelName) == app::modelNameText(app::kZ411Name)) return setup::CardType::DualInput;
    return setup::CardType::SingleInput;
}

std::optional<Crossing> crossing(const app::Program& program, platform::Millis now) {
    const link::TransferState& transfer = program.link.session.transfer;
    const link::LinkState& state = program.link.state;
    const int baud = program.svc.serial.isOpen() ? program.svc.serial.baudRate() : 0;
    if (baud <= 0) return std::nullopt;
    if (transfer.kind == link::TransferKind::Retrieve && state.awaitedAnswer == setup::kSetupImageType &&
        state.assembler.inFrame()) {
        const setup::CardType cardType = cardTypeOf(transfer.card);
        const std::size_t total = setup::layoutSize(cardType) + kFrameOverhead;
        const std::size_t crossed = std::min(state.assembler.collected(), total);
        return Crossing{crossed, total, platform::wireTime(total - crossed, baud)};
    }
    // A send's image, once written: what has crossed is what the line has carried, as
    // the later of two counts says. The line time since the image was written (a pty
    // takes it in at once, and the card reads it at the line's pace), and what the port
    // still holds of it (a UART's queue; a device server that has not yet read it, then
    // its line time from when it did): a server's line carries the image a round trip
    // and more after the write.
    const bool sending = transfer.kind == link::TransferKind::Send && transfer.imageOut && transfer.imageCopies > 0;
    if (sending && transfer.imageDelivered.empty()) {
        const std::size_t total = program.state.transSetup.size() + kFrameOverhead;
        const auto nowMicros = std::chrono::duration_cast<std::chrono::microseconds>(now);
        platform::SerialPort& port = program.svc.serial;
        const std::size_t held = std::min(total, port.bytesToWrite() + port.bytesQueuedBySystem());
        const std::chrono::microseconds left = std::max(
            {transfer.imageCrossedAt - nowMicros, platform::wireTime(held, baud), std::chrono::microseconds{0}});
        if (left.count() == 0) return std::nullopt;
        const std::size_t perByte = static_cast<std::size_t>(platform::wireTime(1, baud).count());
        const std::size_t unsent =
            std::min(total, static_cast<std::size_t>(left.count() + static_cast<long long>(perByte) - 1) /
                                std::max<std::size_t>(perByte, 1));
        return Crossing{total - unsent, total, left};
    }
    return std::nullopt;
}

std::string seconds(std::chrono::microseconds time) {
    const long long tenths = (time.count() + kMicrosPerTenth - 1) / kMicrosPerTenth;
    return std::to_string(tenths / kTenthsPerSecond) + "." + std::to_string(tenths % kTenthsPerSecond) + " s";
}

// One stage: what it says once reached; empty while it is not.
using StageText = std::string (*)(const app::Program&);

std::string opened(const app::Program& p) {
    if (!p.link.session.portInUse || !p.svc.serial.isOpen()) return {};
    const link::ComPortChoice& ports = p.link.session.ports;
    const std::string device = ports.comPort >= 0 && static_cast<std::size_t>(ports.comPort) < ports.devices.size()
                                   ? ports.devices[static_cast<std::size_t>(ports.comPort)]
                                   : std::string();
    return "connection opened on " + device + " at " + std::to_string(p.svc.serial.baudRate()) + " baud";
}
std::string named(const app::Program& p) {
    const std::string model = app::modelNameText(p.link.session.transfer.card.modelName);
    return model.empty() ? std::string() : "the card names itself " + model;
}
std::string serialNumber(const app::Program& p) {
    const std::string serial = app::serialNumberText(p.link.session.transfer.card.serialNumber);
    return serial.empty() ? std::string() : "its serial number is " + serial;
}
std::string accepted(const app::Program& p) {
    const link::TransferState& t = p.link.session.transfer;
    if (t.verdict != link::Verdict::Accepted) return {};
    return "the card accepts the setup" + (t.card.setupVersion ? " (version " + std::to_string(*t.card.setupVersion) + ")" : "");
}
std::string arriving(const app::Program& p) {
    const link::TransferState& t = p.link.session.transfer;
    const bool coming = t.kind == link::TransferKind::Retrieve && p.link.state.awaitedAnswer == setup::kSetupImageType &&
                        p.link.state.assembler.inFrame();
    return coming || t.imageHandled ? "the setup is coming in" : std::string();
}
std::string arrived(const app::Program& p) {
    return p.link.session.transfer.imageHandled ? "the setup has come in" : std::string();
}
std::string goingOut(const app::Program& p) {
    return p.link.session.transfer.imageOut ? "the setup is going out" : std::string();
}
std::string delivered(const app::Program& p) {
    return p.link.session.transfer.imageDelivered.empty() ? std::string() : "the card has the setup";
}
std::string flashWritten(const app::Program& p) {
    const std::optional<std::uint8_t>& result = p.link.session.transfer.flashResult;
    return result ? "the card's flash write: result " + std::to_string(*result) : std::string();
}

// In the order a transfer reaches them; a retrieve skips the send's and a send the
// retrieve's.
constexpr std::array<StageText, 9> kStages = {opened,   named,    serialNumber, accepted,    arriving,
                                              arrived,  goingOut, delivered,    flashWritten};

}  // namespace

std::string SetupCrossing::text(const app::Program& program, platform::Millis now) {
    const std::optional<Crossing> c = crossing(program, now);
    if (!c || c->total == 0) return {};
    const long long share = std::min(static_cast<long long>(c->crossed) * kPercent / static_cast<long long>(c->total),
                                     kMaxShareBeforeTheEnd);
    return std::to_string(share) + "% (" + std::to_string(c->crossed) + " of " + std::to_string(c->total) +
           " bytes), " + seconds(c->left) + " left";
}

std::vector<std::string> DialogueStages::reached(const app::Program& program) {
    std::vector<std::string> lines;
    const bool inTransfer = program.link.session.transfer.kind != link::TransferKind::None;
    if (inTransfer && !m_inTransfer) m_told = 0;
    m_inTransfer = inTransfer;
    for (std::size_t n = 0; n < kStages.size(); ++n) {
        const unsigned bit = 1u << n;
        if ((m_told & bit) != 0) continue;
        if (std::string text = kStages[n](program); !text.empty()) {
            m_told |= bit;
            lines.push_back(std::move(text));
        }
    }
    // The close is told once the connection told as opened has gone.
    if ((m_told & 1u) != 0 && !program.svc.serial.isOpen()) {
        lines.emplace_back("connection closed");
        m_told &= ~1u;
    }
    return lines;
}

}  // namespace panelsmith::cli
