/*
 * Runs the program's own start-up steps on the fixture's fakes. start runs the whole of Main,
 * while layOut and showDefaults run only their steps: the tables, then the card type, the layout
 * and the copied defaults.
 */
#include "fakes/program_fixture.h"

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/startup.h"
#include "window/slider_labels.h"

namespace panelsmith::fakes {

void ProgramFixture::start() { app::Main(p()); }

void ProgramFixture::layOut(setup::CardType cardType) {
    window::BuildLookupTables(p().state.lookupTables);
    app::SetCurrentCardType(p(), cardType);
    app::ChangeGUIType(p(), cardType);
}

setup::Applied ProgramFixture::showDefaults(setup::CardType cardType) {
    layOut(cardType);
    app::SetDefaultValues(p());
    return app::CopyTSToGUI(p());
}

}  // namespace panelsmith::fakes
