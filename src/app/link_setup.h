#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/setup_side.h"

namespace panelsmith::app {

class Program;

/// The setup the link carries: the window's setup (TransSetup and the controls), the
/// card's model name (CardName) and the setup versions to build in. Turns the
/// transfers' outcomes into what the window shows and the operator reads.
class LinkSetup final : public link::SetupSide {
public:
    /// Keeps `program`, which the link's calls reach; it may be built after this object.
    explicit LinkSetup(Program& program) : m_program(program) {}

    /// GetCurrentCardType.
    setup::CardType currentCardType() override;
    /// The card type of the layout shown: dual-input when the input selector shows.
    setup::CardType layoutCardType() override;
    /// SetCurrentCardType.
    void setCurrentCardType(setup::CardType cardType) override;
    void restoreLayoutCardType() override;
    /// Copies the model name into CardName (clears it when empty); while the factory
    /// defaults of the card's own type are to be sent, lays them out for that type.
    void cardIdentified(std::span<const std::uint8_t> modelName) override;

    /// Builds TransSetup from the window (CopyGUIToTS); false while no pages are shown.
    bool prepareSend() override;
    /// Sets the setup version of `cardType` that the next build uses.
    void versionAnswered(setup::CardType cardType, int version) override;
    /// ValidateSetupBeforeSend, then TransSetup and whether its build limited a value.
    std::optional<link::OutgoingImage> imageToSend() override;
    /// "sent" (or the old-firmware text) and, for a single-input card whose image had
    /// the video invalid duration limited, the limited value shown and explained.
    void sendFinished(bool oldFirmware, bool valueClamped) override;
    /// The flash-write result's box, naming the file.
    void flashWriteResult(std::uint8_t result) override;

    /// Shows the image in the window (laying it out for the image's card type first);
    /// on success marks the file a QRL one, follows the card type in the menu and says
    /// "retrieved" (after the old-firmware text when it applies). A refused image leaves
    /// TransSetup as it was and is reported as imageRefused does, with the setting named
    /// when the image holds a value the window cannot show.
    bool imageReceived(const link::ReceivedImage& image) override;
    /// refuseImage: the setup versions back to the newest, CardName to the layout's card
    /// type, TransSetup built again from the window, and the incompatible-image box.
    void imageRefused() override;

private:
    /// What imageRefused does, telling the operator `why`.
    void refuse(const std::string& why);

    Program& m_program;
    /// The texts the image being sent holds only in part, from its build to the end of
    /// the send.
    std::vector<std::string_view> m_textsShortenedAtSend;
};

}  // namespace panelsmith::app
