#pragma once

// The frame helpers of link_fixture.h over the whole program's link: the card dialogue
// handles the messages, and the program's side shows what it shows.

#include "fakes/program_fixture.h"
#include "link/link_fixture.h"

namespace panelsmith::link::testing {

/// The program on the platform fakes, as a host of BasicLinkFixture.
struct ProgramLink {
    ProgramLink() {
        // TransSetup as start-up leaves it before the window is laid out.
        fixture.p().state.transSetup.assign(1, 0);
    }
    fakes::ProgramFixture fixture;

    app::Program& program() { return fixture.p(); }
    Link& link() { return fixture.p().link; }
    fakes::FakeSerialPort& serial() { return fixture.platform.serial; }
    fakes::VirtualClock& clock() { return fixture.platform.clock; }
    fakes::ScriptedMessageBox& boxes() { return fixture.platform.messageBox; }
};

/// The program's link with the frame helpers; `p` is the program.
class ProgramLinkFixture : public BasicLinkFixture<ProgramLink> {
public:
    app::Program& p = host.program();
};

}  // namespace panelsmith::link::testing
