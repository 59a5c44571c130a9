#pragma once

// The simulated card at the far end of the fake serial port, on the virtual clock.

#include <memory>

#include "cardsim/cardsim.h"
#include "fakes/fakes.h"

namespace panelsmith::cardsim::testing {

class CardOnFakePort {
public:
    CardOnFakePort(fakes::FakeSerialPort& port, fakes::VirtualClock& clock, CardOptions options)
        : card(std::move(options), clock), m_port(port), m_clock(clock) {
        // Whoever listened on the line before (a test's recorder) goes on listening.
        m_port.peer = [this, before = m_port.peer](std::span<const std::uint8_t> bytes, int baud) {
            if (before) before(bytes, baud);
            card.fromProgram(bytes, baud);
            reschedule();
        };
        card.output = [this](std::span<const std::uint8_t> bytes) { deliver(bytes); };
        card.onVanish = [this] { m_port.vanish(); };
        m_timer = m_clock.create(Millis{0}, [this] {
            card.poll();
            reschedule();
        });
        reschedule();
    }
    ~CardOnFakePort() { m_port.peer = nullptr; }
    CardOnFakePort(const CardOnFakePort&) = delete;
    CardOnFakePort& operator=(const CardOnFakePort&) = delete;

    Card card;

private:
    void deliver(std::span<const std::uint8_t> bytes) {
        if (m_port.baudRate() == card.baud()) {
            m_port.deliver(bytes);
            return;
        }
        // At another speed the program hears noise, outside any frame.
        m_port.deliver(std::vector<std::uint8_t>(bytes.size(), 0xFF));
    }
    void reschedule() {
        const auto due = card.nextDue();
        if (!due) {
            m_timer->setEnabled(false);
            return;
        }
        m_timer->setInterval(std::max(Millis{0}, *due - m_clock.now()));
        m_timer->setEnabled(true);
    }

    fakes::FakeSerialPort& m_port;
    fakes::VirtualClock& m_clock;
    std::unique_ptr<platform::Timer> m_timer;
};

}  // namespace panelsmith::cardsim::testing
