#pragma once

#include <memory>

#include "app/program.h"
#include "setup/card_type.h"
#include "formats/image_formats.h"
#include "fakes/fakes.h"

namespace panelsmith::fakes {

/// A whole program on fake platform services. `start()` runs Main with the splash
/// closing on its own timer.
struct ProgramFixture {
    FakePlatform platform;
    std::unique_ptr<app::Program> program = std::make_unique<app::Program>(platform.services);

    app::Program& p() { return *program; }
    window::Form& form() { return program->form; }
    void start();
    /// Without start-up: the look-up tables built, `cardType` the current card type and
    /// the window laid out for it, in its design state.
    void layOut(setup::CardType cardType);
    /// layOut, then the card type's factory defaults shown in the window; what the
    /// applier made of them.
    setup::Applied showDefaults(setup::CardType cardType);
};

}  // namespace panelsmith::fakes
