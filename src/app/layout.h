#pragma once

// The program's side of the window's layouts: the window model lays itself out from
// the card type and the look-up tables; the setup image and the card type the labels
// are written for are the program's.

#include "setup/card_type.h"

namespace panelsmith::app {

class Program;

/// The layout switch: TransSetup takes the size of `cardType`'s layout, keeping its
/// contents (an image that holds a whole one of `cardType`'s versions, format 10 or the
/// old dual-input version, keeps that version's size), then the window
/// is laid out for `cardType` and its pages are shown. Any other value leaves TransSetup
/// alone and makes only the writes every layout makes. The caller has made `cardType`
/// the current card type.
void ChangeGUIType(Program& program, setup::CardType cardType);

/// Rewrites the value label of slider `index` for the current card type with the
/// program's look-up tables.
void UpdateSliderLabels(Program& program, int index);

/// TransSetup becomes the factory-default image of the current card type, whatever it
/// held before; nothing else changes. The caller shows it with CopyTSToGUI.
void SetDefaultValues(Program& program);

}  // namespace panelsmith::app
