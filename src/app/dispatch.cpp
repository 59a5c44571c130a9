/*
 * Moves a setup image between ProgramState.transSetup and the window through the image format
 * chosen by card type and version. Showing first finds the format. When the layout must change, it
 * can check the image on a scratch form so that a refusal leaves the window untouched, then
 * switches the layout and applies the image. Building asks the format for the card type's set
 * version and stores the image and the clamp flag only on success. ValidateSetupBeforeSend and
 * tellShortenedTexts turn results into messages for the operator.
 */
#include "app/dispatch.h"

#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/layout.h"
#include "app/program.h"
#include "app/setting_names.h"
#include "app/texts.h"
#include "formats/image_formats.h"
#include "link/messages.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

namespace {

using setup::CardType;

// The format that shows `image` for `cardType`, or why there is none.
setup::Applied findFormat(CardType cardType, std::span<const std::uint8_t> image, const formats::ImageFormat*& format) {
    // Reset first, so a caller never holds a format from an earlier call when the result is not
    // Ok.
    format = nullptr;
    // The version byte must exist; an image of exactly kVersionElement bytes has none and is
    // TooShort.
    if (image.size() <= setup::kVersionElement) return {ImageResult::TooShort};
    format = formats::formatFor(cardType, image[setup::kVersionElement]);
    if (format == nullptr) return {ImageResult::UnsupportedFormat};
    if (image.size() < format->size()) return {ImageResult::TooShort};
    return {ImageResult::Ok};
}

}  // namespace

void showLayoutOf(Program& program, CardType cardType) {
    window::Form& form = program.form;
    if (window::shownLayoutCardType(form) == cardType) return;
    // Read before ChangeGUIType, so that the same page can be selected again afterwards.
    int page = form.selectedPage();
    ChangeGUIType(program, cardType);
    // The dual-input layout withdraws the Audio page.
    if (cardType == CardType::DualInput && page == window::pages::Audio) page = window::kDualInputFirstPage;
    form.selectPage(page);
}

setup::Applied checkImage(CardType cardType, std::span<const std::uint8_t> image) {
    const formats::ImageFormat* format = nullptr;
    if (setup::Applied found = findFormat(cardType, image, format); found != ImageResult::Ok) return found;
    // The applier checks the whole image against the controls' ranges before it writes
    // any; a window without events, laid out alike, has the same ranges.
    window::Form scratch;
    // The scratch form is built the way the live one is, and the format writes only to it, so the
    // program is unchanged whatever the result.
    scratch.load(window::frameCatalogue());
    scratch.load(window::pageCatalogue());
    window::LookupTables tables;
    window::BuildLookupTables(tables);
    window::ChangeGUIType(scratch, cardType, tables);
    return format->apply(image, scratch);
}

setup::Applied CopyTSToGUI(Program& program) {
    const Bytes shown = program.state.transSetup;
    return showImageAs(program, GetCurrentCardType(program), shown);
}

setup::Applied showImageAs(Program& program, CardType cardType, std::span<const std::uint8_t> image,
                           ImageCheck check) {
    const formats::ImageFormat* format = nullptr;
    // Refuse before the layout switch, so that a refused image leaves the window whole.
    if (setup::Applied found = findFormat(cardType, image, format); found != ImageResult::Ok) return found;
    // When the layout already matches, no check and no switch take place, and the apply alone may
    // refuse.
    if (window::shownLayoutCardType(program.form) != cardType) {
        if (check == ImageCheck::Needed) {
            if (setup::Applied checked = checkImage(cardType, image); checked != ImageResult::Ok) return checked;
        }
        showLayoutOf(program, cardType);
    }
    return format->apply(image, program.form);
}

setup::Built CopyGUIToTS(Program& program) { return buildImageAs(program, GetCurrentCardType(program)); }

setup::Built buildImageAs(Program& program, CardType cardType) {
    const int version = program.state.setupVersionOf(cardType);
    const formats::ImageFormat* format = formats::formatFor(cardType, version);
    // With no format for this card type and version, transSetup and the clamp flag stay as they
    // were.
    if (format == nullptr) return {ImageResult::UnsupportedFormat};
    setup::Built built = format->build(program.form, program.state.transSetup, version);
    if (built.result != ImageResult::Ok) return built;
    // Replaced only after an Ok build, so a failed build keeps the previous image.
    program.state.transSetup = built.image;
    program.state.valueClampedAtSend = built.valueClamped;
    return built;
}

std::optional<setup::Built> ValidateSetupBeforeSend(Program& program) {
    // A SID card on the line with a QRL file stops the send before anything is built.
    if (link::sidCardAnswered(program.link) && program.state.fileIsQrl) {
        program.message(text::kSidCardConnected, platform::MessageIcon::None);
        return std::nullopt;
    }
    // Only a complete image of the version the card takes may go out.
    setup::Built built = CopyGUIToTS(program);
    if (built == ImageResult::Ok) return built;
    // A Refused build names the setting through lookupTables; any other failure gets the general
    // cannot-build text.
    program.message(built.result == ImageResult::Refused
                        ? settingCannotBeSent(built.refusal, program.state.lookupTables)
                        : std::string(text::kCannotBuild),
                    platform::MessageIcon::Exclamation);
    return std::nullopt;
}

void tellShortenedTexts(Program& program, std::span<const std::string_view> fields, bool sent) {
    // An empty list shows no message at all.
    if (fields.empty()) return;
    std::vector<std::string> settings;
    for (std::string_view field : fields)
        settings.push_back(settingName(field, GetCurrentCardType(program)));
    program.message(text::textsShortened(sent, settings), platform::MessageIcon::Information);
}

}  // namespace panelsmith::app
