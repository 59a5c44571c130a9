#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "setup/card_type.h"
#include "setup/image_result.h"

namespace panelsmith::app {

class Program;

using setup::ImageResult;

/// Lays the window out for `cardType` when it shows the other card type's layout,
/// keeping the selected page; the dual-input layout has no Audio page and opens on
/// window::kDualInputFirstPage instead.
void showLayoutOf(Program& program, setup::CardType cardType);

/// Shows TransSetup in the window: showImageAs with the current card type and a copy of
/// TransSetup, which the layout switch resizes and control events may rewrite.
setup::Applied CopyTSToGUI(Program& program);

/// Whether the caller has already asked checkImage about the image it shows.
enum class ImageCheck : std::uint8_t { Needed, Done };

/// Shows `image` with the applier of `cardType` and the image's version, whatever card
/// is on the line, laying the window out for `cardType` first when it shows the other
/// layout. A refused image changes no control; the result says why (Applied::refusal).
/// Before a layout switch the image is checked on a window of its own (checkImage),
/// unless the caller has done that already (`check`). TransSetup is the caller's: the
/// layout switch resizes it, so `image` must not be TransSetup itself.
setup::Applied showImageAs(Program& program, setup::CardType cardType, std::span<const std::uint8_t> image,
                           ImageCheck check = ImageCheck::Needed);
/// Whether `image` of `cardType` can be shown: the checks of CopyTSToGUI and of the
/// image's applier, run on a window of its own laid out for `cardType`. Nothing of the
/// program changes. A caller that must lay the window out before it shows the image
/// asks this first, so that a refused image leaves the window exactly as it was.
setup::Applied checkImage(setup::CardType cardType, std::span<const std::uint8_t> image);

/// Builds TransSetup from the window in the version of the current card type. On Ok
/// TransSetup is the new image and ValueClampedAtSend tells whether the build limited
/// a value; on anything else neither has changed.
setup::Built CopyGUIToTS(Program& program);
/// CopyGUIToTS with the builder of `cardType`, whatever card is on the line.
setup::Built buildImageAs(Program& program, setup::CardType cardType);
/// Builds the image again in the version the card takes and checks it: the build, when
/// it may be sent; nothing, the refusal told, when not.
std::optional<setup::Built> ValidateSetupBeforeSend(Program& program);

/// Tells the operator, in one box, which texts a built image holds only as their first
/// characters (`fields`, its Built::shortenedTexts), after a Save or (`sent`) a Send;
/// nothing when it holds every text whole.
void tellShortenedTexts(Program& program, std::span<const std::string_view> fields, bool sent);

}  // namespace panelsmith::app
