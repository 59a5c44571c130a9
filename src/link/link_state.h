#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/crc.h"
#include "link/framer.h"
#include "platform/serial_port.h"

namespace panelsmith::link {

/// Line speeds: every connection starts at kConnectionBaud; a QRL card moves to
/// kLowSpeedBaud after its identity.
using platform::kConnectionBaud;
inline constexpr int kLowSpeedBaud = 1200;

/// Events of the transmitter, counted so that a sender waiting on the line can tell
/// afterwards what ended its wait (nested handlers may do several things meanwhile).
struct TransmitEvents {
    unsigned long acknowledgements = 0;  ///< outstanding frames acknowledged
    unsigned long giveUps = 0;           ///< sends given up (connection closed, message shown)
    unsigned long resets = 0;            ///< link resets by a SYN or a close
};

/// All of the link's state, one record for the program's lifetime. The link's parts
/// read and write the fields in place; nested handlers (receive passes and timer ticks
/// inside waits) change them underneath a waiting caller.
struct LinkState {
    // Link mode and sequence numbers. SequencedMode is True only with CrcMode Crc16;
    // both change together.
    CrcMode crcMode = CrcMode::Unset;
    bool sequencedMode = false;
    /// Sequence value (0 or 1) of the program's current data frame.
    std::uint8_t txSequence = 0;
    /// Sender sequence byte of the card's last sequenced frame; the program's first
    /// header byte.
    std::uint8_t peerHeaderByte = 0;
    /// Sender sequence byte of the last data frame accepted in CRC-16 mode.
    int lastRxSequence = 0;

    // Acknowledgement and repeats.
    /// The last sequenced data frame has been acknowledged (True also when none is out).
    bool ackReceived = false;
    /// NAKs received for the current data message.
    int retryCount = 0;
    /// Keep-alive ticks since the last acknowledged keep-alive.
    int retryTickCount = 0;
    /// Repeats sent after a silent second since the last answer to the current message.
    int unansweredRepeats = 0;
    /// A frame's bytes are being written.
    bool sendInProgress = false;
    /// When the last byte the program wrote will have crossed the line (clock time, at
    /// the speed it was written at); the line is idle from then on.
    std::chrono::microseconds lineFreeAt{0};
    /// The card has answered the last frame written (acknowledged or refused it), so
    /// nothing of the program's is on the line; the next write clears it.
    bool lineConfirmedFree = false;
    /// Copies of the frame out written (the first and its repeats) that the card has not
    /// answered yet: an answer while a later copy is still crossing is an earlier copy's.
    int copiesUnanswered = 0;
    /// A close or a speed change is letting the last bytes cross the line: nothing
    /// received is handled meanwhile.
    bool closing = false;
    /// A repeat, or a keep-alive, fell due while a frame of the card's was arriving: it
    /// waits for the end of that frame, and its timer starts again from there.
    bool repeatHeld = false;
    bool keepAliveHeld = false;
    /// The last new data message sent in sequenced mode: what a repeat sends.
    std::vector<std::uint8_t> lastTxData;
    TransmitEvents events;

