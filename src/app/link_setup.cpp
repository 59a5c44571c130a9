#include "app/link_setup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/program.h"
#include "app/setting_names.h"
#include "app/texts.h"
#include "app/unattended.h"
#include "formats/single10/format10.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::app {

namespace {

using platform::MessageIcon;
using setup::CardType;

/// An image of more bytes than this comes from a QRL card.
constexpr std::size_t kLargestNonQrlImage = 89;

// The card's flash-write results.
constexpr std::uint8_t kFlashWritten = 0;
constexpr std::uint8_t kFlashMemoryError = 1;
constexpr std::uint8_t kFlashWriteError = 2;
constexpr std::uint8_t kFlashCloseError = 3;

bool shuttingDown(const Program& program) { return program.svc.events.shuttingDown(); }

}  // namespace

CardType LinkSetup::currentCardType() { return GetCurrentCardType(m_program); }

CardType LinkSetup::layoutCardType() { return window::shownLayoutCardType(m_program.form); }

void LinkSetup::setCurrentCardType(CardType cardType) { SetCurrentCardType(m_program.state, cardType); }

void LinkSetup::restoreLayoutCardType() { SetCurrentCardType(m_program.state, layoutCardType()); }

void LinkSetup::cardIdentified(std::span<const std::uint8_t> modelName) {
    ModelName& name = m_program.state.cardName;
    if (modelName.size() == name.size())
        std::copy(modelName.begin(), modelName.end(), name.begin());
    else
        name.fill(0);
    if (m_program.state.defaultsFollowCard) showDefaultsOfCurrentCard(m_program);
}

bool LinkSetup::prepareSend() {
    // The image is built once the card has said which version it takes. Built now, in
    // the version of the last send, it would replace an image retrieved from a card with
    // old firmware, and the bytes of that card that no control stands for would go back
    // to it as zeros.
    return m_program.form.tabVisible();
}

void LinkSetup::versionAnswered(CardType cardType, int version) {
    m_program.state.setupVersionOf(cardType) = version;
}

std::optional<link::OutgoingImage> LinkSetup::imageToSend() {
    // The flag must come from the build that is sent, not from an earlier one.
    m_program.state.valueClampedAtSend = false;
    m_textsShortenedAtSend.clear();
    std::optional<setup::Built> built = ValidateSetupBeforeSend(m_program);
    if (!built) return std::nullopt;
    m_textsShortenedAtSend = std::move(built->shortenedTexts);
    return link::OutgoingImage{std::move(built->image), built->valueClamped};
}

void LinkSetup::sendFinished(bool oldFirmware, bool valueClamped) {
    if (oldFirmware) {
        m_program.message(std::string(text::kSentOldFirmwareHead) + text::kMakerWebAddress + text::kSentOldFirmwareTail,
                          MessageIcon::Information);
    } else {
        m_program.message(text::kSent, MessageIcon::Information);
    }
    if (shuttingDown(m_program)) return;
    // Told once, for the image that went out.
    tellShortenedTexts(m_program, std::exchange(m_textsShortenedAtSend, {}), true);
    if (shuttingDown(m_program)) return;
    if (GetCurrentCardType(m_program) == CardType::SingleInput && valueClamped) {
        m_program.state.valueClampedAtSend = false;
        m_program.form.sld(window::names::VideoInvalidDuration).setValue(formats::single10::kVideoInvalidLimit);
        m_program.message(text::kVideoInvalidLimited, MessageIcon::Information);
    }
}

void LinkSetup::flashWriteResult(std::uint8_t result) {
    const std::string& name = m_program.state.fileName;
    std::string box;
    switch (result) {
        case kFlashWritten: box = name + text::kTransferredTail; break;
        case kFlashMemoryError: box = text::kHardwareMemoryError; break;
        case kFlashWriteError: box = text::kFlashWriteErrorHead + name + text::kFlashWriteErrorTail; break;
        case kFlashCloseError: box = text::kFlashCloseErrorHead + name + text::kFlashCloseErrorTail; break;
        default: return;
    }
    m_program.message(box, MessageIcon::Exclamation);
}

bool LinkSetup::imageReceived(const link::ReceivedImage& image) {
    ProgramState& state = m_program.state;
    // The window is laid out for the card type first; an image the applier cannot
    // apply leaves the window, and TransSetup, as they were. The image is the program's
    // own from here: control events run while it is shown.
    const bool otherLayout = layoutCardType() != image.cardType;
    Bytes received(image.bytes.begin(), image.bytes.end());
    const setup::Applied applied = showImageAs(m_program, GetCurrentCardType(m_program), received);
    if (applied != setup::ImageResult::Ok) {
        // A value the window cannot show is named; any other refusal is the firmware's.
        refuse(applied.result == setup::ImageResult::Refused
                   ? settingCannotBeShown(applied.refusal, m_program.state.lookupTables)
                   : std::string(text::kIncompatibleImage));
        return false;
    }
    state.transSetup = std::move(received);
    state.fileIsQrl = image.bytes.size() > kLargestNonQrlImage;
    if (otherLayout) UpdateMenuCardTypeCheckboxes(m_program);
    if (image.oldFirmware) {
        m_program.message(std::string(text::kRetrievedOldFirmwareHead) + text::kMakerWebAddress +
                              text::kRetrievedOldFirmwareTail,
                          MessageIcon::Information);
        if (shuttingDown(m_program)) return true;
    }
    if (!m_program.form.tabVisible()) window::EnableGUI(m_program.form, true);
    m_program.message(text::kRetrieved, MessageIcon::Information);
    return true;
}

void LinkSetup::imageRefused() { refuse(text::kIncompatibleImage); }

void LinkSetup::refuse(const std::string& why) {
    m_program.state.buildNewestVersions();
    restoreLayoutCardType();
    CopyGUIToTS(m_program);
    m_program.message(why, MessageIcon::Exclamation);
}

}  // namespace panelsmith::app
