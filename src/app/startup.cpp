#include "app/startup.h"

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/port_assignment.h"
#include "app/program.h"
#include "app/texts.h"
#include "link/link.h"
#include "window/frame.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

namespace {

constexpr int kTabLeft = 0;
constexpr int kTabTop = 555;
// The splash closes itself after its timer's interval; the wait for it allows a
// little more before closing it regardless, so start-up can never hang there.
constexpr platform::Millis kSplashWaitLimit = kSplashInterval + platform::Millis{1000};

}  // namespace

void initGUIStartupCardType(Program& program) {
    SetCurrentCardType(program.state, storedCardType(program.svc.settings));
    UpdateMenuCardTypeCheckboxes(program);
    ChangeGUIType(program, GetCurrentCardType(program));
    SetDefaultValues(program);
    CopyTSToGUI(program);
}

void startState(Program& program) {
    // The link starts without a connection and with its fixed messages and CRC table
    // (it builds them itself); TransSetup starts as one zero element.
    program.state.transSetup.assign(1, 0);
    program.state.buildNewestVersions();
    program.state.fileName = kUntitledName;
}

void Main(Program& program) {
    startState(program);
    program.svc.settings.write(platform::kFileGroup, "Speed", "0");
    // No transfer-sensitive command may run on a half-built state.
    window::EnableCommunicationsGUI(program.form, false);
    // The window starts without the commands the program never offers, and without pages.
    window::InitDisableControls(program.form);
    window::EnableGUI(program.form, false);
    ShowSplash(program);
    if (program.svc.events.shuttingDown()) return;
    // Behind the splash: the slider tables, the pages' place, the ports and the layout
    // of the stored card type with its defaults.
    window::BuildLookupTables(program.state.lookupTables);
    program.form.setTabPosition(kTabLeft, kTabTop);
    link::com_start(program.link);
    initGUIStartupCardType(program);
    program.state.started = true;
    window::EnableCommunicationsGUI(program.form, true);
    // Adapters plugged in and pulled out from now on show in the Com Port menu and the
    // assignment form at once, without a Refresh and without opening any device.
    if (platform::SerialDeviceList* devices = program.svc.serialDevices) {
        devices->watch([&program] {
            if (!program.ended()) followSerialDevices({program.link, program.form, program.portAssignment});
        });
    }
}

void ShowSplash(Program& program) {
    program.splash.versionCaption = "Version " + window::versionText();
    program.splash.visible = true;
    program.form.notifyForms();
    program.timers.tmrSplash->setEnabled(true);
    program.svc.events.waitUntil([&program] { return !program.splash.visible; }, kSplashWaitLimit);
    if (program.splash.visible) tmrSplash_Timer(program);
}

void splashDismissed(Program& program) {
    if (!program.splash.visible) return;
    program.splash.visible = false;
    program.form.notifyForms();
    if (!program.ended()) program.form.setShown(true);
}

void tmrSplash_Timer(Program& program) {
    if (program.splash.visible) {
        program.splash.visible = false;
        program.form.notifyForms();
    }
    program.timers.tmrSplash->setEnabled(false);
    if (!program.form.shown() && !program.ended()) program.form.setShown(true);
}

void ShowAbout(Program& program) {
    program.about.load(std::string(program.form.title()));
    program.about.visible = true;
    program.form.notifyForms();
}

void aboutOk(Program& program) {
    program.about.visible = false;
    program.form.notifyForms();
}

void StartSysInfo(Program& program) {
    if (!program.svc.launcher.startSystemInformation())
        program.message(text::kSystemInfoUnavailable, platform::MessageIcon::None);
}

void Form_Unload(Program& program) {
    if (program.ended()) return;
    // Every wait ends at once, and no timer can tick (and show a message) afterwards;
    // the close still lets its SYN cross the line.
    program.svc.events.requestShutdown();
    if (program.svc.serialDevices) program.svc.serialDevices->watch({});
    program.link.stopTimers();
    program.timers.tmrSplash->setEnabled(false);
    link::CloseConnection(program.link, link::CloseReason::Normal);
    program.about.visible = false;
    program.splash.visible = false;
    program.form.notifyForms();
    program.form.setShown(false);
    program.markEnded();
}

}  // namespace panelsmith::app
