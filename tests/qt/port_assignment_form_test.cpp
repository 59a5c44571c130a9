#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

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
        platform::SerialDevice free;
        free.path = freePort.slave();
        free.description = "Free pty";
        platform::SerialDevice held;
        held.path = heldPort.slave();
        held.description = "Held pty";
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
    EXPECT_EQ(cell(0, 1), QStringLiteral("Free pty"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("free to use."));
    EXPECT_EQ(cell(1, 2).toStdString(), "another program is using this device: port-holder (process " +
                                            std::to_string(holder.pid()) + ").");
    EXPECT_EQ(cell(2, 2), QStringLiteral("there is no such device; it may have been unplugged."));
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
    ASSERT_NE(cell(1, 2), QStringLiteral("free to use."));
    holder.release();
    child<QPushButton>("cmdRefresh")->click();
    EXPECT_EQ(cell(1, 2), QStringLiteral("free to use."));
}

}  // namespace
}  // namespace panelsmith::ui
