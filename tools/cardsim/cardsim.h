#pragma once

// The simulated card: plays the card's side of the whole dialogue (link-mode offer,
// serial numbers, application id, identity, speed change, image, setup version and
// flash-write result) on a byte stream, records a transcript of both directions and
// injects faults on request. It knows nothing of ports: an adapter feeds it the
// program's bytes, carries its output back and calls poll() when nextDue() comes.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/framer.h"
#include "platform/timer.h"

namespace panelsmith::cardsim {

using Bytes = std::vector<std::uint8_t>;
using platform::Millis;

/// The card on the line. Z410 and Z411 are QRL cards (they follow the speed change);
/// Sid identifies as a SID card and stays at 9600 baud.
enum class CardModel : std::uint8_t { Z410, Z411, Sid };

/// The 10-byte model name the card reports in its identity.
std::array<std::uint8_t, 10> modelName(CardModel model);
/// The setup version of current firmware: 11 for Z410 (and Sid), 3 for Z411.
int currentSetupVersion(CardModel model);
/// An image of the model's layout for `version` (type 24, the version, then zeros):
/// 191 bytes for version 10, 143 for other single-input versions, 347 for dual-input
/// version 2 and 348 otherwise.
Bytes defaultImage(CardModel model, int version);

/// Faults. The first group acts on the program's data frames of a message type, the
/// second on the card's own messages of a type, before the card first sends each.
enum class FaultKind : std::uint8_t {
    Nak,            ///< refuse the program's frame with a NAK
    DropAck,        ///< act on the program's frame, but its ACK is lost on the line
    Ignore,         ///< neither acknowledge nor act on the program's frame (silence)
    Withhold,       ///< never send the message (silence at that step)
    Corrupt,        ///< send the message once with a spoiled check
    WrongSequence,  ///< send the message once with a receiver sequence the program is not at
    WrongVersion,   ///< send the message (23 or 24) once with version 1
    SynBefore,      ///< send a SYN byte just before the message
    StrayBefore,    ///< send three stray bytes just before the message
    VanishBefore,   ///< the port vanishes instead of the message
    QuietBefore,    ///< the card falls silent for good instead of sending the message: it
                    ///< answers nothing more, not even with an ACK
    CutShort,       ///< the card sends the first half of the message's frame, then falls
                    ///< silent for good
    Reboot,         ///< acknowledge the program's frame, then restart: back to offering
                    ///< the link mode once a second at 9600 baud, the dialogue forgotten
};
/// Matches every message type.
inline constexpr std::uint8_t kAnyMessage = 0xFF;

struct Fault {
    FaultKind kind;
    std::uint8_t messageType = kAnyMessage;
    /// How many times it strikes; negative: every time.
    int count = 1;
};

/// Parses "kind:type[:count]", e.g. "nak:24:3", "withhold:2", "syn:23"; kind names are
/// nak, dropack, ignore, withhold, corrupt, wrongseq, wrongversion, syn, stray, vanish,
/// quiet, cut and reboot, and type "any" matches every message. Returns nullopt for text it does not understand.
std::optional<Fault> parseFault(std::string_view text);

struct CardOptions {
    CardModel model = CardModel::Z410;
    std::array<std::uint8_t, 5> serialNumber = {0x5A, 0x34, 0x31, 0x00, 0x2A};
    /// The card sends its own serial number instead of asking for the program's.
    bool sendsSerialFirst = false;
    /// The image served to [21, 0]; empty: defaultImage of the model's current version.
    Bytes image;
    /// The answer to [22]; negative: the model's current version.
    int setupVersion = -1;
    /// The flash-write result sent after an image was received.
    std::uint8_t flashResult = 0;
    /// A card keeps the image it received (with a flash-write result of 0) and serves it
    /// to the next retrieves, as a card's flash does.
    bool keepsReceived = false;
    /// With keepsReceived: byte `offset` of the kept image (0 is the message type) is
    /// stored as `value` instead of what was sent, a flash that kept a setting wrongly.
    struct AlteredByte {
        std::size_t offset;
        std::uint8_t value;
    };
    std::optional<AlteredByte> storesAltered;
    /// Pause between acknowledging a message of the program and sending the card's next
    /// request or answer (a real card takes a moment to act).
    Millis replyDelay{20};
    /// Pause between the acknowledged identity and the card's serial number (a card that
    /// sends it at once is not waited for by the program).
    Millis serialDelay{200};
    /// Further pause before the image, on top of replyDelay (a card slow to start it).
    Millis imageDelay{0};
    /// Once the image is due, it waits for the program's next frame and starts as that
    /// frame's first byte reaches the card: the two cross on the line, and the image
    /// carries the program's sequence from before that frame.
    bool imageCrossesNextFrame = false;
    /// Once ready for transfers, the card sends a message of no meaning to the program
    /// (type 26) this often; 0: never.
    Millis chatterInterval{0};
    /// The card answers a transfer's request (the image to [21, 0], the version to [22])
    /// only with stale copies: the answer, numbered with the sequence the program has just
    /// left, never once as the program expects it (a card stuck repeating an answer that
    /// crossed the program's frame); 0: it answers as usual. A copy falls due this long
    /// after the request and after the copy before, and goes out with the program's next
    /// new frame, ahead of its acknowledgement, numbered with the sequence that frame has
    /// left: until the acknowledgement the program sends nothing new, so no frame of its
    /// own can cross the copy and bring it to that sequence again.
    Millis staleAnswerInterval{0};
    /// The card watches the program's port; as it opens the card sends three stray bytes
    /// and then says nothing more (another device on the line that goes quiet).
    bool straysAtOpen = false;
    /// Pause between acknowledging a received image and sending the flash-write result.
    Millis flashResultDelay{0};
    /// Link-mode offers repeat this often until one is answered.
    Millis offerInterval{1000};
    /// The program opens its port at this byte of an offer (0 = the offer's first): the
    /// card offers only while the program's port is open (programPort), and the first
    /// offer after each opening reaches the program from this byte on, as if the opening
    /// had cut it; the next offers follow whole. Unset: the card offers at any time.
    std::optional<std::size_t> offerCutAtOpen;
    /// The card's own data frame is repeated this often while unacknowledged (counted
    /// from when the frame has left the line when the line is paced)...
    Millis repeatInterval{1000};
    /// ...this many times before the card drops it.
    int maxRepeats = 5;
    std::vector<Fault> faults;
    /// The card's bytes take their time on the line (11 bits each at its speed), so its
    /// repeat timer starts once the frame has left; false on a line that carries bytes
    /// at once.
    bool pacedLine = false;
};

/// Where the card is in the dialogue.
enum class Stage : std::uint8_t {
    Offering,        ///< offers the link mode, no check, not numbered
    AwaitSerial,     ///< asked for (or sent) the serial number
    AwaitAppId,      ///< asked for the application id
    Identified,      ///< identity sent
    AwaitSpeed,      ///< QRL card: serial number sent, speed change expected
    Ready,           ///< transfers
};

enum class Direction : std::uint8_t { ToCard, ToProgram };

struct TranscriptEntry {
    Millis at;
    Direction direction;
    Bytes bytes;       ///< as on the line
    std::string note;  ///< what the card made of it, or why it sent it
};

class Card {
public:
    Card(CardOptions options, const platform::Clock& clock);

