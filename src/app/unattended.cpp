#include "app/unattended.h"

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "app/startup.h"
#include "link/link.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

void startUnattended(Program& program) {
    startState(program);
    window::InitDisableControls(program.form);
    window::EnableGUI(program.form, false);
    window::BuildLookupTables(program.state.lookupTables);
    initGUIStartupCardType(program);
    program.state.started = true;
}

bool showDefaultsOfCurrentCard(Program& program) {
    const setup::CardType cardType = GetCurrentCardType(program);
    if (window::shownLayoutCardType(program.form) != cardType) {
        ChangeGUIType(program, cardType);
        UpdateMenuCardTypeCheckboxes(program);
    }
    SetDefaultValues(program);
    if (CopyTSToGUI(program) != setup::ImageResult::Ok) return false;
    if (!program.form.tabVisible()) window::EnableGUI(program.form, true);
    return true;
}

void sendAsRestore(Program& program) {
    // The journal records what the operator did: the factory defaults restored, not a
    // send of whatever file the window last had.
    const JournalKind named = program.state.journalKind;
    program.state.journalKind = JournalKind::Restore;
    link::SendConfiguration(program.link);
    program.state.journalKind = named;
}

void sendCardDefaults(Program& program) {
    // Only the defaults go to the card: if the window could not take them, it does not
    // show them, and sending its settings would restore nothing.
    if (!showDefaultsOfCurrentCard(program)) return;
    program.state.defaultsFollowCard = true;
    sendAsRestore(program);
    program.state.defaultsFollowCard = false;
}

}  // namespace panelsmith::app
