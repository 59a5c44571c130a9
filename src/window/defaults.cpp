/*
 * Builds the two factory-default configuration images at compile time and hands them out as
 * read-only spans. ImageWriter fills a fixed-size array front to back, and the single-input image
 * then has its texts packed into bit positions by setup::CopyStringToTS. The dual-input image
 * instead stores each text as a plain 16-byte field. Both tables are constexpr, so an overrun in
 * at() or the throw in done() stops compilation rather than failing at run time. defaultImage
 * picks the table for a card type.
 */
#include "window/defaults.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "setup/bits.h"
#include "setup/image_shapes.h"

namespace panelsmith::window {

namespace {

// The table sizes come from the layout, so if the layout grows or shrinks, done() stops accepting
// the byte lists below until they match.
constexpr std::size_t kSingleInputImageSize = setup::layoutSize(setup::CardType::SingleInput);
constexpr std::size_t kDualInputImageSize = setup::layoutSize(setup::CardType::DualInput);

// The single-input card's default texts.
constexpr std::string_view kFault1Message = "VIDEO ERROR";
constexpr std::string_view kFault2Message = "AUDIO ERROR";
constexpr std::string_view kCardId = "Z410QRL";
constexpr std::string_view kDefaultSidMessage = "VIDEO SOURCE";

// Fills an image front to back; a text takes its field's width, zero-padded.
template <std::size_t N>
struct ImageWriter {
    // Value-initialised, so every byte starts at zero.
    std::array<std::uint8_t, N> image{};
    // The index of the next byte to write; it equals N once the image is full.
    std::size_t at = 0;

