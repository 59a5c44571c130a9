// Writes the fuzzers' seed corpora from the worked material of the tests: the card's
// side of every golden record's conversation, again with the setup side refusing and
// (a send) with a card of the other type, and a few with the card's first frame cut
// by the opening of the port (link_receiver), configuration files of
// each format's factory defaults and a bare image (config_file), and each format's
// factory-default image (image_codecs).
//
// usage: panelsmith_fuzz_seeds OUTPUT-FOLDER GOLDEN-RECORD-FOLDER

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "fakes/program_fixture.h"
#include "files/config_file.h"
#include "formats/image_formats.h"
#include "window/defaults.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace {

using panelsmith::setup::CardType;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The link fuzzer's first byte: the link's own dialogue, what the program does
// meanwhile (bits 3-2), the window's card type and the card's.
constexpr std::uint8_t kListen = 0x00;
constexpr std::uint8_t kRetrieve = 0x04;
constexpr std::uint8_t kSend = 0x08;
constexpr std::uint8_t kDualLayout = 0x10;
constexpr std::uint8_t kOtherCard = 0x20;
// ...and what the setup side does: withholds the image to send (bit 6), or cannot show
// the card's image (bit 7).
constexpr std::uint8_t kImageWithheld = 0x40;
constexpr std::uint8_t kImageNotShown = 0x80;
// The link fuzzer's second byte: the piece the port vanishes in place of (bits 6-0),
// closed by the system as the platform does (bit 7); 0 for a port that stays.
constexpr std::uint8_t kPortStays = 0x00;
constexpr std::uint8_t kSystemCloses = 0x80;
constexpr std::size_t kLastVanishPiece = 0x7F;
// The conversations whose first frame is also written cut by the port's opening, at
// every byte after its first.
constexpr std::array<std::string_view, 2> kCutAtOpen = {"retrieve_default_image", "send_clean"};
constexpr std::uint8_t kEtx = 0x03;
// The config fuzzer's first byte: the card type a file without a record falls back to.
constexpr std::uint8_t kFallBackSingle = 0x00;
constexpr std::uint8_t kFallBackDual = 0x01;
// A golden record's line of bytes the card sent (the lines after it go on with them),
// and the start of a line with the operator's action.
constexpr std::string_view kCardSent = ">program";
constexpr std::string_view kProgramSent = "program>";
constexpr std::string_view kOperator = "> ";
constexpr std::string_view kPortVanishes = "port vanishes";
// The link fuzzer's pieces: a delay in milliseconds (16 bits), a length, the bytes.
constexpr long kLongestDelay = 0xFFFF;
constexpr std::size_t kLongestPiece = 255;
constexpr std::size_t kPieceHeader = 3;