    /// Bytes the card sends to the program.
    std::function<void(std::span<const std::uint8_t>)> output;
    /// The card changed its line speed (after acknowledging the speed change, or back
    /// to 9600 at a reset).
    std::function<void(int baud)> onBaudChange;
    /// A VanishBefore fault struck: the adapter makes the port disappear.
    std::function<void()> onVanish;
    /// The program closed the connection (its SYN): the card stops talking, and what it
    /// had not yet put on the line is never sent.
    std::function<void()> onProgramClose;
    /// Each transcript entry as it is recorded (the program writes them to a file).
    std::function<void(const TranscriptEntry&)> onTranscript;

    /// Bytes the program wrote, at the program's line speed: at another speed than the
    /// card's they arrive as noise and are not understood.
    void fromProgram(std::span<const std::uint8_t> bytes, int programBaud);
    /// Bytes of the program that did not cross the line whole (`why`): recorded, and
    /// heard as noise outside any frame.
    void garbled(std::span<const std::uint8_t> bytes, std::string why);
    /// The card falls silent from now on (`why` goes into the transcript): it hears and
    /// says nothing more.
    void fallSilentNow(const std::string& why) { fallSilent(why); }
    /// Something the card noticed about the line (the program's settings), for the
    /// transcript; it changes nothing.
    void noteLine(std::string what) { record(Direction::ToCard, {}, std::move(what)); }
    /// The program's port opened or closed (only a card with offerCutAtOpen looks).
    void programPort(bool open);
    /// The program emptied its input after the card was told its port had opened, before
    /// it said anything: what the card said at the opening was thrown away, and it says
    /// it again.
    void programInputFlushed();
    /// The card wants to know when the program's port opens and closes.
    bool watchesProgramPort() const { return m_options.offerCutAtOpen.has_value() || m_options.straysAtOpen; }
    /// Arms one more fault, from now on.
    void addFault(Fault fault) { m_options.faults.push_back(fault); }
    /// Runs what is due now: offers, repeats, delayed messages.
    void poll();
    /// When poll() next has something to do; nullopt when nothing is pending.
    std::optional<Millis> nextDue() const;

