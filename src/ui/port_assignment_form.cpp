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
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/port_assignment.h"
#include "app/program.h"
#include "platform/qt/qt_dialog_place.h"
#include "ui/model_text.h"

namespace panelsmith::ui {

namespace {

enum Column { kDeviceColumn, kDescriptionColumn, kSerialColumn, kStateColumn, kColumnCount };
constexpr int kFormWidth = 860;
// Rows the table shows before the form grows no more of itself (the operator may enlarge it).
constexpr int kRowsShown = 8;
// Rows it keeps on a screen too small for the form.
constexpr int kRowsAtLeast = 1;
// The state column never narrows below this many average characters: in a form made
// small it keeps whole words a line, and the table scrolls sideways instead.
constexpr int kStateMinimumChars = 36;

// The device table: the state takes the width the other columns leave, wrapped, but
// never less than a readable width.
class DeviceTable final : public QTableWidget {
public:
    DeviceTable(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}
    void fitStateColumn() {
        int others = 0;
        for (int column = 0; column < kStateColumn; ++column) others += columnWidth(column);
        const int readable = fontMetrics().averageCharWidth() * kStateMinimumChars;
        setColumnWidth(kStateColumn, std::max(readable, viewport()->width() - others));
    }

    // As tall as it must be: the form gives it the height to spare (the Com boxes' texts
    // take their wrapped height first), and on a small screen it shrinks to that.
    QSize sizeHint() const override { return {QTableWidget::sizeHint().width(), minimumHeight()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        fitStateColumn();
    }
};

}  // namespace

app::PortAssignment PortAssignmentForm::parts() const {
    return {m_program.link, m_program.form, m_program.portAssignment};
}

QString PortAssignmentForm::automaticText() { return QStringLiteral("(chosen by the program)"); }

PortAssignmentForm::PortAssignmentForm(app::Program& program, QWidget* owner) : QDialog(owner), m_program(program) {
    setObjectName(QStringLiteral("frmPortAssignment"));
    setWindowTitle(QStringLiteral("Assign Devices"));
    setWindowModality(Qt::ApplicationModal);

    m_devices = new DeviceTable(0, kColumnCount, this);
    m_devices->setObjectName(QStringLiteral("lstDevices"));
    m_devices->setAccessibleName(QStringLiteral("Serial devices"));
    m_devices->setHorizontalHeaderLabels({QStringLiteral("Device"), QStringLiteral("Description"),
                                          QStringLiteral("Serial number"), QStringLiteral("State")});
    m_devices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_devices->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_devices->verticalHeader()->hide();
    // Device, description and serial number are shown whole (two identical adapters
    // differ only in their serial numbers); the state takes the rest, wrapped, and the
    // table scrolls sideways rather than cut a name short.
    m_devices->setTextElideMode(Qt::ElideNone);
    m_devices->setWordWrap(true);
    m_devices->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_devices->horizontalHeader()->setSectionResizeMode(kStateColumn, QHeaderView::Fixed);
    m_devices->horizontalHeader()->setStretchLastSection(false);
    connect(m_devices->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column != kStateColumn) static_cast<DeviceTable*>(m_devices)->fitStateColumn();
    });
    m_devices->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_devices->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_devices->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab moves on to the Com boxes, as in any other form, not from cell to cell.
    m_devices->setTabKeyNavigation(false);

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
    // Enter in a Com box assigns what was typed or picked there: Assign is the form's
    // default, and no other button takes Enter for itself when it has had the focus.
    for (QPushButton* button : {assign, refresh, close}) button->setAutoDefault(false);
    assign->setDefault(true);
    connect(assign, &QPushButton::clicked, this, [this] { apply(); });
    connect(refresh, &QPushButton::clicked, this, [this] { app::refreshPortAssignment(parts()); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { app::closePortAssignment(parts()); });

    // On a small screen the table gives up its height first, down to its header and a
    // row, and scrolls; then the Com boxes scroll. The buttons stay in view below.
    m_body = new QWidget;
    auto* all = new QVBoxLayout(m_body);
    all->addWidget(m_devices, 1);
    all->addLayout(ports, 0);
    const int rowHeight = m_devices->verticalHeader()->defaultSectionSize();
    // With room for the sideways scroll bar, which a narrow form shows.
    const int bar = m_devices->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_devices);
    m_devices->setMinimumHeight(m_devices->horizontalHeader()->sizeHint().height() + kRowsAtLeast * rowHeight + bar +
                                2 * m_devices->frameWidth());
    const QSize whole = platform::qt::scrollWhereTooSmall(*this, m_body, buttons);
    // Lower than that, nothing is gained: the table would show no row whole.
    m_least = QSize(m_body->minimumSizeHint().width(), whole.height());
    m_wanted = QSize(std::max(kFormWidth, whole.width()), whole.height() + (kRowsShown - kRowsAtLeast) * rowHeight);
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
        auto* path = new QTableWidgetItem(fromModel(device.path));
        if (device.storedName != device.path) path->setToolTip(fromModel(device.storedName));
        m_devices->setItem(r, kDeviceColumn, path);
        m_devices->setItem(r, kDescriptionColumn, new QTableWidgetItem(fromModel(device.description)));
        m_devices->setItem(r, kSerialColumn, new QTableWidgetItem(fromModel(device.serialNumber)));
        auto* state = new QTableWidgetItem(fromModel(device.state));
        state->setToolTip(fromModel(device.state));
        m_devices->setItem(r, kStateColumn, state);
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        QComboBox* choice = m_choices[i];
        // A box the operator has typed in or picked from keeps that choice when the list
        // is filled anew (an adapter plugged in meanwhile) until it is assigned.
        const QString typed = choice->currentText();
        const bool edited = isVisible() && typed != m_shown[i];
        choice->clear();
        choice->addItem(automaticText(), QString());
        for (const window::DeviceRow& device : model.devices)
            choice->addItem(fromModel(device.path), fromModel(device.storedName));
        m_shown[i] = model.assigned[i].empty() ? automaticText() : fromModel(model.assigned[i]);
        choice->setEditText(edited ? typed : m_shown[i]);
        m_current[i]->setText(fromModel(model.current[i]));
    }
    if (isVisible()) return;
    setMinimumSize(m_least);
    platform::qt::fitDialog(*this, m_wanted, parentWidget());
    show();
    raise();
    activateWindow();
}

void PortAssignmentForm::apply() {
    std::vector<app::ComAssignment> changed;
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        QComboBox* choice = m_choices[i];
        const QString text = choice->currentText().trimmed();
        const int listed = choice->findText(text);
        const QString device = text == automaticText() ? QString()
                               : listed > 0            ? choice->itemData(listed).toString()
                                                       : text;
        // Assigned, the box shows what the settings keep, no longer the operator's edit.
        m_shown[i] = choice->currentText();
        if (device.toStdString() == m_program.portAssignment.assigned[i]) continue;
        changed.push_back({static_cast<int>(i) + 1, device.toStdString()});
    }
    app::assignComDevices(parts(), changed);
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
