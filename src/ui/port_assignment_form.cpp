#include "ui/port_assignment_form.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/port_assignment.h"
#include "app/program.h"
#include "platform/qt/qt_dialog_place.h"
#include "ui/model_text.h"

namespace panelsmith::ui {

namespace {

enum Column { kDeviceColumn, kDescriptionColumn, kStateColumn, kColumnCount };
constexpr int kFormWidth = 720;

}  // namespace

app::PortAssignment PortAssignmentForm::parts() const {
    return {m_program.link, m_program.form, m_program.portAssignment};
}

QString PortAssignmentForm::automaticText() { return QStringLiteral("(chosen by the program)"); }

PortAssignmentForm::PortAssignmentForm(app::Program& program, QWidget* owner) : QDialog(owner), m_program(program) {
    setObjectName(QStringLiteral("frmPortAssignment"));
    setWindowTitle(QStringLiteral("Assign Devices"));
    setWindowModality(Qt::ApplicationModal);

    m_devices = new QTableWidget(0, kColumnCount, this);
    m_devices->setObjectName(QStringLiteral("lstDevices"));
    m_devices->setHorizontalHeaderLabels({QStringLiteral("Device"), QStringLiteral("Description"),
                                          QStringLiteral("State")});
    m_devices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_devices->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_devices->verticalHeader()->hide();
    m_devices->horizontalHeader()->setStretchLastSection(true);
    m_devices->setWordWrap(true);

    auto* ports = new QFormLayout;
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        const QString number = QString::number(static_cast<int>(i) + 1);
        auto* choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("cboCom") + number);
        choice->setEditable(true);
        choice->setInsertPolicy(QComboBox::NoInsert);
        choice->setMinimumContentsLength(40);
        auto* current = new QLabel(this);
        current->setObjectName(QStringLiteral("lblCom") + number);
        current->setTextFormat(Qt::PlainText);
        current->setWordWrap(true);
        auto* caption = new QLabel(QStringLiteral("Com &") + number + QStringLiteral(":"), this);
        caption->setBuddy(choice);
        ports->addRow(caption, choice);
        ports->addRow(QString(), current);
        m_choices[i] = choice;
        m_current[i] = current;
    }

    auto* buttons = new QDialogButtonBox(this);
    auto* assign = buttons->addButton(QStringLiteral("&Assign"), QDialogButtonBox::ApplyRole);
    assign->setObjectName(QStringLiteral("cmdAssign"));
    auto* refresh = buttons->addButton(QStringLiteral("&Refresh"), QDialogButtonBox::ResetRole);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    auto* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(assign, &QPushButton::clicked, this, [this] { apply(); });
    connect(refresh, &QPushButton::clicked, this, [this] { app::refreshPortAssignment(parts()); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { app::closePortAssignment(parts()); });

    // On a small screen the form shrinks and what it holds scrolls, the buttons with it.
    m_body = new QWidget;
    auto* all = new QVBoxLayout(m_body);
    all->addWidget(m_devices, 1);
    all->addLayout(ports);
    all->addWidget(buttons);
    const QSize whole = platform::qt::scrollWhereTooSmall(*this, m_body);
    m_wanted = QSize(std::max(kFormWidth, whole.width()), whole.height());
}

void PortAssignmentForm::sync() {
    const window::PortAssignmentModel& model = m_program.portAssignment;
    if (!model.visible) {
        if (isVisible()) QDialog::done(QDialog::Accepted);
        return;
    }
    m_devices->setRowCount(static_cast<int>(model.devices.size()));
    for (std::size_t row = 0; row < model.devices.size(); ++row) {
        const window::DeviceRow& device = model.devices[row];
        const int r = static_cast<int>(row);
        m_devices->setItem(r, kDeviceColumn, new QTableWidgetItem(fromModel(device.path)));
        m_devices->setItem(r, kDescriptionColumn, new QTableWidgetItem(fromModel(device.description)));
        auto* state = new QTableWidgetItem(fromModel(device.state));
        state->setToolTip(fromModel(device.state));
        m_devices->setItem(r, kStateColumn, state);
    }
    m_devices->resizeColumnToContents(kDeviceColumn);
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        QComboBox* choice = m_choices[i];
        choice->clear();
        choice->addItem(automaticText(), QString());
        for (const window::DeviceRow& device : model.devices)
            choice->addItem(fromModel(device.path), fromModel(device.storedName));
        choice->setEditText(model.assigned[i].empty() ? automaticText() : fromModel(model.assigned[i]));
        m_current[i]->setText(fromModel(model.current[i]));
    }
    if (isVisible()) return;
    platform::qt::fitDialog(*this, m_wanted, parentWidget());
    show();
    raise();
    activateWindow();
}

void PortAssignmentForm::apply() {
    // Read both boxes before assigning: each assignment fills the form anew.
    std::vector<std::string> wanted;
    for (QComboBox* choice : m_choices) {
        const QString text = choice->currentText().trimmed();
        const int listed = choice->findText(text);
        const QString device = text == automaticText() ? QString()
                               : listed > 0            ? choice->itemData(listed).toString()
                                                       : text;
        wanted.push_back(device.toStdString());
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == m_program.portAssignment.assigned[i]) continue;
        app::assignComDevice(parts(), static_cast<int>(i) + 1, wanted[i]);
    }
}

void PortAssignmentForm::done(int result) {
    // Close, Escape and the close box close the form through the program.
    if (m_program.portAssignment.visible) {
        app::closePortAssignment(parts());
        return;
    }
    QDialog::done(result);
}

}  // namespace panelsmith::ui
