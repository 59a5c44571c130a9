#include "app/program.h"

#include "app/commands.h"
#include "app/events.h"
#include "app/startup.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::app {

Program::Program(platform::Services& services)
    : svc(services),
      timers{svc.timers.create(kSplashInterval, [this] { tmrSplash_Timer(*this); })},
      link({svc.serial, svc.timers, svc.clock, svc.events, svc.settings, svc.serialDevices}, linkOperator, linkSetup) {
    form.load(window::frameCatalogue());
    form.load(window::pageCatalogue());
    form.setEvents(this);
}

Program::~Program() { form.setEvents(nullptr); }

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

void Program::menuClick(window::MenuItem item) {
    if (m_ended) return;
    app::menuClick(*this, item);
}

void Program::toolbarClick(window::ToolbarButton button) {
    if (m_ended) return;
    app::toolbarClick(*this, button);
}

void Program::closeRequested() { Form_Unload(*this); }

}  // namespace panelsmith::app
