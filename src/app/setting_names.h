#pragma once

// The names the operator knows the settings of a setup image by: the caption of the
// setting's row and the frame that holds it, as the window shows them. A refusal box
// names a setting this way, never by its field name. The formats give one setting the
// same field name, so one name serves every format; on the dual-input card the input
// whose block holds the field goes before the name.

#include <string>
#include <string_view>

#include "app/texts.h"
#include "setup/card_type.h"
#include "setup/image_result.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

/// One setting as the window shows it, read from the window itself: its control's row
/// caption and frame in each card type's layout. A colour button stands for two fields,
/// its colour code and its custom colour; a loss-of-audio condition for three, one per
/// bit; those few are worded apart.
struct SettingName {
    std::string_view field;  ///< its field name in the formats' tables
    std::string caption;     ///< the caption of its row (a check box's own caption)
    std::string frame;       ///< the caption of the frame it stands in, or of its page
    /// The dual-input layout's captions where they differ; empty where they do not.
    std::string dualInputCaption = {};
    std::string dualInputFrame = {};

    std::string_view captionFor(setup::CardType cardType) const {
        return cardType == setup::CardType::DualInput && !dualInputCaption.empty() ? dualInputCaption : caption;
    }
    std::string_view frameFor(setup::CardType cardType) const {
        return cardType == setup::CardType::DualInput && !dualInputFrame.empty() ? dualInputFrame : frame;
    }
};

/// The name of `field`, a field of any format's table that stands for a control; null
/// for any other. The names are read once, from windows laid out for each card type.
const SettingName* findSettingName(std::string_view field);

/// `field` of a format of `cardType` as the window shows it: "caption, frame", after
/// "Input A: " or "Input B: " for a field of an input's block. A field without a name
/// keeps its field name, so that a box still says something.
std::string settingName(std::string_view field, setup::CardType cardType,
                        setup::InputBlock input = setup::InputBlock::Common);

/// The setting a refusal is about, as the window shows it.
std::string settingName(const setup::Refusal& refusal);

/// The refused value and the values that would have done, as the refused slider's value
/// label writes them in the refusal's card type (`tables` serves the frames table, and
/// is built if still empty); a text's length in characters; plain numbers where no
/// label stands beside the value (the format version).
text::RefusalValues refusalValues(const setup::Refusal& refusal, window::LookupTables& tables);

/// The box that refuses to show an image from a card or a file, and the one that refuses
/// to send, each naming the setting and its values as the window shows them.
inline std::string settingCannotBeShown(const setup::Refusal& refusal, window::LookupTables& tables) {
    return text::settingCannotBeShown(settingName(refusal), refusalValues(refusal, tables));
}
inline std::string settingCannotBeSent(const setup::Refusal& refusal, window::LookupTables& tables) {
    return text::settingCannotBeSent(settingName(refusal), refusalValues(refusal, tables));
}

}  // namespace panelsmith::app
