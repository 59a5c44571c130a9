#include "app/dispatch.h"

#include <cstddef>

#include "app/card_type.h"
#include "app/program.h"
#include "setup/single11/format11.h"
#include "window/layout.h"

namespace panelsmith::app {

namespace {

constexpr int kSingleInputCard = 1;
constexpr int kDualInputCard = 2;
constexpr int kFormat10 = 10;
constexpr std::size_t kVersionElement = 1;
constexpr int kAudioPage = 0;
constexpr int kDualInputFirstPage = 1;

// The last message from the card: element 3 its type, element 4 its first data byte.
constexpr std::size_t kRxTypeElement = 3;
constexpr std::size_t kRxFirstDataElement = 4;
constexpr std::uint8_t kSetupVersionAnswer = 23;
constexpr const char* kSidCardConnected = "QRL configuration Loaded, SID card connected";
constexpr const char* kCannotBuild =
    "Cannot send configuration.  This card's setup format is not supported by this version of QRL Panelsmith.";

/// One image format: how many elements its applier reads, and its applier and builder
/// (none yet where the format is still to come).
struct Codec {
    const char* name;
    std::size_t minimumSize;
    ImageResult (*apply)(Program&);
    ImageResult (*build)(Program&);
};

constexpr Codec kSingleInputFormat10{"single-input format 10", 191, nullptr, nullptr};
constexpr Codec kSingleInputFormat11{"single-input format 11", setup::single11::kImageSize,
                                     &setup::single11::CopyTSToGUIFormat11, &setup::single11::CopyGUIToTSFormat11};
constexpr Codec kDualInput{"dual-input", 347, nullptr, nullptr};

// Card type 1 takes format 10 for version 10 and format 11 for anything else.
const Codec& codecFor(int cardType, int version) {
    if (cardType == kDualInputCard) return kDualInput;
    return version == kFormat10 ? kSingleInputFormat10 : kSingleInputFormat11;
}

}  // namespace

void showLayoutOf(Program& program, int cardType) {
    window::Form& form = program.form;
    if (window::shownLayoutCardType(form) == cardType) return;
    int page = form.selectedPage();
    window::ChangeGUIType(program, cardType);
    // The dual-input layout withdraws the Audio page.
    if (cardType == kDualInputCard && page == kAudioPage) page = kDualInputFirstPage;
    form.selectPage(page);
}

ImageResult CopyTSToGUI(Program& program) {
    const int cardType = GetCurrentCardType(program);
    const Bytes& image = program.state.transSetup;
    if (cardType == kSingleInputCard && image.size() <= kVersionElement) return ImageResult::TooShort;
    const Codec& codec = codecFor(cardType, cardType == kSingleInputCard ? image[kVersionElement] : 0);
    // Refuse before the layout switch, so that a refused image leaves the window whole.
    if (codec.apply == nullptr) return ImageResult::UnsupportedFormat;
    if (image.size() < codec.minimumSize) return ImageResult::TooShort;

    showLayoutOf(program, cardType);
    return codec.apply(program);
}

ImageResult CopyGUIToTS(Program& program) {
    const int cardType = GetCurrentCardType(program);
    const Codec& codec = codecFor(cardType, program.state.setupVersionZ410);
    if (codec.build == nullptr) return ImageResult::UnsupportedFormat;
    return codec.build(program);
}

bool ValidateSetupBeforeSend(Program& program) {
    const Bytes& rx = program.link.rxMessage;
    const bool versionAnswer = rx.size() > kRxFirstDataElement && rx[kRxTypeElement] == kSetupVersionAnswer;
    if (versionAnswer && rx[kRxFirstDataElement] == 0 && program.state.fileIsQrl) {
        program.message(kSidCardConnected, platform::MessageIcon::None);
        return false;
    }
    // Only a complete image of the version the card takes may go out.
    if (CopyGUIToTS(program) == ImageResult::Ok) return true;
    program.message(kCannotBuild, platform::MessageIcon::Exclamation);
    return false;
}

}  // namespace panelsmith::app
