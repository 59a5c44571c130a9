// Writes the fuzzers' seed corpora from the worked material of the tests: the card's
// side of every golden record's conversation (link_receiver), configuration files of
// each format's factory defaults and a bare image (config_file), and each format's
// factory-default image (image_codecs).
//
// usage: panelsmith_fuzz_seeds OUTPUT-FOLDER GOLDEN-RECORD-FOLDER

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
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

// The link fuzzer's first byte: the link's own dialogue, and what the program does
// meanwhile (bits 3-2).
constexpr std::uint8_t kListen = 0x00;
constexpr std::uint8_t kRetrieve = 0x04;
constexpr std::uint8_t kSend = 0x08;
// The config fuzzer's first byte: the card type a file without a record falls back to.
constexpr std::uint8_t kFallBackSingle = 0x00;
constexpr std::uint8_t kFallBackDual = 0x01;
// A golden record's line of bytes the card sent (the lines after it go on with them),
// and the start of a line with the operator's action.
constexpr std::string_view kCardSent = ">program";
constexpr std::string_view kProgramSent = "program>";
constexpr std::string_view kOperator = "> ";
// The link fuzzer's pieces: a delay in milliseconds (16 bits), a length, the bytes.
constexpr long kLongestDelay = 0xFFFF;
constexpr std::size_t kLongestPiece = 255;

void write(const fs::path& path, std::uint8_t first, const Bytes& rest) {
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(first));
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

// Everything the card sent in one golden record, as the link fuzzer's pieces: each line
// of bytes at its moment, counted from the operator's action or the card's line before.
// An answer to a frame the program wrote at the same moment comes a millisecond later,
// so that it follows the frame in the fuzzer too.
Bytes cardPieces(const fs::path& record) {
    std::ifstream in(record);
    Bytes pieces;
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
            pieces.push_back(static_cast<std::uint8_t>(delay >> 8));
            pieces.push_back(static_cast<std::uint8_t>(delay));
            pieces.push_back(static_cast<std::uint8_t>(length));
            pieces.insert(pieces.end(), line.begin() + static_cast<std::ptrdiff_t>(at),
                          line.begin() + static_cast<std::ptrdiff_t>(at + length));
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
        }
    }
    flush();
    return pieces;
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
        for (const fs::directory_entry& entry : fs::directory_iterator(golden)) {
            const Bytes bytes = cardPieces(entry.path());
            if (bytes.empty()) continue;
            const std::string name = entry.path().stem().string();
            const std::uint8_t action = name.starts_with("retrieve") ? kRetrieve
                                        : name.starts_with("send")   ? kSend
                                                                     : kListen;
            write(output / "link_receiver" / name, action, bytes);
            ++conversations;
        }
        if (conversations == 0) throw std::runtime_error("no card bytes in " + golden.string());

        for (const FormatImage& made : defaultImages()) {
            const std::string name = nameOf(*made.format);
            const auto row = static_cast<std::uint8_t>(made.format - panelsmith::formats::kImageFormats.data());
            write(output / "image_codecs" / name, row, made.image);
            const Bytes file = panelsmith::files::encodeConfigFile(made.format->cardType, made.image);
            write(output / "config_file" / name, kFallBackSingle, file);
            // The same image in a file that names no card type: the fall-back decides.
            Bytes bare = {'Q', 'C', 'F', 0, 0, 1};
            for (std::uint32_t field : {0u, static_cast<std::uint32_t>(made.image.size() + 4), 0u})
                for (int shift = 24; shift >= 0; shift -= 8) bare.push_back(static_cast<std::uint8_t>(field >> shift));
            bare.insert(bare.end(), made.image.begin(), made.image.end());
            const bool dual = made.format->cardType == CardType::DualInput;
            write(output / "config_file" / ("no_record_" + name), dual ? kFallBackDual : kFallBackSingle, bare);
            // A single-input card's format-10 image also stands alone as a bare image.
            if (made.image.size() == panelsmith::setup::formatSize(CardType::SingleInput, 10))
                write(output / "config_file" / ("bare_" + name), kFallBackDual, made.image);
        }
    } catch (const std::exception& error) {
        std::cerr << "panelsmith_fuzz_seeds: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
