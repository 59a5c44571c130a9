#include "app/startup.h"

#include "app/card_type.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "app/texts.h"
#include "link/crc.h"
#include "link/link.h"
#include "window/frame.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

namespace {

constexpr int kSingleInputVersion = setup::versionRange(setup::CardType::SingleInput).newest;
constexpr int kDualInputVersion = setup::versionRange(setup::CardType::DualInput).newest;
constexpr int kTabLeft = 0;
constexpr int kTabTop = 555;
// The splash closes itself after its timer's interval; the wait for it allows a
// little more before closing it regardless, so start-up can never hang there.
constexpr platform::Millis kSplashWaitLimit = kSplashInterval + platform::Millis{1000};

}  // namespace

void InitMessageConstants(Program& program) {
    link::LinkState& link = program.link;
    link.serialNumberMessage = {2};
    link.serialNumberMessage.insert(link.serialNumberMessage.end(), std::begin(kProgramSerialNumber),
                                    std::end(kProgramSerialNumber));
    link.appIdMessage = {4};
    for (int i = 0; i < 6; ++i) link.appIdMessage.push_back(static_cast<std::uint8_t>(kApplicationId[i]));
    link.appIdMessage.insert(link.appIdMessage.end(), 4, 0);
    link.type3Message = {3};
    link.getConfigMessage = {21, 0};
    link.sendConfigMessage = {22};
    link.baudRateMessage = {25, 4, 176};
    link.type23Message = {23, 0};
    program.state.transSetup.assign(1, 0);
}

void initGUIStartupCardType(Program& program) {
    SetCurrentCardType(program, storedCardType(program));
    UpdateMenuCardTypeCheckboxes(program);
    ChangeGUIType(program, GetCurrentCardType(program));
    SetDefaultValues(program);
    CopyTSToGUI(program);
}

void Main(Program& program) {
    link::LinkState& link = program.link;
    // 1. The link's start state: no connection, nothing received.
    link.refreshingComPorts = false;
    link.assembler.reset();
    link.comTimeoutTicks = 0;
    // 2-3.
    InitMessageConstants(program);
    link::BuildCrcTable(link);
    // 4.
    link.txSequence = 0;
    link.linkHandshakeDone = false;
    link.comState = link::kComStateClosed;
    // The program's own start state: the newest image versions, no file, the first speed.
    program.state.setupVersionZ410 = kSingleInputVersion;
    program.state.setupVersionZ411 = kDualInputVersion;
    program.state.fileName = "untitled";
    program.svc.settings.write(platform::kFileGroup, "Speed", "0");
    // No transfer-sensitive command may run on a half-built state.
    window::EnableCommunicationsGUI(program.form, false);
    // The window without the controls the program never offers, and without pages.
    window::InitDisableControls(program.form);
    window::EnableGUI(program.form, false);
    ShowSplash(program);
    if (program.svc.events.shuttingDown()) return;
    // Then the tables, the link's ports and the window laid out for the stored card type.
    window::BuildLookupTables(program.state.lookupTables);
    program.form.setTabPosition(kTabLeft, kTabTop);
    link::com_start(program);
    initGUIStartupCardType(program);
    program.state.started = true;
    window::EnableCommunicationsGUI(program.form, true);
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
    // Every wait ends at once, and no timer can tick (and show a message) afterwards.
    program.svc.events.requestShutdown();
    Timers& t = program.timers;
    for (auto* timer : {t.timeComCon.get(), t.RetranTimer.get(), t.AckPause.get(), t.tSendRec.get(),
                        t.tmrBaudChange.get(), t.tmrSplash.get()})
        timer->setEnabled(false);
    link::CloseConnection(program, link::kCloseNormal);
    program.about.visible = false;
    program.splash.visible = false;
    program.form.notifyForms();
    program.form.setShown(false);
    program.markEnded();
}

}  // namespace panelsmith::app
