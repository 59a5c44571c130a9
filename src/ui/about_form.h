#pragma once

#include <QDialog>

namespace panelsmith::app {
class Program;
}

class QLabel;

namespace panelsmith::ui {

/// frmAbout, modal over the main window while the program's About state is visible.
/// OK, the close box and Escape close it through the program.
class AboutForm final : public QDialog {
public:
    AboutForm(app::Program& program, QWidget* owner);
    /// Opens or closes the form as the program's About state says.
    void sync();

protected:
    void done(int result) override;

private:
    app::Program& m_program;
    QLabel* m_title = nullptr;
    QLabel* m_supports = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_disclaimer = nullptr;
    QWidget* m_body = nullptr;  ///< everything the form holds, in a scroll area
};

}  // namespace panelsmith::ui
