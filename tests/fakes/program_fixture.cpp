#include "fakes/program_fixture.h"

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/startup.h"
#include "window/slider_labels.h"

namespace panelsmith::fakes {

void ProgramFixture::start() { app::Main(*program); }

void ProgramFixture::layOut(setup::CardType cardType) {
    window::BuildLookupTables(program->state.lookupTables);
    app::SetCurrentCardType(*program, cardType);
    app::ChangeGUIType(*program, cardType);
}

setup::Applied ProgramFixture::showDefaults(setup::CardType cardType) {
    layOut(cardType);
    app::SetDefaultValues(*program);
    return app::CopyTSToGUI(*program);
}

}  // namespace panelsmith::fakes
