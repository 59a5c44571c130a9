#pragma once

#include <array>

#include <QDialog>

#include "app/port_assignment.h"

namespace panelsmith::app {
class Program;
}

class QComboBox;
class QLabel;
class QTableWidget;

namespace panelsmith::ui {

/// The form that assigns serial devices to Com 1 and Com 2, shown while the program's
/// assignment state is visible: the devices the machine has, each with its description,
/// serial number and what the system says of it (free, or why not), and for each Com
/// port a box that takes a listed device or a typed path; Enter in a box assigns.
class PortAssignmentForm final : public QDialog {
public:
    PortAssignmentForm(app::Program& program, QWidget* owner);
    /// Opens, fills or closes the form as the program's assignment state says.
    void sync();

    /// The text that stands for "let the program choose" in a port's box.
    static QString automaticText();

protected:
    void done(int result) override;

private:
    void apply();
    app::PortAssignment parts() const;

    app::Program& m_program;
    QTableWidget* m_devices = nullptr;
    std::array<QComboBox*, 2> m_choices{};
    std::array<QLabel*, 2> m_current{};
    QWidget* m_body = nullptr;  ///< everything the form holds, in a scroll area
    QSize m_wanted;             ///< the form's size where the screen has room
    QSize m_least;              ///< the least size it may be given
    /// What the form last put in each Com box: a box showing anything else was edited.
    std::array<QString, 2> m_shown{};
};

}  // namespace panelsmith::ui
