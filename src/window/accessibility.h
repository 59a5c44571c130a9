#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/control_names.h"
#include "window/form.h"

namespace panelsmith::window {

/// A name made of its suffix alone: no control's caption goes before it.
inline constexpr ControlId kNoCaption{Kind::Label, -1};

/// What a screen reader calls a control that shows no caption of its own (a slider, a
/// list, a text box, a captionless button, the frame of an option pair): the caption of
/// `caption` (the label its row starts with, or the check box it follows), then `suffix`.
struct SpokenName {
    ControlId control;
    ControlId caption = kNoCaption;
    std::string_view suffix = {};
};

/// Every control without a caption of its own that takes the focus or groups some that
/// do, array by array.
std::span<const SpokenName> spokenNameRows();
/// The row of control (`kind`, `index`); null for a control that speaks its own caption.
const SpokenName* findSpokenName(Kind kind, int index);

/// The caption of control (`kind`, `index`)'s row as the form now shows it (labels
/// change with the layout): its table row's caption and suffix, or a check box's or a
/// button's own caption; without the frame or the input a screen reader adds. Empty
/// where there is none.
std::string rowCaption(const Form& form, Kind kind, int index);

/// A control and what a screen reader calls it.
struct Spoken {
    ControlId control;
    std::string name;
};

/// The name of every control a screen reader meets, as the form now stands: the caption
/// of its row (a check box's or a button's own caption where it has one); followed by
/// ", " and the caption of its frame where another row of its page reads the same; after
/// "Input A: " or "Input B: " in the dual-input layout for a setting of the shown input.
/// Access-key marks stay in. The option buttons are left out: each speaks its own
/// caption, and their pair's frame the row's.
std::vector<Spoken> spokenNames(const Form& form);
/// The same for one control; empty for a control `spokenNames` leaves out.
std::string spokenName(const Form& form, Kind kind, int index);

/// Whether control (`kind`, `index`) stands for a setting the dual-input card keeps
/// once for both inputs (the Utilities page, the video input mode) rather than one per
/// input; false for the controls outside the pages.
bool commonToBothInputs(const Form& form, Kind kind, int index);

/// The frames whose controls the keyboard visits column by column, each column top to
/// bottom and the columns from the left, rather than line by line: frames whose
/// columns are lists of their own that only happen to stand side by side.
std::span<const int> framesReadByColumn();

}  // namespace panelsmith::window
