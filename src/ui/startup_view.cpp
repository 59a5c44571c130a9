#include "ui/startup_view.h"

#include <QTimer>

#include "app/program.h"
#include "ui/main_window.h"
#include "ui/splash_form.h"

namespace panelsmith::ui {

StartupView::StartupView(app::Program& program)
    : m_program(program), m_splash(std::make_unique<SplashForm>(program)), m_splashForm(m_splash.get()) {
    // Once the splash is on the screen, the window is built in the event loop's next
    // pass, while the program waits for the splash to close.
    m_splash->onFirstPainted = [this] {
        QTimer::singleShot(0, &m_guard, [this] {
            if (!m_window) buildWindow();
        });
    };
    m_program.form.onFormChanged = [this](window::FormPart part) {
        if (part == window::FormPart::Forms) {
            m_splash->sync();
            return;
        }
        // The window takes the form's reports over as it is built, and this handler
        // with them: nothing here may be touched after the build.
        if (part == window::FormPart::Window && m_program.form.shown()) buildWindow();
    };
}

StartupView::~StartupView() {
    // The window unhooks itself from the form; before it exists, the view does.
    if (!m_window) m_program.form.onFormChanged = nullptr;
}

MainWindow& StartupView::window() {
    if (!m_window) buildWindow();
    return *m_window;
}

void StartupView::buildWindow() {
    m_splash->onFirstPainted = nullptr;
    m_window = std::make_unique<MainWindow>(m_program, std::move(m_splash));
}

}  // namespace panelsmith::ui
