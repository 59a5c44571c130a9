#pragma once

#include <memory>

#include "app/program.h"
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
};

}  // namespace panelsmith::fakes
