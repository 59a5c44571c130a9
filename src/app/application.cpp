/*
 * Connects the window's events to the program's procedures. The constructor builds the Program
 * around the services and the two link sides, sends the splash timer to tmrSplash_Timer and
 * registers itself as the form's event receiver. Each control event is passed on with its index
 * unchanged. Menu and toolbar clicks are dropped once the program has ended, and a close request
 * unloads the form.
 */
#include "app/application.h"

#include "app/commands.h"
#include "app/events.h"
#include "app/startup.h"

namespace panelsmith::app {

Application::Application(platform::Services& services) : m_program(services, m_linkOperator, m_linkSetup) {
    // The lambda captures this, so the timer reaches the same Program that the events reach.
    m_program.onSplashTimer = [this] { tmrSplash_Timer(m_program); };
    m_program.form.setEvents(this);
}

// The window and the device list raise no event into a wiring that is going.
Application::~Application() {
    m_program.form.setEvents(nullptr);
    if (m_program.svc.serialDevices) m_program.svc.serialDevices->watch({});
}

void Application::chkCheckBox_Click(int index) { app::chkCheckBox_Click(m_program, index); }
void Application::optOptionButton_Click(int index) { app::optOptionButton_Click(m_program, index); }
void Application::sldSlider_Change(int index) { app::sldSlider_Change(m_program, index); }
void Application::sldSlider_Scroll(int index) { app::sldSlider_Scroll(m_program, index); }
void Application::txtTextBox_Change(int index) { app::txtTextBox_Change(m_program, index); }
void Application::cmdCommandButton_Click(int index) { app::cmdCommandButton_Click(m_program, index); }

void Application::menuClick(window::MenuItem item) {
    // A click that arrives after the program has ended reaches no command.
    if (m_program.ended()) return;
    app::menuClick(m_program, item);
}

void Application::toolbarClick(window::ToolbarButton button) {
    if (m_program.ended()) return;
    app::toolbarClick(m_program, button);
}

void Application::closeRequested() { Form_Unload(m_program); }

}  // namespace panelsmith::app
