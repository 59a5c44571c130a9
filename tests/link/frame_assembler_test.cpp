// The byte-at-a-time assembler: frames, SYNs and strays out of a byte stream, staying
// in step after bad input.
#include <gtest/gtest.h>

#include <string>

#include "link/framer.h"

namespace panelsmith::link {
namespace {

/// Feeds `bytes` and writes what came out as text: F(hex bytes) S(yn) X(stray) O(verflow).
std::string trace(FrameAssembler& assembler, const Bytes& bytes) {
    std::string out;
    char hex[4];
    for (std::uint8_t byte : bytes) {
        const auto result = assembler.feed(byte);
        switch (result.event) {
            case FrameAssembler::Event::Frame:
                out += "F(";
                for (std::size_t i = 0; i < result.frame.size(); ++i) {
                    std::snprintf(hex, sizeof hex, "%s%02X", i ? " " : "", result.frame[i]);
                    out += hex;
                }
                out += ")";
                break;
            case FrameAssembler::Event::Syn: out += "S"; break;
            case FrameAssembler::Event::Stray: out += "X"; break;
            case FrameAssembler::Event::Overflow: out += "O"; break;
            case FrameAssembler::Event::None: break;
        }
    }
    return out;
}

TEST(FrameAssemblerTest, TurnsByteStreamsIntoEvents) {
    struct Row {
        const char* name;
        Bytes input;
        std::string events;
        FrameAssembler::State after;
    };
    using S = FrameAssembler::State;
    const Row rows[] = {
        {"one frame", {0x02, 0xC4, 0x01, 0x03}, "F(C4 01)", S::Idle},
        {"two frames in one burst", {0x02, 0xC4, 0x01, 0x03, 0x02, 0xC4, 0x05, 0x03}, "F(C4 01)F(C4 05)", S::Idle},
        {"escapes are kept for the frame handler", {0x02, 0xC4, 0x10, 0xA2, 0x03}, "F(C4 10 A2)", S::Idle},
        {"STX inside a frame starts it again", {0x02, 0xC4, 0x01, 0x02, 0xC6, 0x03}, "F(C6)", S::Idle},
        {"raw 06 is dropped inside and outside", {0x06, 0x02, 0xC4, 0x06, 0x01, 0x03, 0x06}, "F(C4 01)", S::Idle},
        {"SYN inside a frame keeps the frame", {0x02, 0xC4, 0x16, 0x01, 0x03}, "SF(C4 01)", S::Idle},
        {"SYN outside", {0x16, 0x16}, "SS", S::Idle},
        {"ETX outside a frame is ignored", {0x02, 0xC4, 0x01, 0x03, 0x03, 0x03}, "F(C4 01)", S::Idle},
        {"bytes outside frames are strays", {0x41, 0x02, 0xC4, 0x03, 0x42}, "XF(C4)X", S::Idle},
        {"empty frame", {0x02, 0x03}, "F()", S::Idle},
        {"unfinished frame", {0x02, 0xC4, 0x01}, "", S::Collecting},
    };
    for (const Row& row : rows) {
        FrameAssembler assembler;
        EXPECT_EQ(trace(assembler, row.input), row.events) << row.name;
        EXPECT_EQ(assembler.state(), row.after) << row.name;
    }
}

TEST(FrameAssemblerTest, DropsAnOverlongFrameAndResyncsAtTheNextStx) {
    FrameAssembler assembler;
    Bytes input = {0x02};
    input.insert(input.end(), kMaxRawFrame, 0x41);
    EXPECT_EQ(trace(assembler, input), "");
    EXPECT_EQ(assembler.state(), FrameAssembler::State::Collecting);
    // One byte more is one too many: the run is dropped, and so is everything up to the
    // next STX (no strays are counted for it).
    EXPECT_EQ(trace(assembler, {0x41}), "O");
    EXPECT_EQ(trace(assembler, {0x41, 0x42, 0x16}), "S");
    EXPECT_EQ(assembler.state(), FrameAssembler::State::Discarding);
    EXPECT_EQ(trace(assembler, {0x02, 0xC4, 0x07, 0x03}), "F(C4 07)");
    EXPECT_EQ(assembler.counters().overflows, 1u);

    // An ETX ends the dropped run too; bytes after it are strays again.
    EXPECT_EQ(trace(assembler, input), "");
    EXPECT_EQ(trace(assembler, {0x41, 0x41, 0x03, 0x41}), "OX");
}

TEST(FrameAssemblerTest, ResetDropsAHalfFrame) {
    FrameAssembler assembler;
    trace(assembler, {0x02, 0xC4, 0x01});
    assembler.reset();
    EXPECT_EQ(trace(assembler, {0x05, 0x03}), "X");
}

}  // namespace
}  // namespace panelsmith::link
