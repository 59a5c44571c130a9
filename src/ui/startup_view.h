#pragma once

#include <memory>

#include <QObject>

namespace panelsmith::app {
class Program;
}

namespace panelsmith::ui {

class MainWindow;
class SplashForm;

/// Start-up as the operator sees it: the splash shows, and is painted, as soon as the
/// program asks for it, and the main window, whose page controls take the longest to
/// make, is built while the splash is up. The program's own steps and their order do
/// not change; only the window is drawn later.
///
/// The window is built by whichever comes first: the event loop's next pass after the
/// splash's first paint, the program showing the main window (the splash closed before
/// that), or a call to `window()`. Until then the view passes the form's changes to the
/// splash; the window reads everything else from the model when it is built.
class StartupView {
public:
    /// Takes the form's change reports of `program`, which must outlive the view.
    explicit StartupView(app::Program& program);
    ~StartupView();
    StartupView(const StartupView&) = delete;
    StartupView& operator=(const StartupView&) = delete;

    /// The main window, built now if it was not yet.
    MainWindow& window();
    /// Whether the main window has been built.
    bool windowBuilt() const { return m_window != nullptr; }
    /// The splash, before and after the window takes it over.
    SplashForm* splashForm() const { return m_splashForm; }

private:
    void buildWindow();

    app::Program& m_program;
    std::unique_ptr<SplashForm> m_splash;  ///< until the window takes it
    SplashForm* m_splashForm = nullptr;
    std::unique_ptr<MainWindow> m_window;
    QObject m_guard;  ///< context of the queued build; it dies with the view
};

}  // namespace panelsmith::ui