    // Receiver.
    FrameAssembler assembler;
    /// Bytes received outside frames since the last speed decision.
    int strayByteCount = 0;
    /// Bytes taken from the port since the program started (a wait tells a receive pass
    /// that read nothing from one that read while more came in).
    std::uint64_t bytesTaken = 0;
    /// No STX or ETX has come since the port opened: the bytes outside frames may be the
    /// tail of a frame the opening cut in two (see ReceiveBytes).
    bool awaitingFirstFrame = false;
    /// Bytes outside frames held back while awaitingFirstFrame, not yet counted as strays,
    /// and when the first of them came (clock time).
    int openingRunLength = 0;
    std::chrono::milliseconds openingRunStart{0};
    /// When the last complete frame (or SYN) came from the card (clock time); the
    /// connection's opening counts as heard. Bytes of a frame not yet ended do not count:
    /// a line that babbles without ever ending a frame is silence.
    std::chrono::milliseconds lastHeard{0};
    /// The message type of the card's answer a transfer is waiting for (the image, the
    /// setup-version answer); unset while none is awaited.
    std::optional<std::uint8_t> awaitedAnswer;
    /// When the last frame carrying that answer ended (clock time), whether it was handed
    /// on or dropped for its sequence (a frame that crossed the program's keep-alive: the
    /// card repeats it). The transfer counts the card's silence from here: other messages,
    /// link-mode offers of a card that restarted, and acknowledgements of keep-alives are
    /// no sign of the answer and hold nothing.
    std::chrono::milliseconds lastAnswerHeard{0};
    /// The message type of the program's request for that answer, and when it last went
    /// out (clock time, repeats included): the card's silence counts from there until a
    /// frame of the answer comes.
    std::uint8_t answerRequest = 0;
    std::chrono::milliseconds answerAskedAt{0};
    /// Frames of the awaited answer dropped for their sequence since the wait began or the
    /// answer was last handed on.
    int droppedAnswers = 0;
    /// While the transfer waits on the card (for its answer, or for the acknowledgement of
    /// its image): when it last moved forward (its request or its image went out, the card
    /// acknowledged the request). Nothing else the card sends moves it: not keep-alive
    /// acknowledgements, not copies of the answer dropped for their sequence, not other
    /// messages. Unset while the transfer waits on nobody (before its request, between its
    /// steps, under a box its answer brought up).
    std::optional<std::chrono::milliseconds> transferMovedAt;
    /// When the frame of the card's now arriving began (clock time): its first STX.
    std::chrono::milliseconds frameBegan{0};
    /// The last frame handed on, unescaped: type byte, the two header bytes when
    /// sequenced, the message, then the check bytes.
    std::vector<std::uint8_t> rxMessage;

    /// The CRC-16 table; filled once at start-up.
    CrcTable crcTable{};

    // Connection and dialogue.
    bool ackModeActive = false;
    bool linkHandshakeDone = false;
    bool cardConnected = false;
    bool cardIsQrl = false;
    bool serialNumberReceived = false;
    int comTimeoutTicks = 0;
    /// Settings text of the connection, "9600,N,8,2" once a connection was opened; its
    /// speed is the connection speed the receiver's stray-byte decision compares with.
    std::string comSettings;
    bool refreshingComPorts = false;

    // The fixed outgoing messages, filled once at start-up.
    std::vector<std::uint8_t> serialNumberMessage;
    std::vector<std::uint8_t> appIdMessage;
    std::vector<std::uint8_t> type3Message;
    std::vector<std::uint8_t> getConfigMessage;
    std::vector<std::uint8_t> sendConfigMessage;
    std::vector<std::uint8_t> baudRateMessage;
};

/// Fills the link's CRC-16 table; called once at start-up before any frame.
void BuildCrcTable(LinkState& link);

/// The reset when a SYN arrives outside a connection: not sequenced, no check, sequence
/// 1 (the next data frame toggles it to 0), nothing outstanding, handshake to redo. The
/// frame being collected goes on; the caller has already answered the SYN.
void resetOnSyn(LinkState& link);

/// The link-state part of closing a connection (the close itself switches the timers
/// off and puts the port's speed back). The peer's sequence bytes, the repeat counters
/// and the receiver's buffers carry over.
void resetOnClose(LinkState& link);

/// A connection was just opened at `now`: bytes outside frames are counted afresh (the
/// first of them may be the tail of a cut frame), no half-received frame of an earlier
/// connection is finished, and the card's silence is counted from now.
void connectionOpened(LinkState& link, std::chrono::milliseconds now = std::chrono::milliseconds{0});

/// The speed of a settings text such as "9600,N,8,2"; 0 when it names none.
int settingsBaud(std::string_view settings);

}  // namespace panelsmith::link
