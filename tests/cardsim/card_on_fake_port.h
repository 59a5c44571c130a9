#pragma once

// The simulated card at the far end of the fake serial port, on the virtual clock.
//
// On a paced line each byte takes its time on the wire, 11 bits at the speed it was
// sent at, one byte after the other in each direction: the card hears the program's
// bytes only once they have crossed, and the program hears the card's likewise. A byte
// still crossing when the program closes its port never arrives whole, nor does one
// still crossing when the program changes its speed; the port's system queue reports
// the program's bytes that have not crossed yet. The line may lie behind a network (a
// device server's): each way, bytes reach the other end's line, or the program, only
// that much later.

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "cardsim/cardsim.h"
#include "fakes/fakes.h"

namespace panelsmith::cardsim::testing {

/// How the fake line carries bytes.
enum class Line : std::uint8_t {
    Paced,    ///< each byte takes its wire time at the sender's speed
    Instant,  ///< bytes arrive at the next event pass (records that keep their timing)
};

/// How a paced line breaks.
enum class Break : std::uint8_t {
    CardFallsSilent,  ///< the card hears and says nothing more; what is on the line is lost
    PortVanishes,     ///< the program's port vanishes (reads and writes fail)
};

class CardOnFakePort {
public:
    CardOnFakePort(fakes::FakeSerialPort& port, fakes::VirtualClock& clock, CardOptions options,
                   Line line = Line::Paced)
        : card(onLine(std::move(options), line), clock), m_port(port), m_clock(clock), m_line(line) {
        // Whoever listened on the line before (a test's recorder) goes on listening.
        m_port.peer = [this, before = m_port.peer](std::span<const std::uint8_t> bytes, int baud) {
            if (before) before(bytes, baud);
            fromProgram(bytes, baud);
            reschedule();
        };
        if (m_line == Line::Paced) {
            m_port.systemQueue = [this] { return m_toCard.size(); };
            m_port.discard = [this] { return discardQueued(); };
        }
        card.output = [this](std::span<const std::uint8_t> bytes) { fromCard(bytes); };
        card.onVanish = [this] { m_port.vanish(); };
        m_timer = m_clock.create(Millis{0}, [this] {
            if (!stalled()) {
                crossLine();
                card.poll();
            }
            reschedule();
        });
        reschedule();
    }
    ~CardOnFakePort() {
        m_port.peer = nullptr;
        m_port.systemQueue = nullptr;
        m_port.discard = nullptr;
    }
    CardOnFakePort(const CardOnFakePort&) = delete;
    CardOnFakePort& operator=(const CardOnFakePort&) = delete;

    Card card;

    /// Bytes that have crossed the paced line so far, both ways.
    std::size_t crossed() const { return m_crossed; }
    /// The card's process gets no processor from `from` to `until` (a busy machine): it
    /// neither hears, answers nor repeats meanwhile; the program's bytes written then
    /// wait for it, and the card's own bytes due then go out once it runs again, as the
    /// card over a pty pair does.
    void stall(Millis from, Millis until) {
        m_stallFrom = std::chrono::duration_cast<Micros>(from);
        m_stallUntil = std::chrono::duration_cast<Micros>(until);
        reschedule();
    }
    /// The program's port says how many bytes its discard threw away (a UART's queue);
    /// false: it proves none, as a pty's cannot (the card's end still loses them).
    bool discardCounted = true;
    /// Bytes of the program's its discards threw away.
    std::size_t discarded() const { return m_discarded; }

    /// How long bytes take through the network in front of the line, each way (a device
    /// server's; none on a local line). Set before the program writes.
    std::chrono::microseconds networkDelay{0};

    /// Breaks the paced line `how` once `bytes` bytes have crossed.
    void breakAfter(std::size_t bytes, Break how) {
        m_breakAt = bytes;
        m_break = how;
    }

private:
    using Micros = std::chrono::microseconds;

    static CardOptions onLine(CardOptions options, Line line) {
        options.pacedLine = line == Line::Paced;
        return options;
    }

    /// A byte on the wire: what it is, the speed and port state it left with, and when
    /// its last stop bit arrives.
    struct OnWire {
        std::uint8_t byte;
        int baud;
        int portCloses;
        Micros arrives;
    };

    Micros now() const { return std::chrono::duration_cast<Micros>(m_clock.now()); }

    void fromProgram(std::span<const std::uint8_t> bytes, int baud) {
        if (m_line == Line::Instant) {
            card.fromProgram(bytes, baud);
            return;
        }
        for (std::uint8_t byte : bytes) {
            // A stalled card reads the bytes waiting for it once it runs again.
            const Micros readAt = stalled() ? m_stallUntil : now() + networkDelay;
            m_toCardFree = std::max(m_toCardFree, readAt) + platform::wireTime(1, baud);
            m_toCard.push_back({byte, baud, m_port.closes, m_toCardFree});
        }
    }