    int baud() const { return m_baud; }
    /// The card's clock (nextDue() counts on it).
    Millis clockNow() const { return m_clock.now(); }
    Stage stage() const { return m_stage; }
    const std::vector<TranscriptEntry>& transcript() const { return m_transcript; }
    /// Messages of the program the card acted on, in order (repeats not counted).
    const std::vector<Bytes>& programMessages() const { return m_programMessages; }
    /// The last image the program sent, if any.
    const std::optional<Bytes>& receivedImage() const { return m_receivedImage; }
    /// Connections the program closed with its SYN.
    int closes() const { return m_closes; }
    /// Frames of the card's own the program refused or left unanswered (repeats sent).
    int repeatsSent() const { return m_repeatsSent; }

    static std::string formatEntry(const TranscriptEntry& entry);

private:
    struct Outgoing {
        Bytes message;
        std::uint8_t seq = 0;
        int repeats = 0;
        Millis due{0};
    };
    struct Delayed {
        Millis due;
        Bytes message;
    };

    void reset(const char* why);
    void record(Direction direction, std::span<const std::uint8_t> bytes, std::string note);
    /// Notes in the transcript when a frame of the program's shows itself an image.
    void noteImageBegins();
    void send(std::span<const std::uint8_t> bytes, std::string note);
    void handleFrame(const Bytes& raw);
    void handleProgramData(const Bytes& unstuffed, bool sequenced, std::size_t checkBytes);
    void actOn(const Bytes& message);
    void queue(Bytes message);
    void answer(Bytes message, Millis extraDelay = Millis{0});
    void sendNext();
    void writeOutstanding(bool repeat);
    /// The card's link-mode offer, as a frame on the line.
    Bytes offerFrame() const;
    void ackProgram(std::uint8_t seq);
    void nakProgram(std::uint8_t seq);
    bool strikes(FaultKind kind, std::uint8_t messageType);
    void setBaud(int baud);

    CardOptions m_options;
    const platform::Clock& m_clock;
    link::CrcTable m_table;
    link::FrameAssembler m_assembler;
    Bytes m_wire;         ///< the program's frame being received, as on the line
    /// The frame being received is an image, and the transcript says it began.
    bool m_imageBeganNoted = false;
    Bytes m_wireOfFrame;  ///< the frame being handled, as on the line (for the transcript)
    Stage m_stage = Stage::Offering;
    int m_baud = 9600;
    /// When the card's last byte sent will have left the line (paced line only).
    Millis m_lineFreeAt{0};
    bool m_vanished = false;
    /// A QuietBefore or CutShort fault struck: the card hears and says nothing more.
    bool m_silent = false;
    bool gone() const { return m_vanished || m_silent; }
    void fallSilent(const std::string& why);
    /// What the card says as the program's port opens (`again`: after the program threw
    /// it away).
    void sayAtOpening(bool again);
    std::uint8_t m_nextSeq = 0;
    /// The program's sequence of its last accepted data frame; -1 before the first.
    int m_programSeq = -1;
    Bytes m_lastProgramMessage;
    std::optional<Outgoing> m_outgoing;
    std::vector<Bytes> m_queue;
    std::vector<Delayed> m_delayed;
    Millis m_nextOffer{0};
    /// The image waiting for the program's next frame to cross it, and from when.
    std::optional<Delayed> m_crossingImage;
    /// When the next chatter goes out; unset until the card is ready.
    std::optional<Millis> m_nextChatter;
    /// The answer the card sends only as stale copies, and when the next copy is due.
    std::optional<Delayed> m_staleAnswer;
    /// With the stale-answer option, holds `message` back as the answer the card repeats
    /// only as stale copies, and says so; without it, false.
    bool answersOnlyStale(Bytes message);
    /// Sends a copy of the stale answer numbered with the sequence the program has left
    /// for `programSeq`, the sequence of its frame just heard.
    void sendStaleCopy(std::uint8_t programSeq);
    /// The program's port is open, as programPort() last said.
    bool m_programPortOpen = false;
    /// Whether an offer goes out now: a card that watches the program's port offers
    /// only while it is open.
    bool offering() const {
        return m_stage == Stage::Offering && (!watchesProgramPort() || m_programPortOpen);
    }
    bool m_appIdSeen = false;
    std::vector<TranscriptEntry> m_transcript;
    std::vector<Bytes> m_programMessages;
    std::optional<Bytes> m_receivedImage;
    int m_closes = 0;
    int m_repeatsSent = 0;
};

/// Bytes as upper-case hex pairs separated by blanks: "02 C2 01".
std::string hexOf(std::span<const std::uint8_t> bytes);

}  // namespace panelsmith::cardsim
