#pragma once

// The program wired: the one object main builds. It owns the program's parts (Program)
// and the program's two sides of the link, receives the window's events and hands each
// to its procedure. Nothing below it includes it.

#include "app/link_operator.h"
#include "app/link_setup.h"
#include "app/program.h"
#include "platform/platform.h"
#include "window/form_events.h"

namespace panelsmith::app {

class Application final : public window::FormEvents {
public:
    /// `services` must outlive the application.
    explicit Application(platform::Services& services);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Program& program() { return m_program; }
    const Program& program() const { return m_program; }

    // window::FormEvents
    void chkCheckBox_Click(int index) override;
    void optOptionButton_Click(int index) override;
    void sldSlider_Change(int index) override;
    void sldSlider_Scroll(int index) override;
    void txtTextBox_Change(int index) override;
    void cmdCommandButton_Click(int index) override;
    void menuClick(window::MenuItem item) override;
    void toolbarClick(window::ToolbarButton button) override;
    void closeRequested() override;

private:
    // The link's two sides come before the program: its link keeps them to the end.
    // They only keep the program's address until it is built.
    LinkOperator m_linkOperator{m_program};
    LinkSetup m_linkSetup{m_program};
    Program m_program;
};

}  // namespace panelsmith::app
