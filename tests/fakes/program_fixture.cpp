#include "fakes/program_fixture.h"

#include "app/startup.h"

namespace panelsmith::fakes {

void ProgramFixture::start() { app::Main(*program); }

}  // namespace panelsmith::fakes