    // Each value is narrowed to a byte, so anything above 255 would wrap modulo 256.
    constexpr void bytes(std::initializer_list<int> values) {
        for (int value : values) image.at(at++) = static_cast<std::uint8_t>(value);
    }
    // Writes exactly `width` bytes. A longer text is cut at `width` with no terminator, and a
    // shorter one is zero-padded: "VIDEO ERROR" (11 characters) in a 16-byte field is followed by
    // 5 zeros.
    constexpr void text(std::string_view characters, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            image.at(at++) = i < characters.size() ? static_cast<std::uint8_t>(characters[i]) : 0;
    }
    // An empty text pads its whole width, giving `count` zero bytes.
    constexpr void zeros(std::size_t count) { text({}, count); }
    constexpr std::array<std::uint8_t, N> done() const {
        // This rejects a short fill, and at() rejects an overfill, so each byte list must total
        // exactly N: here 80 + 1 + 26 + 3 + 25 + 8 = 143.
        if (at != N) throw "image not filled to its end";
        return image;
    }
};

// Format 11. The text fields are packed into the bits the table leaves clear:
// 81.7 and 94.6 the fault messages, 109.6 the card ID, 122.5 the default SID message.
constexpr std::array<std::uint8_t, kSingleInputImageSize> kSingleInput = [] {
    ImageWriter<kSingleInputImageSize> w;
    w.bytes({24, 11, 0, 99, 64, 64, 64, 64, 84, 2, 10, 13, 1, 144, 97, 13});          // 0-15
    w.bytes({16, 1, 16, 0, 140, 81, 24, 11, 128, 145, 250, 128, 0, 57, 71, 41});      // 16-31
    w.bytes({107, 114, 0, 96, 0, 95, 223, 128, 96, 0, 0, 0, 96, 0, 95, 223});         // 32-47
    w.bytes({128, 96, 0, 0, 32, 129, 2, 2, 8, 0, 96, 0, 0, 3, 0, 128});               // 48-63
    w.bytes({0, 0, 128, 0, 0, 120, 120, 1, 128, 1, 32, 157, 2, 96, 19, 29});          // 64-79
    w.bytes({89});                                                                    // 80
    // These zeroed bytes reserve room for the packed texts, which the calls below write after
    // done() has checked the length.
    w.zeros(26);                                                                      // 81-106: texts
    w.bytes({8, 0, 0});                                                               // 107-109
    w.zeros(25);                                                                      // 110-134: texts
    w.bytes({16, 148, 42, 0, 9, 0, 0, 0});                                            // 135-142
    // done() returns a copy, and the texts are packed into that copy, not into the writer's array.
    auto image = w.done();
    // The same field width is passed for all four texts.
    constexpr int kTextBits = setup::kTextFieldBits;
    setup::CopyStringToTS(image, kFault1Message, 80, 7, kTextBits);
    setup::CopyStringToTS(image, kFault2Message, 93, 6, kTextBits);
    setup::CopyStringToTS(image, kCardId, 108, 6, kTextBits);
    setup::CopyStringToTS(image, kDefaultSidMessage, 121, 5, kTextBits);
    return image;
}();

// Version 3; texts are 16 bytes, zero-padded. Both inputs carry complete blocks.
constexpr std::array<std::uint8_t, kDualInputImageSize> kDualInput = [] {
    // Every text field in this image is 16 bytes wide. The byte lists total 348: 56 + 32 + 58 + 64
    // + 99 + 32 + 7.
    constexpr std::size_t kText = 16;
    ImageWriter<kDualInputImageSize> w;
    w.bytes({24, 3, 1, 14, 10, 2, 8, 4, 10, 1, 0, 16, 10, 0, 1, 0});                  // 0-15
    w.bytes({33, 17, 1, 17, 33, 0, 5, 0, 23, 14, 10, 2, 8, 4, 10, 1});                // 16-31
    w.bytes({0, 16, 10, 0, 1, 0, 33, 17, 1, 17, 33, 0, 5, 0, 23, 12});                // 32-47
    w.bytes({12, 12, 12, 1, 1, 1, 1, 0});                                             // 48-55
    w.text("VIDEO SOURCE A", kText);                                                  // 56-71
    w.text("VIDEO SOURCE B", kText);                                                  // 72-87
    w.bytes({0, 0, 68, 68, 21, 21, 15, 0, 0, 4, 4, 4, 4, 15, 15, 16});                // 88-103
    w.bytes({16, 16, 16, 17, 0, 0, 1, 0, 0, 6, 17, 0, 0, 1, 0, 0});                   // 104-119
    w.bytes({6, 0, 1, 1, 0, 0, 128, 0, 0, 0, 0, 15, 0, 0, 128, 0});                   // 120-135
    w.bytes({0, 0, 0, 15, 0, 0, 30, 30, 30, 30});                                     // 136-145
    w.text("VIDEO ERROR", kText);                                                     // 146-161
    w.text("AUDIO ERROR", kText);                                                     // 162-177
    w.text("VIDEO ERROR", kText);                                                     // 178-193
    w.text("AUDIO ERROR", kText);                                                     // 194-209
    w.bytes({64, 64, 0, 0, 3, 3, 0, 255, 96, 255, 96, 20, 20, 90, 90, 20});           // 210-225
    w.bytes({20, 20, 20, 20, 20, 30, 30, 0, 90, 0, 90, 36, 36, 41, 41, 21});          // 226-241
    w.bytes({21, 172, 128, 172, 128, 172, 128, 172, 128, 0, 192, 0, 191, 191, 0, 192});  // 242-257
    w.bytes({0, 0, 0, 192, 0, 191, 191, 0, 192, 0, 0, 0, 192, 0, 191, 191});          // 258-273
    w.bytes({0, 192, 0, 0, 0, 192, 0, 191, 191, 0, 192, 0, 0, 12, 12, 32});           // 274-289
    w.bytes({64, 32, 64, 32, 64, 32, 64, 32, 64, 32, 64, 0, 1, 1, 0, 0});             // 290-305
    w.bytes({0, 2, 1});                                                               // 306-308
    w.text("Z411QRL-PX (A)", kText);                                                  // 309-324
    w.text("Z411QRL-PX (B)", kText);                                                  // 325-340
    w.bytes({0, 0, 255, 255, 255, 255, 0});                                           // 341-347
    // No texts are packed afterwards, so the filled writer's array is the finished image.
    return w.done();
}();

}  // namespace

// The spans view static constexpr arrays, so they stay valid for the whole run.
std::span<const std::uint8_t> singleInputDefaults() { return kSingleInput; }
std::span<const std::uint8_t> dualInputDefaults() { return kDualInput; }

std::span<const std::uint8_t> defaultImage(setup::CardType cardType) {
    switch (cardType) {
        case setup::CardType::SingleInput: return kSingleInput;
        case setup::CardType::DualInput: return kDualInput;
        // An empty span, for example for CardType::None, lets callers tell that no default image
        // exists.
        default: return {};
    }
}

}  // namespace panelsmith::window
