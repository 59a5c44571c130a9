#pragma once

#include <QDialog>

namespace panelsmith::app {
class Program;
}

class QLabel;
class QSpacerItem;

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
    /// Sets the texts as wide as designed, or as much narrower as `room` needs to show
    /// them without sideways scrolling; returns the size the form needs for them whole.
    QSize fitTexts(QSize room);

    app::Program& m_program;
    QLabel* m_title = nullptr;
    QLabel* m_supports = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_disclaimer = nullptr;
    QWidget* m_body = nullptr;   ///< the picture and texts above the lower line, in a scroll area
    QWidget* m_below = nullptr;  ///< the lower line, the warning, OK and System Info, always in view
    QSpacerItem* m_span = nullptr;  ///< the width the picture and texts spread over
};

}  // namespace panelsmith::ui