void write(const fs::path& path, std::initializer_list<std::uint8_t> setUp, const Bytes& rest) {
    std::ofstream out(path, std::ios::binary);
    for (std::uint8_t byte : setUp) out.put(static_cast<char>(byte));
    out.write(reinterpret_cast<const char*>(rest.data()), static_cast<std::streamsize>(rest.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Appends the hex bytes of `text` to `out`; false when a word is not a byte in hex.
bool appendHex(std::string_view text, Bytes& out) {
    std::istringstream words{std::string(text)};
    std::string word;
    Bytes bytes;
    while (words >> word) {
        if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
            !std::isxdigit(static_cast<unsigned char>(word[1])))
            return false;
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

struct Conversation {
    /// The link fuzzer's pieces.
    Bytes pieces;
    /// The piece (counted from 1) that stands for the moment the port vanished; 0: never.
    std::size_t vanishAt = 0;
};

// Appends one piece: its delay, its length and its bytes.
void appendPiece(Bytes& pieces, long delay, std::span<const std::uint8_t> bytes) {
    pieces.push_back(static_cast<std::uint8_t>(delay >> 8));
    pieces.push_back(static_cast<std::uint8_t>(delay));
    pieces.push_back(static_cast<std::uint8_t>(bytes.size()));
    pieces.insert(pieces.end(), bytes.begin(), bytes.end());
}

// Everything the card sent in one golden record, as the link fuzzer's pieces: each line
// of bytes at its moment, counted from the operator's action or the card's line before,
// and an empty piece at the moment the port vanished. An answer to a frame the program
// wrote at the same moment comes a millisecond later, so that it follows the frame in
// the fuzzer too.
Conversation cardPieces(const fs::path& record) {
    std::ifstream in(record);
    Conversation conversation;
    Bytes& pieces = conversation.pieces;
    std::size_t count = 0;
    Bytes line;  // the bytes of the card's line being read
    long lineAt = 0;
    long since = 0;
    long programWroteAt = -1;
    long stepAt = 0;  // the moment of the operator's last step
    const auto flush = [&] {
        if (line.empty()) return;
        long delay = std::min(lineAt - since + (programWroteAt == lineAt ? 1 : 0), kLongestDelay);
        for (std::size_t at = 0; at < line.size(); at += kLongestPiece) {
            const std::size_t length = std::min(kLongestPiece, line.size() - at);
            appendPiece(pieces, delay, std::span(line).subspan(at, length));
            ++count;
            delay = 0;
        }
        since = lineAt;
        line.clear();
    };
    bool inCardLine = false;
    for (std::string text; std::getline(in, text);) {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        // A timed line starts with its moment ("+1020": milliseconds after the operator's
        // step above it; a step's own, after the step before) and two spaces; a line going
        // on with bytes holds them one space apart.
        const std::size_t word = text.find(' ', first);
        const bool timed = word != std::string::npos && word > first + 1 && text[first] == '+' &&
                           text.compare(word, 2, "  ") == 0 &&
                           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first + 1),
                                       text.begin() + static_cast<std::ptrdiff_t>(word),
                                       [](unsigned char c) { return std::isdigit(c); });
        if (!timed) {
            // A line that goes on with the bytes of the line before.
            if (inCardLine) inCardLine = appendHex(std::string_view(text).substr(first), line);
            continue;
        }
        flush();
        std::size_t end = 0;
        const long after = std::stol(text.substr(first + 1), &end);
        const std::string_view rest = std::string_view(text).substr(text.find_first_not_of(' ', first + 1 + end));
        if (rest.starts_with(kOperator)) stepAt += after;
        const long at = rest.starts_with(kOperator) ? stepAt : stepAt + after;
        inCardLine = rest.starts_with(kCardSent);
        if (inCardLine) {
            lineAt = at;
            inCardLine = appendHex(rest.substr(kCardSent.size()), line);
        } else if (rest.starts_with(kOperator)) {
            since = at;
        } else if (rest.starts_with(kProgramSent)) {
            programWroteAt = at;
        } else if (rest.starts_with(kPortVanishes) && conversation.vanishAt == 0) {
            appendPiece(pieces, std::min(at - since, kLongestDelay), {});
            since = at;
            conversation.vanishAt = ++count;
        }
    }
    flush();
    if (conversation.vanishAt > kLastVanishPiece) conversation.vanishAt = 0;
    return conversation;
}

// The conversation with the card's first frame cut by the opening of the port: its
// bytes from `cut` on arrive a millisecond after the start, before the card's own
// pieces. Empty when the first piece holds no whole frame longer than `cut`.
Bytes cutAtOpen(const Bytes& pieces, std::size_t cut) {
    if (pieces.size() < kPieceHeader) return {};
    const std::span<const std::uint8_t> first = std::span(pieces).subspan(kPieceHeader, pieces[2]);
    const auto etx = std::find(first.begin(), first.end(), kEtx);
    if (etx == first.end()) return {};
    const auto frameLength = static_cast<std::size_t>(etx - first.begin()) + 1;
    if (cut >= frameLength) return {};
    Bytes out;
    appendPiece(out, 1, first.subspan(cut, frameLength - cut));
    out.insert(out.end(), pieces.begin(), pieces.end());
    return out;
}

struct FormatImage {
    const panelsmith::formats::ImageFormat* format;
    Bytes image;
};

// Each format's factory-default image: the card type's defaults shown in its window and
// built in the format's version.
std::vector<FormatImage> defaultImages() {
    using namespace panelsmith;
    std::vector<FormatImage> images;
    for (const formats::ImageFormat& format : formats::kImageFormats) {
        fakes::ProgramFixture fixture;
        app::Program& program = fixture.p();
        if (fixture.showDefaults(format.cardType) != setup::ImageResult::Ok) throw std::runtime_error("defaults refused");
        const setup::Built built = format.build(program.form, program.state.transSetup, format.version);
        if (built.result != setup::ImageResult::Ok) throw std::runtime_error("defaults not built");
        images.push_back({&format, built.image});
    }
    return images;
}

std::string nameOf(const panelsmith::formats::ImageFormat& format) {
    return std::string(format.cardType == CardType::DualInput ? "dual" : "single") + "_version_" +
           std::to_string(format.version);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: panelsmith_fuzz_seeds OUTPUT-FOLDER GOLDEN-RECORD-FOLDER\n";
        return 2;
    }
    const fs::path output = argv[1];
    const fs::path golden = argv[2];
    try {
        for (const char* target : {"link_receiver", "config_file", "image_codecs"}) {
            fs::remove_all(output / target);
            fs::create_directories(output / target);
        }

        int conversations = 0;
        int cutConversations = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(golden)) {
            const Conversation conversation = cardPieces(entry.path());
            if (conversation.pieces.empty()) continue;
            const std::string name = entry.path().stem().string();
            const auto contains = [&](std::string_view word) { return name.find(word) != std::string::npos; };
            // "dual_..." runs on the dual-input layout; "..._z411_card..." talks to a
            // dual-input card, "..._z410_card..." to a single-input one.
            const bool dualLayout = name.starts_with("dual_");
            const bool otherCard = dualLayout ? contains("z410_card") : contains("z411_card");
            const std::uint8_t setUp = (contains("retrieve") ? kRetrieve : contains("send") ? kSend : kListen) |
                                       (dualLayout ? kDualLayout : 0) | (otherCard ? kOtherCard : 0);
            const std::uint8_t vanishing =
                conversation.vanishAt == 0 ? kPortStays
                                           : static_cast<std::uint8_t>(conversation.vanishAt | kSystemCloses);
            write(output / "link_receiver" / name, {setUp, vanishing}, conversation.pieces);
            ++conversations;
            // The same conversation where the setup side says no, and a send to a card
            // of the other type (with a refused version: the mismatch box after it).
            if (contains("retrieve"))
                write(output / "link_receiver" / (name + "_image_not_shown"),
                      {static_cast<std::uint8_t>(setUp | kImageNotShown), vanishing}, conversation.pieces);
            if (contains("send")) {
                write(output / "link_receiver" / (name + "_image_withheld"),
                      {static_cast<std::uint8_t>(setUp | kImageWithheld), vanishing}, conversation.pieces);
                write(output / "link_receiver" / (name + "_card_of_the_other_type"),
                      {static_cast<std::uint8_t>(setUp ^ kOtherCard), vanishing}, conversation.pieces);
            }
            if (std::find(kCutAtOpen.begin(), kCutAtOpen.end(), name) == kCutAtOpen.end()) continue;
            for (std::size_t cut = 1;; ++cut) {
                const Bytes cutShort = cutAtOpen(conversation.pieces, cut);
                if (cutShort.empty()) break;
                write(output / "link_receiver" / (name + "_cut_at_open_" + std::to_string(cut)), {setUp, kPortStays},
                      cutShort);
                ++cutConversations;
            }
        }
        if (conversations == 0) throw std::runtime_error("no card bytes in " + golden.string());
        if (cutConversations == 0) throw std::runtime_error("no conversation to cut at the open");

        for (const FormatImage& made : defaultImages()) {
            const std::string name = nameOf(*made.format);
            const auto row = static_cast<std::uint8_t>(made.format - panelsmith::formats::kImageFormats.data());
            write(output / "image_codecs" / name, {row}, made.image);
            const Bytes file = panelsmith::files::encodeConfigFile(made.format->cardType, made.image);
            write(output / "config_file" / name, {kFallBackSingle}, file);
            // The same image in a file that names no card type: the fall-back decides.
            Bytes bare = {'Q', 'C', 'F', 0, 0, 1};
            for (std::uint32_t field : {0u, static_cast<std::uint32_t>(made.image.size() + 4), 0u})
                for (int shift = 24; shift >= 0; shift -= 8) bare.push_back(static_cast<std::uint8_t>(field >> shift));
            bare.insert(bare.end(), made.image.begin(), made.image.end());
            const bool dual = made.format->cardType == CardType::DualInput;
            write(output / "config_file" / ("no_record_" + name), {dual ? kFallBackDual : kFallBackSingle}, bare);
            // A single-input card's format-10 image also stands alone as a bare image.
            if (made.image.size() == panelsmith::setup::formatSize(CardType::SingleInput, 10))
                write(output / "config_file" / ("bare_" + name), {kFallBackDual}, made.image);
        }
    } catch (const std::exception& error) {
        std::cerr << "panelsmith_fuzz_seeds: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
