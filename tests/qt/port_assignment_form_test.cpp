#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "fakes/pty_helpers.h"
#include "qt_program_fixture.h"
#include "ui/port_assignment_form.h"

namespace panelsmith::ui {
namespace {

using window::MenuItem;

// The form on the real serial port: the devices listed are pty pairs the test made, one
// of them held by another process, and a path with nothing behind it.
class PortAssignmentFormTest : public ::testing::Test, public QtProgramFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(freePort.slave().empty());
        ASSERT_FALSE(heldPort.slave().empty());
        ASSERT_TRUE(holder.holding());
        missing = dir.filePath(QStringLiteral("unplugged")).toStdString();
        // Two adapters alike but for their serial numbers, with names longer than the
        // form's first width gives them.
        platform::SerialDevice free;
        free.path = freePort.slave();
        free.description = "Free pty";
        free.manufacturer = "Future Technology Devices International, Ltd";
        free.serialNumber = "FT-0123456789-ABCDEFGH-first";
        platform::SerialDevice held;
        held.path = heldPort.slave();
        held.description = "Held pty";
        held.manufacturer = free.manufacturer;
        held.serialNumber = "FT-0123456789-ABCDEFGH-second";
        platform::SerialDevice gone;
        gone.path = missing;
        serialDevices.listed = {free, held, gone};
        start();
    }
    QString cell(int row, int column) const {
        return window->portAssignmentForm()->findChild<QTableWidget*>(QStringLiteral("lstDevices"))->item(row, column)->text();
    }
    template <class W>
    W* child(const char* name) const {
        return window->portAssignmentForm()->findChild<W*>(QString::fromLatin1(name));
    }

    fakes::PtyPair freePort;
    fakes::PtyPair heldPort;
    fakes::ExclusiveHolder holder{heldPort.slave()};
    std::string missing;
};

TEST_F(PortAssignmentFormTest, ShowsEachDeviceWithWhetherItOpensAndWhyNot) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    PortAssignmentForm* form = window->portAssignmentForm();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    auto* table = child<QTableWidget>("lstDevices");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(cell(0, 0).toStdString(), freePort.slave());
    EXPECT_EQ(cell(0, 1), QStringLiteral("Free pty, Future Technology Devices International, Ltd"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("FT-0123456789-ABCDEFGH-first"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("free to use."));
    EXPECT_EQ(cell(1, 3).toStdString(), "another program is using this device: port-holder (process " +
                                            std::to_string(holder.pid()) + ").");
    EXPECT_EQ(cell(2, 3), QStringLiteral("there is no such device; it may have been unplugged."));
    // The ports as the settings map them.
    EXPECT_EQ(child<QComboBox>("cboCom1")->currentText().toStdString(),
              dir.filePath(QStringLiteral("no-com1")).toStdString());
    EXPECT_TRUE(child<QLabel>("lblCom1")->text().endsWith(QStringLiteral("there is no such device; it may have been unplugged.")));
    // The look left every device as it found it: the free one still opens.
    EXPECT_FALSE(serial.isOpen());
    EXPECT_TRUE(messageBox.shown.empty());
}

TEST_F(PortAssignmentFormTest, AssignsAListedDeviceOrATypedPathAndClosesThroughTheProgram) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    auto* com1 = child<QComboBox>("cboCom1");
    auto* com2 = child<QComboBox>("cboCom2");
    com1->setCurrentIndex(com1->findText(QString::fromStdString(freePort.slave())));
    com2->setEditText(QStringLiteral("  ") + QString::fromStdString(missing));
    child<QPushButton>("cmdAssign")->click();

    EXPECT_EQ(settings->read(platform::kPortsGroup, "COM1", ""), freePort.slave());
    EXPECT_EQ(settings->read(platform::kPortsGroup, "COM2", ""), missing);
    const window::MenuEntry& item1 = program->form.menuItem(MenuItem::ComPort1);
    EXPECT_EQ(item1.caption, "Com &1 (" + freePort.slave() + ")");
    EXPECT_TRUE(item1.visible);
    EXPECT_TRUE(window->menuAction(MenuItem::ComPort1)->isVisible());
    EXPECT_EQ(child<QLabel>("lblCom1")->text().toStdString(), "Com 1 (" + freePort.slave() + "): free to use.");

    // Back to the program's own choice: the box's first item.
    com2->setCurrentIndex(0);
    EXPECT_EQ(com2->currentText(), PortAssignmentForm::automaticText());
    child<QPushButton>("cmdAssign")->click();
    EXPECT_EQ(settings->read(platform::kPortsGroup, "COM2", "unset"), "");

    child<QPushButton>("cmdClose")->click();
    EXPECT_FALSE(program->portAssignment.visible);
    EXPECT_FALSE(window->portAssignmentForm()->isVisible());
}

TEST_F(PortAssignmentFormTest, RefreshSeesAPortTheOtherProgramLetGo) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    ASSERT_NE(cell(1, 3), QStringLiteral("free to use."));
    holder.release();
    child<QPushButton>("cmdRefresh")->click();
    EXPECT_EQ(cell(1, 3), QStringLiteral("free to use."));
}

