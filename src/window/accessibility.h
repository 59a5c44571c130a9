#pragma once

#include <span>
#include <string>
#include <string_view>

#include "window/form.h"

namespace panelsmith::window {

/// What a screen reader calls a control that shows no caption of its own: the caption
/// of the label `label` names it (the caption its row starts with), followed by
/// `suffix`; a control named by no label (`label` -1) is called `suffix` alone.
struct SpokenName {
    Kind kind;
    int index;
    int label;
    std::string_view suffix = {};
};

/// Every slider and every captionless button, array by array, index by index.
std::span<const SpokenName> spokenNames();

/// The name of control (`kind`, `index`) as the form now captions its row (labels
/// change with the layout), access-key marks included; empty for a control the table
/// does not name or whose label is missing.
std::string spokenName(const Form& form, Kind kind, int index);
/// The same for a row of the table.
std::string spokenName(const Form& form, const SpokenName& row);

/// The frames whose controls the keyboard visits column by column, each column top to
/// bottom and the columns from the left, rather than line by line: frames whose
/// columns are lists of their own that only happen to stand side by side.
std::span<const int> framesReadByColumn();

}  // namespace panelsmith::window
