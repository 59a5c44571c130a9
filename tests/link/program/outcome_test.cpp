// Every transfer ends with exactly one outcome box, whatever the card or the port does:
// each fault the simulated card offers, at each message of both transfers, and the line
// going dead or the port vanishing at every byte of a whole transfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/texts.h"
#include "dialogue_fixture.h"
#include "link/framer.h"

namespace panelsmith::link::testing {
namespace {

enum class Transfer { Retrieve, Send };

/// The boxes that tell how a transfer ended: its success, or why it failed, the
/// program's own refusals of an image included. (A refused send to a card of the other
/// type adds the mismatch box after the refusal's own; no case below has both.)
bool isOutcome(const std::string& box) {
    namespace t = app::text;
    if (box.starts_with("Cannot send configuration.") || box.starts_with("Configuration not loaded.") ||
        box == t::kSidCardConnected)
        return true;
    static const std::array<std::string, 12> kFailures = {
        t::kNoComPort,           t::kNotAnOmbrixCard,    t::kErrorEstablishing,       t::kPortUnexpectedlyClosed,
        t::kTransmissionFailed,  t::kUnknownDevice,      t::kDataNotTransmitted,      t::kNoConfigurationToSend,
        t::kSetupNewerThanFirmware, t::kIncompatibleImage, t::kNotSentZ411Only, t::kNotSentZ410Only,
    };
    // A failure's box may name the ports and why after its own text.
    return box == t::kRetrieved || box == t::kSent || box.starts_with(t::kSentOldFirmwareHead) ||
           std::any_of(kFailures.begin(), kFailures.end(),
                       [&](const std::string& failure) { return box.starts_with(failure); });
}

const char* successOf(Transfer transfer) { return transfer == Transfer::Retrieve ? app::text::kRetrieved : app::text::kSent; }

struct OutcomeTest : DialogueTest {
    /// Runs the transfer to its end and checks how it ended: exactly one outcome box
    /// among the boxes it showed, the connection closed, every link timer off and the
    /// transfer-sensitive commands enabled. Returns the outcome box.
    std::string runAndCheck(Transfer transfer, const std::string& what) {
        const std::size_t before = boxes().size();
        if (transfer == Transfer::Retrieve)
            GetClicked(p.link);
        else
            SendConfiguration(p.link);
        const std::vector<std::string> all = boxes();
        std::vector<std::string> outcomes;
        for (std::size_t i = before; i < all.size(); ++i)
            if (isOutcome(all[i])) outcomes.push_back(all[i]);
        EXPECT_EQ(outcomes.size(), 1u) << what << "\n" << ::testing::PrintToString(all) << "\n" << transcript();
        EXPECT_TRUE(commandsEnabled()) << what;
        EXPECT_FALSE(platform.serial.isOpen()) << what;
        EXPECT_EQ(p.link.session.transfer.kind, TransferKind::None) << what;
        for (auto* timer : {p.link.timers.timeComCon.get(), p.link.timers.RetranTimer.get(),
                            p.link.timers.tSendRec.get(), p.link.timers.tmrBaudChange.get(),
                            p.link.timers.openingRunTimer.get()})
            EXPECT_FALSE(timer->enabled()) << what;
        return outcomes.empty() ? std::string() : outcomes.front();
    }
};

// ---- Each fault at each message ----

struct FaultCase {
    Transfer transfer;
    Fault fault;
};

std::string faultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::Nak: return "Nak";
        case FaultKind::DropAck: return "DropAck";
        case FaultKind::Ignore: return "Ignore";
        case FaultKind::Withhold: return "Withhold";
        case FaultKind::Corrupt: return "Corrupt";
        case FaultKind::WrongSequence: return "WrongSequence";
        case FaultKind::WrongVersion: return "WrongVersion";
        case FaultKind::SynBefore: return "Syn";
        case FaultKind::StrayBefore: return "Stray";
        case FaultKind::VanishBefore: return "Vanish";
        case FaultKind::QuietBefore: return "Quiet";
        case FaultKind::CutShort: return "Cut";
        case FaultKind::Reboot: return "Reboot";
    }
    return "Unknown";
}

