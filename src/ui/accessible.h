#pragma once

class QAbstractButton;
class QLabel;
class QString;
class QWidget;

namespace panelsmith::ui {

/// Teaches Qt's accessibility what the window's own widgets are, once per program: the
/// page tab strip is a page tab list whose tabs are its pages; an option button is a
/// radio button with its checked state, although the model, not Qt, keeps its pair
/// exclusive; a button marked as a choice (`markAsChoice`) is one too; a frame marked
/// as a group (`markAsGroup`) groups the choices it holds under its accessible name.
void installAccessibility();

/// `button`, checkable, is one choice of a set of which the program keeps one chosen.
void markAsChoice(QAbstractButton& button);
/// `holder` groups the choices it holds; its accessible name is theirs.
void markAsGroup(QWidget& holder);

/// Gives `widget` the name a screen reader calls it by. A drop-down list is named as
/// screen readers on this platform look for it (they hear the current item as the
/// list's own name): by the label that is its buddy, `caption` (the caption of its row,
/// which speaks `name` from now on), or, with none, by a label of its own that shows
/// nothing.
void setSpokenName(QWidget& widget, const QString& name, QLabel* caption);

}  // namespace panelsmith::ui
