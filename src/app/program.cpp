#include "app/program.h"

#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::app {

Program::Program(platform::Services& services, link::OperatorSide& operatorSide, link::SetupSide& setupSide)
    : svc(services),
      timers{svc.timers.create(kSplashInterval,
                               [this] {
                                   if (onSplashTimer) onSplashTimer();
                               })},
      link({svc.serial, svc.timers, svc.clock, svc.events, svc.settings, svc.serialDevices}, operatorSide, setupSide) {
    form.load(window::frameCatalogue());
    form.load(window::pageCatalogue());
}

void Program::markEnded() {
    if (m_ended) return;
    m_ended = true;
    if (onEnded) onEnded();
}

platform::MessageAnswer Program::message(const std::string& text, platform::MessageIcon icon,
                                         platform::MessageButtons buttons) {
    // A held line is the whole command's: the boxes between its transfers and after the
    // last one (a get's save) belong to it too.
    if (link.session.transfer.kind != link::TransferKind::None || state.holdJournal) state.transferBoxes.push_back(text);
    return svc.messageBox.show(text, icon, buttons);
}

}  // namespace panelsmith::app