std::string caseName(const FaultCase& c) {
    std::string name = c.transfer == Transfer::Retrieve ? "Retrieve" : "Send";
    name += faultName(c.fault.kind) + "At" + std::to_string(c.fault.messageType);
    if (c.fault.count < 0) name += "Always";
    else if (c.fault.count > 1) name += "Times" + std::to_string(c.fault.count);
    return name;
}
void PrintTo(const FaultCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<FaultCase> faultCases() {
    // The card's messages of each transfer, the offer among them, and the program's
    // numbered messages of each.
    struct Messages {
        Transfer transfer;
        std::vector<std::uint8_t> card;
        std::vector<std::uint8_t> program;
    };
    const Messages transfers[] = {
        {Transfer::Retrieve, {0, 1, 3, 4, 2, 24}, {2, 4, 3, 25, 21}},
        {Transfer::Send, {0, 1, 3, 4, 2, 23, 25}, {2, 4, 3, 25, 22, 24}},
    };
    const FaultKind cardFaults[] = {FaultKind::Withhold,  FaultKind::Corrupt,     FaultKind::WrongSequence,
                                    FaultKind::SynBefore, FaultKind::StrayBefore, FaultKind::VanishBefore,
                                    FaultKind::QuietBefore, FaultKind::CutShort,  FaultKind::WrongVersion};
    struct ProgramFault {
        FaultKind kind;
        int count;
    };
    const ProgramFault programFaults[] = {{FaultKind::Nak, -1},    {FaultKind::Nak, 3},    {FaultKind::DropAck, 1},
                                          {FaultKind::Ignore, -1}, {FaultKind::Ignore, 1}, {FaultKind::Reboot, 1}};
    std::vector<FaultCase> out;
    for (const Messages& m : transfers) {
        for (const std::uint8_t type : m.card)
            for (const FaultKind kind : cardFaults) {
                // The offer is sent unnumbered by the card's timer: only withholding it
                // applies; a wrong version only to the messages that carry one.
                if (type == 0 && kind != FaultKind::Withhold) continue;
                if (kind == FaultKind::WrongVersion && type != 23 && type != 24) continue;
                out.push_back({m.transfer, Fault{kind, type, 1}});
            }
        for (const std::uint8_t type : m.program)
            for (const ProgramFault& f : programFaults) out.push_back({m.transfer, Fault{f.kind, type, f.count}});
    }
    return out;
}

struct EachFaultTest : OutcomeTest, ::testing::WithParamInterface<FaultCase> {};

TEST_P(EachFaultTest, EndsWithExactlyOneOutcome) {
    const FaultCase& c = GetParam();
    plug(cardWith([&](CardOptions& o) { o.faults.push_back(c.fault); }));
    runAndCheck(c.transfer, caseName(c));
}

INSTANTIATE_TEST_SUITE_P(Faults, EachFaultTest, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return caseName(info.param); });

// ---- The line dead, or the port gone, at every byte ----

using cardsim::testing::Break;

struct EveryByteCase {
    Transfer transfer;
    Break how;
};
void PrintTo(const EveryByteCase& c, std::ostream* os) { *os << (c.transfer == Transfer::Retrieve ? "retrieve" : "send") << (c.how == Break::PortVanishes ? ", the port vanishes" : ", the card falls silent"); }

struct EveryByteTest : OutcomeTest, ::testing::WithParamInterface<EveryByteCase> {};

TEST_P(EveryByteTest, EndsWithExactlyOneOutcome) {
    const EveryByteCase& c = GetParam();
    // A clean run first: how many bytes a whole transfer puts on the line.
    plug();
    ASSERT_EQ(runAndCheck(c.transfer, "clean run"), successOf(c.transfer));
    const std::size_t total = line().crossed();
    ASSERT_GT(total, 100u);
    // The same program, one transfer after the other, each with the line broken after
    // one more byte has crossed.
    for (std::size_t k = 0; k < total; ++k) {
        platform.serial.reappear();
        plug();
        line().breakAfter(k, c.how);
        runAndCheck(c.transfer, "broken after " + std::to_string(k) + " of " + std::to_string(total) + " bytes");
        if (::testing::Test::HasFailure()) break;  // one broken byte is enough to read
    }
}

