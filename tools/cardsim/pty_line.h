#pragma once

// The simulated card on a serial device in real time (one end of a socat pty pair),
// with a paced line: a pty carries bytes at once, so the card hears each byte of the
// program only when it would have crossed a real line (11 bits at the program's speed,
// one after the other), and its own bytes reach the program likewise, at its speed.
//
// When it may look at the program's end of the pair (its line settings are shared by
// every descriptor of that pty), the card takes the program's speed from there: a byte
// sent at another speed than the card's is noise, and one still crossing when the
// program changes its settings (a speed change, or the old settings its close puts
// back) does not arrive whole. It never reads from the program's end.
//
// The program's line settings (speed, data bits, parity, stop bits), as they stand when
// its bytes arrive, go into the card's transcript whenever they changed: what the
// program's serial driver really set shows there.
//
// The card judges by what it saw, never by when it got round to look: it looks at the
// program's settings at least every kLookInterval while the program's port is open, and
// a byte counts as cut short only when a change of settings was seen before the byte can
// have crossed, counted from the last look that found nothing of the program's waiting.
// A relay of its own that runs late (a loaded machine) then turns no byte sent in time
// into noise; a change hard behind a byte (a close that does not let the byte cross) is
// still seen as one.
//
// The card may own the program's line (ownsLine): a pty whose program end it makes
// itself, read from its own end with nothing in between, so that no other process (a
// relay, a reader of the settings) holds the program's device open.
//
// A card that watches the program's port (offerCutAtOpen) is told when it opens and
// closes, from the same settings: the program opens its port with two stop bits, and
// its close puts back the pty's own settings, which have one. An opening counts once
// the settings have stayed so for kOpenSettle, so that an open closed at once (a probe
// of the port, as the program's used to be) is over before the card speaks; on a line the card owns,
// also only once the program has flushed its input, which it does right after setting
// the line up. The pty tells the card of that flush (packet mode), so what the card
// says at the opening is not thrown away by it, however late a loaded machine lets the
// program get there. The probe flushes too: a card held up past the probe's close takes
// its flush for the opening's. A flush after the card was told of the opening, before the
// program has said anything, therefore tells the card again (programInputFlushed), and
// it says again what the flush threw away.
//
// The program's flush of its output (packet mode tells of it) throws away what it had
// written that had not yet begun to cross, as a UART's would; the byte on the line goes
// on. The card cannot tell when between two reads the flush came, so it counts from the
// last read that found nothing waiting: a frame cut then is cut here.
//
// A card stopped by a signal first lets cross what the program had already written
// (finish): a program that closed its line and ended just before the card was stopped
// was heard closing, however late the card got round to it.

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "cardsim/cardsim.h"

namespace panelsmith::cardsim {

/// Line settings of the card's end: 8 data bits, no parity, 2 stop bits, raw.
bool configureLine(int fd, int baud);

class PtyLine {
public:
    /// `fd`: the card's end, open and non-blocking; `programFd`: the program's end, open
    /// for reading its settings only, or -1 (the program is then taken to talk at the
    /// card's speed); the same as `fd` where the card owns the line (the master of the
    /// program's pty, whose settings are the program's). Both stay the caller's.
    /// Connects itself to `card`'s output.
    PtyLine(Card& card, int fd, int programFd);

    /// Waits for the line, at most `limit`, then hands on what has crossed and lets the
    /// card do what is due. False once the line failed or the card's port vanished.
    bool step(std::chrono::milliseconds limit);

    /// Takes in what the program has written and lets it cross, waiting at most `limit`:
    /// the last step of a card that is being stopped.
    void finish(std::chrono::milliseconds limit);

    bool failed() const { return m_failed; }
    bool vanished() const { return m_vanished; }

private:
    using Clock = std::chrono::steady_clock;
    struct OnWire {
        std::uint8_t byte;
        int baud;
        Clock::time_point arrives;
        Clock::time_point readAt{};
        /// The soonest the byte can have left the line.
        Clock::time_point earliestEnd{};
        /// Known to be cut short when it was read: why.
        const char* noise = nullptr;
    };
    /// A look at the program's settings: when, and its speed then.
    struct Look {
        Clock::time_point at{};
        int baud = 0;
    };

    Look look();
    bool changedWhileCrossing(const OnWire& sent) const;
    void programFlushedOutput();

    int programBaud() const;
    void noteProgramLine();
    bool programPortOpen() const;
    void watchProgramPort();
    void read();
    void cross();
    Clock::time_point nextEvent() const;

    Card& m_card;
    int m_fd;
    int m_programFd;
    std::deque<OnWire> m_toCard;
    std::deque<OnWire> m_toProgram;
    Clock::time_point m_toCardFree{};
    Clock::time_point m_toProgramFree{};
    bool m_ownsLine;
    /// The card's end reports what the program does to its end (packet mode): each read
    /// begins with a status byte.
    bool m_packets = false;
    /// The program flushed its input since its settings last said its port was closed.
    bool m_programFlushedInput = false;
    /// Since the card was told the port had opened: the program said something; it
    /// flushed its input before it did.
    bool m_heardSinceToldOpen = false;
    bool m_flushedAfterToldOpen = false;
    /// The last look at the settings; the last that found nothing of the program's
    /// waiting to be read (what comes later was written after it); the looks that saw
    /// the speed differ from the look before.
    std::optional<Look> m_lastLook;
    Look m_emptySince;
    std::deque<Look> m_changes;
    Clock::time_point m_earliestFree{};
    /// When a read last found nothing waiting (no news of the program's end either).
    Clock::time_point m_nothingWaitingAt{};
    bool m_failed = false;
    bool m_vanished = false;
    /// Since when the program's settings say its port is open; unset while they say closed.
    std::optional<Clock::time_point> m_openSince;
    bool m_toldOpen = false;
    /// The program's line settings as last noted in the transcript.
    std::string m_programLine;
};

}  // namespace panelsmith::cardsim