    bool stalled() const { return now() >= m_stallFrom && now() < m_stallUntil; }

    /// The program's discard: what has not begun to cross is thrown away; the byte on the
    /// line goes on.
    std::size_t discardQueued() {
        std::size_t thrown = 0;
        while (!m_toCard.empty() && m_toCard.back().arrives - platform::wireTime(1, m_toCard.back().baud) > now()) {
            m_toCard.pop_back();
            ++thrown;
        }
        m_toCardFree = m_toCard.empty() ? std::min(m_toCardFree, now()) : m_toCard.back().arrives;
        m_discarded += thrown;
        reschedule();
        return discardCounted ? thrown : 0;
    }

    void fromCard(std::span<const std::uint8_t> bytes) {
        if (m_line == Line::Instant) {
            toProgram(bytes, card.baud());
            return;
        }
        for (std::uint8_t byte : bytes) {
            m_toProgramFree = std::max(m_toProgramFree, now()) + platform::wireTime(1, card.baud());
            m_toProgram.push_back({byte, card.baud(), 0, m_toProgramFree + networkDelay});
        }
    }

    void toProgram(std::span<const std::uint8_t> bytes, int baud) {
        if (m_port.baudRate() == baud) {
            m_port.deliver(bytes);
            return;
        }
        // At another speed the program hears noise, outside any frame.
        m_port.deliver(std::vector<std::uint8_t>(bytes.size(), 0xFF));
    }

    /// Hands on every byte that has crossed by now, in the order they arrive.
    void crossLine() {
        const Micros at = now();
        for (;;) {
            const bool card = !m_toCard.empty() && m_toCard.front().arrives <= at;
            const bool program = !m_toProgram.empty() && m_toProgram.front().arrives <= at;
            if (!card && !program) return;
            if (m_break && m_crossed >= m_breakAt) {
                breakLine(*m_break);
                continue;
            }
            ++m_crossed;
            if (card && (!program || m_toCard.front().arrives <= m_toProgram.front().arrives)) {
                const OnWire sent = m_toCard.front();
                m_toCard.pop_front();
                const std::uint8_t byte[] = {sent.byte};
                if (m_port.closes != sent.portCloses || !m_port.isOpen())
                    this->card.garbled(byte, "the program's port closed while the byte was on the line");
                else if (m_port.baudRate() != sent.baud)
                    this->card.garbled(byte, "the program changed speed while the byte was on the line");
                else
                    this->card.fromProgram(byte, sent.baud);
            } else {
                const OnWire sent = m_toProgram.front();
                m_toProgram.pop_front();
                const std::uint8_t byte[] = {sent.byte};
                toProgram(byte, sent.baud);
            }
        }
    }

    void breakLine(Break how) {
        m_break.reset();
        if (how == Break::PortVanishes) {
            m_port.vanish();
            return;
        }
        card.fallSilentNow("the line to the card goes dead");
        m_toCard.clear();
        m_toProgram.clear();
    }

    void reschedule() {
        std::optional<Micros> due;
        const auto consider = [&due](Micros at) {
            if (!due || at < *due) due = at;
        };
        if (const auto cardDue = card.nextDue()) consider(std::chrono::duration_cast<Micros>(*cardDue));
        if (!m_toCard.empty()) consider(m_toCard.front().arrives);
        if (!m_toProgram.empty()) consider(m_toProgram.front().arrives);
        // Nothing of the card's runs while it is stalled.
        if (due && *due < m_stallUntil && (*due >= m_stallFrom || stalled())) due = m_stallUntil;
        if (due && now() < m_stallFrom && *due > m_stallFrom && m_stallUntil > m_stallFrom) consider(m_stallFrom);
        if (!due) {
            m_timer->setEnabled(false);
            return;
        }
        // The virtual clock counts whole milliseconds: a byte is heard in the
        // millisecond its last bit arrives in.
        const Micros wait = std::max(Micros{0}, *due - now());
        m_timer->setInterval(std::chrono::ceil<Millis>(wait));
        m_timer->setEnabled(true);
    }

    fakes::FakeSerialPort& m_port;
    fakes::VirtualClock& m_clock;
    Line m_line;
    std::unique_ptr<platform::Timer> m_timer;
    std::deque<OnWire> m_toCard;
    std::deque<OnWire> m_toProgram;
    Micros m_toCardFree{0};
    Micros m_toProgramFree{0};
    std::size_t m_crossed = 0;
    std::size_t m_discarded = 0;
    Micros m_stallFrom{0};
    Micros m_stallUntil{0};
    std::size_t m_breakAt = 0;
    std::optional<Break> m_break;
};

}  // namespace panelsmith::cardsim::testing