INSTANTIATE_TEST_SUITE_P(Breaks, EveryByteTest,
                         ::testing::Values(EveryByteCase{Transfer::Retrieve, Break::CardFallsSilent},
                                           EveryByteCase{Transfer::Retrieve, Break::PortVanishes},
                                           EveryByteCase{Transfer::Send, Break::CardFallsSilent},
                                           EveryByteCase{Transfer::Send, Break::PortVanishes}),
                         [](const auto& info) {
                             return std::string(info.param.transfer == Transfer::Retrieve ? "Retrieve" : "Send") +
                                    (info.param.how == Break::PortVanishes ? "PortVanishes" : "CardFallsSilent");
                         });

// ---- The line under the program's own refusal ----

// A refusal box is the transfer's outcome, shown while the connection may still be up;
// what the port or the card does while the operator reads it adds no second one.
enum class UnderTheBox { PortVanishes, CardFallsSilent, StrayBytes };

struct RefusalCase {
    const char* name;
    Transfer transfer;
    UnderTheBox what;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

struct RefusalTest : OutcomeTest, ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, AddsNoSecondOutcome) {
    const RefusalCase& c = GetParam();
    if (c.transfer == Transfer::Send) {
        // The dual-input window with a noise level its setup format cannot store: the
        // send check refuses once the card has answered its version.
        p.form.operatorClickMenu(window::MenuItem::CardTypeZ411);
        plug(cardWith([](CardOptions& o) { o.model = CardModel::Z411; }));
        p.form.sld(window::names::PictureNoiseLevel).setMax(11);
        p.form.sld(window::names::PictureNoiseLevel).setValue(11);
    } else {
        // A SID card (it stays at the connection speed) whose image has a wrong version.
        plug(cardWith([](CardOptions& o) {
            o.model = CardModel::Sid;
            o.faults.push_back(Fault{FaultKind::WrongVersion, 24, 1});
        }));
    }
    platform.messageBox.whileShown = [&] {
        switch (c.what) {
            case UnderTheBox::PortVanishes: platform.serial.vanish(); break;
            case UnderTheBox::CardFallsSilent: card().fallSilentNow("under the refusal"); break;
            case UnderTheBox::StrayBytes: platform.serial.deliver(Bytes{0x55, 0x55, 0x55}); break;
        }
        // The operator reads the box for longer than any watchdog waits.
        platform.clock.waitUntil([] { return false; }, Millis{40000});
    };
    const std::string outcome = runAndCheck(c.transfer, c.name);
    EXPECT_TRUE(outcome.starts_with(c.transfer == Transfer::Send ? "Cannot send configuration."
                                                                  : app::text::kIncompatibleImage))
        << outcome;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(RefusalCase{"SendCheckThenPortVanishes", Transfer::Send, UnderTheBox::PortVanishes},
                      RefusalCase{"SendCheckThenCardFallsSilent", Transfer::Send, UnderTheBox::CardFallsSilent},
                      RefusalCase{"SendCheckThenStrayBytes", Transfer::Send, UnderTheBox::StrayBytes},
                      RefusalCase{"RefusedImageThenPortVanishes", Transfer::Retrieve, UnderTheBox::PortVanishes},
                      RefusalCase{"RefusedImageThenStrayBytes", Transfer::Retrieve, UnderTheBox::StrayBytes}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A flash-write result out of turn ----

// A card that reports a flash write before the image went out has written nothing of
// this send: the image still goes, and "sent" means it was acknowledged.
TEST_F(OutcomeTest, AFlashResultBeforeTheImageIsNoProofOfDelivery) {
    plug({}, cardsim::testing::Line::Instant);
    const auto forward = card().output;
    bool injected = false;
    card().output = [&, forward](std::span<const std::uint8_t> bytes) {
        forward(bytes);
        // Right behind the card's version answer (STX, frame type, sequence numbers, 23):
        // a numbered [25, 0] the program has not asked for.
        if (!injected && bytes.size() > 5 && bytes[0] == 0x02 && bytes[1] == 0xC2 && bytes[4] == 23) {
            injected = true;
            const Bytes flashWritten = {25, 0};
            platform.serial.deliver(buildFrame(p.link.state.crcTable,
                                               {CrcMode::Crc16, true, FrameKind::Data, bytes[2],
                                                static_cast<std::uint8_t>(bytes[3] ^ 1), flashWritten}));
        }
    };
    EXPECT_EQ(runAndCheck(Transfer::Send, "flash result before the image"), app::text::kSent);
    ASSERT_TRUE(injected);
    EXPECT_TRUE(card().receivedImage().has_value()) << transcript();
}

}  // namespace
}  // namespace panelsmith::link::testing
