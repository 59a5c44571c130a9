#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "setup/card_type.h"

namespace panelsmith::link {

/// An image the card sent that the link accepted: it came in a checked frame and has
/// the size of its version. `bytes` stays valid during the call only.
struct ReceivedImage {
    std::span<const std::uint8_t> bytes;
    /// The current card type the size was checked against.
    setup::CardType cardType;
    /// Its version is older than the newest the program builds.
    bool oldFirmware;
};

/// The image a send delivers, built in the version the card takes.
struct OutgoingImage {
    std::vector<std::uint8_t> bytes;
    /// The build limited a value to what the version can hold.
    bool valueClamped = false;
};

/// The setup the link carries, implemented by the program: the window's setup and the
/// model name of the card. The link decides on the protocol (what arrived intact, which
/// version the card takes) and reports the outcomes here; what they mean for the window
/// is decided on this side. Calls may show message boxes, during which events run.
class SetupSide {
public:
    virtual ~SetupSide() = default;

    /// The card type of the card talked to: the one its model name names, else the
    /// stored card type (the model name is then made to match it).
    virtual setup::CardType currentCardType() = 0;
    /// The card type the window is laid out for.
    virtual setup::CardType layoutCardType() = 0;
    /// Makes the model name that of `cardType` (None clears it; other values do nothing).
    virtual void setCurrentCardType(setup::CardType cardType) = 0;
    /// Makes the model name that of the card type the window is laid out for.
    virtual void restoreLayoutCardType() = 0;
    /// The card identified itself: `modelName` holds its ten-byte model name, or is
    /// empty when its identity was too short to hold one (the name is then cleared).
    virtual void cardIdentified(std::span<const std::uint8_t> modelName) = 0;

    /// A send begins; the image is built later, in the version the card answers. False
    /// when no setup is loaded (there is nothing to send).
    virtual bool prepareSend() = 0;
    /// The card takes setup version `version` (already limited to the newest the
    /// program builds) for `cardType`: the image to send is built in it.
    virtual void versionAnswered(setup::CardType cardType, int version) = 0;
    /// The image to send, built in the version the card takes. Nullopt when it may not
    /// be sent; the operator has then been told why.
    virtual std::optional<OutgoingImage> imageToSend() = 0;
    /// The image was delivered (the connection is closed): the operator is told, with
    /// what `oldFirmware` and `valueClamped` call for.
    virtual void sendFinished(bool oldFirmware, bool valueClamped) = 0;
    /// The card's result of writing the image to its flash (0 done, 1 to 3 errors, any
    /// other value: nothing to report); the connection is closed.
    virtual void flashWriteResult(std::uint8_t result) = 0;

    /// The card's image, accepted by the link (the connection is closed): shows it and
    /// tells the operator. False when it could not be shown; the operator has been told
    /// and the window is as it was.
    virtual bool imageReceived(const ReceivedImage& image) = 0;
    /// The card's image came in an unchecked frame or with the wrong size: the operator
    /// is told and the setup to send is built again from the window.
    virtual void imageRefused() = 0;
};

}  // namespace panelsmith::link
