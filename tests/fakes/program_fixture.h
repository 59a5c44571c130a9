#pragma once

#include <memory>

#include "app/application.h"
#include "app/program.h"
#include "setup/card_type.h"
#include "formats/image_formats.h"
#include "fakes/fakes.h"

namespace panelsmith::fakes {

/// A whole program, wired, on fake platform services. `start()` runs Main with the
/// splash closing on its own timer.
struct ProgramFixture {
    FakePlatform platform;
    std::unique_ptr<app::Application> application = std::make_unique<app::Application>(platform.services);

    app::Program& p() { return application->program(); }
    window::Form& form() { return p().form; }
    void start();
    /// Without start-up: the look-up tables built, `cardType` the current card type and
    /// the window laid out for it, in its design state.
    void layOut(setup::CardType cardType);
    /// layOut, then the card type's factory defaults shown in the window; what the
    /// applier made of them.
    setup::Applied showDefaults(setup::CardType cardType);
};

}  // namespace panelsmith::fakes
