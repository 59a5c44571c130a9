#include "app/program.h"

#include "app/commands.h"
#include "app/events.h"
#include "app/startup.h"
#include "link/link.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::app {

Program::Program(platform::Services& services) : svc(services) {
    form.load(window::frameCatalogue());
    form.load(window::pageCatalogue());
    form.setEvents(this);
    auto make = [this](platform::Millis interval, void (*tick)(Program&)) {
        return svc.timers.create(interval, [this, tick] { tick(*this); });
    };
    timers.tmrSplash = make(kSplashInterval, &tmrSplash_Timer);
    timers.timeComCon = make(kConnectionWatchdogInterval, &link::timeComCon_Timer);
    timers.RetranTimer = make(kRetransmitInterval, &link::RetranTimer_Timer);
    timers.AckPause = make(kAckPauseInterval, &link::AckPause_Timer);
    timers.tSendRec = make(kTransferWatchdogInterval, &link::tSendRec_Timer);
    timers.tmrBaudChange = make(kBaudChangeWaitInterval, &link::tmrBaudChange_Timer);
    svc.serial.onReadyRead = [this] { link::OnComm(*this); };
}

Program::~Program() {
    svc.serial.onReadyRead = nullptr;
    form.setEvents(nullptr);
}

void Program::markEnded() {
    if (m_ended) return;
    m_ended = true;
    if (onEnded) onEnded();
}

platform::MessageAnswer Program::message(const std::string& text, platform::MessageIcon icon,
                                         platform::MessageButtons buttons) {
    return svc.messageBox.show(text, icon, buttons);
}

void Program::chkCheckBox_Click(int index) { app::chkCheckBox_Click(*this, index); }
void Program::optOptionButton_Click(int index) { app::optOptionButton_Click(*this, index); }
void Program::sldSlider_Change(int index) { app::sldSlider_Change(*this, index); }
void Program::sldSlider_Scroll(int index) { app::sldSlider_Scroll(*this, index); }
void Program::txtTextBox_Change(int index) { app::txtTextBox_Change(*this, index); }
void Program::cmdCommandButton_Click(int index) { app::cmdCommandButton_Click(*this, index); }

void Program::menuClick(window::Menu menu, int index) {
    if (m_ended) return;
    app::menuClick(*this, menu, index);
}

void Program::toolbarClick(std::string_view key) {
    if (m_ended) return;
    app::toolbarClick(*this, key);
}

void Program::closeRequested() { Form_Unload(*this); }

}  // namespace panelsmith::app