TEST_F(PortAssignmentFormTest, ReadsAtAGlanceWholeNamesInATableThatTakesTheSpareHeight) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    PortAssignmentForm* form = window->portAssignmentForm();
    auto* table = child<QTableWidget>("lstDevices");
    // Every name, description and serial number fits its column: none is cut short.
    const QFontMetrics metrics = table->fontMetrics();
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_GE(table->columnWidth(column), metrics.horizontalAdvance(cell(row, column)))
                << row << "," << column << ": " << cell(row, column).toStdString();
    // Two rows of its own at least, and all the height the form is given beyond its needs.
    EXPECT_GE(table->height(), 3 * table->verticalHeader()->defaultSectionSize());
    const int before = table->height();
    form->resize(form->width(), form->height() + 200);
    form->layout()->activate();
    EXPECT_EQ(table->height(), before + 200);
}

// How much of `widget` its holders up to `form` leave in view, in the form's pixels.
QRect shownPart(const QWidget* widget, const QWidget* form) {
    QRect shown(widget->mapTo(form, QPoint(0, 0)), widget->size());
    for (const QWidget* holder = widget->parentWidget(); holder && holder != form; holder = holder->parentWidget())
        shown &= QRect(holder->mapTo(form, QPoint(0, 0)), holder->size());
    return shown & form->rect();
}

// Made as small as it goes, the form keeps its buttons whole below the table, which gives
// up its height down to its header and a row, and scrolls.
TEST_F(PortAssignmentFormTest, ShrunkToItsLeastTheButtonsStayInViewBelowARowOfTheTable) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    PortAssignmentForm* form = window->portAssignmentForm();
    auto* table = child<QTableWidget>("lstDevices");
    const int tallest = form->height();
    form->resize(1, 1);
    form->layout()->activate();
    EXPECT_LT(form->height(), tallest);
    EXPECT_GT(form->width(), 1);
    for (const char* name : {"cmdAssign", "cmdRefresh", "cmdClose"}) {
        const QWidget* button = child<QWidget>(name);
        EXPECT_EQ(shownPart(button, form), QRect(button->mapTo(form, QPoint(0, 0)), button->size())) << name;
    }
    const int header = table->horizontalHeader()->height();
    EXPECT_GE(shownPart(table->viewport(), form).height(), table->rowHeight(0)) << "no row of the table in view";
    EXPECT_GE(shownPart(table, form).height(), header + table->rowHeight(0));
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0) << "the table's other rows are out of reach";
}

// Every control of the form has a name a screen reader says: the table its own, the Com
// boxes their labels', the buttons their captions.
TEST_F(PortAssignmentFormTest, EveryControlHasAName) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    PortAssignmentForm* form = window->portAssignmentForm();
    int named = 0;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(form) || control->focusProxy()) continue;
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(spoken, nullptr);
        QString name = spoken->text(QAccessible::Name);
        if (const auto labels = spoken->relations(QAccessible::Label); name.isEmpty() && !labels.isEmpty())
            name = labels.first().first->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << control->metaObject()->className() << " " << control->objectName().toStdString();
        ++named;
    }
    EXPECT_GE(named, 6);  // the table, two Com boxes, three buttons
}

TEST_F(PortAssignmentFormTest, EnterInAComBoxAssignsAndTabLeavesTheTable) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    PortAssignmentForm* form = window->portAssignmentForm();
    auto* table = child<QTableWidget>("lstDevices");
    auto* com1 = child<QComboBox>("cboCom1");
    QApplication::setActiveWindow(form);

    // Tab from the table goes on to the Com boxes, not to the table's next cell.
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentCell(0, 0);
    ASSERT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);
    EXPECT_TRUE(com1->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == com1);
    EXPECT_EQ(table->currentColumn(), 0);

    // A path typed and Enter: assigned, the form stays open.
    com1->lineEdit()->setFocus(Qt::OtherFocusReason);
    com1->setEditText(QString::fromStdString(freePort.slave()));
    QTest::keyClick(com1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(settings->read(platform::kPortsGroup, "COM1", ""), freePort.slave());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(child<QLabel>("lblCom1")->text().toStdString(), "Com 1 (" + freePort.slave() + "): free to use.");
}

TEST_F(PortAssignmentFormTest, ADevicePluggedInShowsWithoutARefreshAndKeepsWhatWasTyped) {
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    auto* com2 = child<QComboBox>("cboCom2");
    com2->setEditText(QStringLiteral("/dev/typed-but-not-assigned"));
    std::vector<platform::SerialDevice> now = serialDevices.listed;
    platform::SerialDevice plugged;
    plugged.path = dir.filePath(QStringLiteral("ttyUSB7")).toStdString();
    plugged.serialNumber = "PLUGGED";
    now.push_back(plugged);
    serialDevices.change(now);
    auto* table = child<QTableWidget>("lstDevices");
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(cell(3, 2), QStringLiteral("PLUGGED"));
    EXPECT_EQ(com2->currentText(), QStringLiteral("/dev/typed-but-not-assigned"));
    EXPECT_EQ(com2->findText(QString::fromStdString(plugged.path)), 4);
}

}  // namespace
}  // namespace panelsmith::ui
