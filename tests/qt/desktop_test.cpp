// The program's dialogs on a real X display under a window manager, as a desktop shows
// them: each belongs to the main window (the window manager keeps it over the window and
// gives it no task-bar entry of its own) whichever window is active when it opens, and
// none is larger than the screen's free area, its buttons within reach. CTest runs these
// through tests/desktop/under_window_manager.sh (Xvfb and openbox of their own, a small
// screen at a large scale); on the offscreen platform they skip. With PANELSMITH_SHOTS
// naming a folder, each check also saves the screen there, for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOptionButton>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_message_box.h"
#include "app/startup.h"
#include "qt_program_fixture.h"
#include "ui/about_form.h"
#include "ui/contrast.h"
#include "ui/tab_strip.h"
#include "window/form.h"
#include "ui/port_assignment_form.h"
#include "ui/splash_form.h"

namespace panelsmith::ui {
namespace {

using window::MenuItem;

// How long the window manager may take to frame a window on a loaded machine: a bound on
// a wait for something that comes, not a measure of anything.
constexpr int kWindowManagerWaitMs = 60'000;
// How far a dialog's centre may lie from the main window's, in the screen's pixels: Qt
// guesses the frame of a window not yet framed, and a window manager that places a
// transient itself allows for its own. A dialog in the screen's corner is hundreds off.
constexpr int kCentreSlack = 40;
// How long a framed dialog may take to settle, in rounds of the time its framing took,
// and at least.
constexpr qint64 kSettleRounds = 5;
constexpr qint64 kLeastSettleMs = 1000;
// How far inside a page tab its caption lies clear of the tab's edges.
constexpr int kTabInset = 4;
// How far outside a check box's or an option button's box its edge is looked for from.
constexpr int kAround = 2;
// The share of a part of the window the screen may show otherwise than the program drew
// it alone and still show it: at a fractional scale the window's smoothed edges fall half
// a pixel otherwise, a quarter of a check box's pixels. A place another window left, not
// yet drawn again, differs all over.
constexpr double kMostlyAsDrawn = 0.5;

std::string str(const QString& text) { return text.toStdString(); }

// A property of an X window as the window manager reads it.
QString xprop(QStringList of, const char* property) {
    QProcess tool;
    tool.start(QStringLiteral("xprop"), of << QString::fromLatin1(property));
    if (!tool.waitForFinished(kWindowManagerWaitMs)) return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}
QString xprop(WId window, const char* property) {
    return xprop({QStringLiteral("-id"), QString::number(window)}, property);
}
// A property of the screen's root window, where the window manager says what it manages.
QString rootProperty(const char* property) { return xprop({QStringLiteral("-root")}, property); }

// Whether the window manager manages the X window `window` (lists it among its clients).
bool managed(WId window) {
    const QString id = QStringLiteral("0x") + QString::number(window, 16);
    for (const QString& listed : rootProperty("_NET_CLIENT_LIST").section(QLatin1Char('#'), 1).split(QLatin1Char(',')))
        if (listed.trimmed() == id) return true;
    return false;
}

// Whether every process of process group `group` has stopped (its state in /proc is T),
// and at least one is in it.
bool groupStopped(pid_t group) {
    bool any = false;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(process.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid pgrp ...: the name may hold anything but the last ')'.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        pid_t itsGroup = 0;
        if (!(fields >> state >> parent >> itsGroup) || itsGroup != group) continue;
        if (state != 'T') return false;
        any = true;
    }
    return any;
}

// Holds the window manager still: SIGSTOP to its process group, where it holds no grab
// of the X server. A window manager grabs the server while it rearranges windows, and
// one stopped inside a grab would leave every other client waiting for the server for
// ever, this test among them. Once the whole group has stopped, whether the server
// answers another client says which; where it does not, the manager runs on a moment and
// is stopped again.
::testing::AssertionResult holdStill(pid_t group) {
    constexpr int kTries = 20;
    constexpr int kServerAnswerMs = 3000;
    for (int tried = 0; tried < kTries; ++tried) {
        if (::kill(-group, SIGSTOP) != 0)
            return ::testing::AssertionFailure() << "the window manager: " << std::strerror(errno);
        QElapsedTimer stopping;
        stopping.start();
        while (!groupStopped(group) && stopping.elapsed() < kServerAnswerMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QProcess probe;
        probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (groupStopped(group) && probe.waitForFinished(kServerAnswerMs) && probe.exitCode() == 0)
            return ::testing::AssertionSuccess();
        probe.kill();
        ::kill(-group, SIGCONT);
        probe.waitForFinished(kServerAnswerMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "the window manager never stopped outside a grab of the server in "
                                         << kTries << " tries";
}

// What the X server says of an X window (xwininfo): where it lies, whether it is mapped;
// nothing for a window it does not know. None where xwininfo did not finish.
std::optional<QString> windowInfo(WId window) {
    QProcess tool;
    tool.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!tool.waitForFinished(kWindowManagerWaitMs)) return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Where an X window's client area lies on the screen, in the screen's pixels.
QRect clientArea(WId window) {
    const QString said = windowInfo(window).value_or(QString());
    if (said.isEmpty()) return {};
    const auto value = [&said](const char* name) {
        const QRegularExpression line(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(said).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// Where an X window lies on the screen with the frame the window manager drew round it
// (its _NET_FRAME_EXTENTS), in the screen's pixels; none before it is framed.
QRect frameOf(WId window) {
    const QString said = xprop(window, "_NET_FRAME_EXTENTS");
    QList<int> extents;
    for (const QString& part : said.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        extents.append(part.trimmed().toInt());
    if (extents.size() != 4) return {};
    return clientArea(window).adjusted(-extents[0], -extents[2], extents[1], extents[3]);
}

// The work area the window manager gives windows (its _NET_WORKAREA for the first
// desktop: the screen less the panels), in the screen's pixels; none where it says none.
QRect workArea() {
    const QString said = rootProperty("_NET_WORKAREA");
    QList<int> numbers;
    for (const QString& part : said.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers.append(part.trimmed().toInt());
    if (numbers.size() < 4) return {};
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

// The least and the most size a window tells the window manager it may have
// (WM_NORMAL_HINTS), in the screen's pixels; none it does not tell.
std::pair<QSize, QSize> sizeBounds(WId window) {
    const QString said = xprop(window, "WM_NORMAL_HINTS");
    const auto bound = [&said](const char* which) {
        const QRegularExpression line(QString::fromLatin1(which) + QStringLiteral(" size: (\\d+) by (\\d+)"));
        const QRegularExpressionMatch found = line.match(said);
        return found.hasMatch() ? QSize(found.captured(1).toInt(), found.captured(2).toInt()) : QSize();
    };
    return {bound("minimum"), bound("maximum")};
}

// How much of `widget` its holders up to its window leave in view, on the screen.
QRect shownOnScreen(const QWidget* widget) {
    QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget* holder = widget; !holder->isWindow(); ) {
        holder = holder->parentWidget();
        shown &= QRect(holder->mapToGlobal(QPoint(0, 0)), holder->size());
    }
    return shown;
}

// The share of the opaque pixels of `picture` that `screen` shows otherwise (by more than
// rounding) with the picture's top left at `at`, or a pixel either way from there (a
// fractional scale may place a picture half a pixel off), at the best of those places.
double unlike(const QImage& screen, QPoint at, const QImage& picture) {
    constexpr int kRounding = 8;
    double best = 1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int opaque = 0;
            int differing = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor wanted = picture.pixelColor(x, y);
                    if (wanted.alpha() != 255) continue;
                    ++opaque;
                    const QPoint on = at + QPoint(x + dx, y + dy);
                    if (!screen.rect().contains(on)) {
                        ++differing;
                        continue;
                    }
                    const QColor seen = screen.pixelColor(on);
                    if (std::abs(seen.red() - wanted.red()) > kRounding || std::abs(seen.green() - wanted.green()) > kRounding ||
                        std::abs(seen.blue() - wanted.blue()) > kRounding)
                        ++differing;
                }
            }
            if (opaque > 0) best = std::min(best, static_cast<double>(differing) / opaque);
        }
    }
    return best;
}

// How far a line across `box` (in the screen's pixels) stands out from `background` where
// it meets the box's edge: of each of the four ways in from outside the box to its middle
// (along its middle row and its middle column), the most any pixel on the way stands out,
// and of the four, the least. An edge that does not show on one side shows there.
double edgeContrast(const QImage& screen, const QRect& box, const QColor& background) {
    const QPoint middle = box.center();
    const std::array<std::pair<QPoint, QPoint>, 4> ways = {{
        {QPoint(box.left() - kAround, middle.y()), QPoint(1, 0)},
        {QPoint(box.right() + kAround, middle.y()), QPoint(-1, 0)},
        {QPoint(middle.x(), box.top() - kAround), QPoint(0, 1)},
        {QPoint(middle.x(), box.bottom() + kAround), QPoint(0, -1)},
    }};
    double least = 21;
    for (const auto& [from, step] : ways) {
        double most = 1;
        for (QPoint at = from; at != middle && screen.rect().contains(at); at += step)
            most = std::max(most, contrast(screen.pixelColor(at), background));
        least = std::min(least, most);
    }
    return least;
}

// The colour most of `area` of `screen` shows.
QColor commonest(const QImage& screen, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[screen.pixel(x, y)];
    return QColor::fromRgb(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first);
}

// The colour the text in `area` is drawn in, from two shots of it: as shown, and with the
// same text drawn in `ink` (black or white, far from the background). Smoothed, no pixel
// of a small caption is all text; the inked shot tells how much of each pixel the text
// covers, and where it covers most, the shown pixel gives the text's colour.
QColor textColour(const QImage& shown, const QImage& inked, const QRect& area, const QColor& background, const QColor& ink) {
    // Below this share of a pixel, what the text adds is lost in the rounding.
    constexpr double kLeastCover = 0.5;
    const int inkFar = ink.red() + ink.green() + ink.blue() - background.red() - background.green() - background.blue();
    double most = 0;
    QPoint where;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = inked.pixelColor(x, y);
            const double cover = static_cast<double>(pixel.red() + pixel.green() + pixel.blue() - background.red() -
                                                     background.green() - background.blue()) / inkFar;
            if (cover > most) {
                most = cover;
                where = QPoint(x, y);
            }
        }
    }
    if (most < kLeastCover) return background;
    const QColor pixel = shown.pixelColor(where);
    const auto channel = [most](int from, int seen) {
        return std::clamp(static_cast<int>(std::lround(from + (seen - from) / most)), 0, 255);
    };
    return {channel(background.red(), pixel.red()), channel(background.green(), pixel.green()),
            channel(background.blue(), pixel.blue())};
}

class DesktopTest : public ::testing::Test, public QtProgramFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager (ctest -L desktop)";
        // One adapter, as a laptop has: Assign Devices lists it in a row of its table.
        platform::SerialDevice adapter;
        adapter.path = dir.filePath(QStringLiteral("ttyUSB0")).toStdString();
        adapter.description = "FT232R USB UART";
        adapter.manufacturer = "FTDI";
        adapter.serialNumber = "A1B2C3D4";
        serialDevices.listed = {adapter};
        start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWindowManagerWaitMs));
        // Another program's window is active when each dialog opens, as when the program
        // was started from a file manager or works while the operator is elsewhere.
        m_other.setWindowTitle(QStringLiteral("another program"));
        m_other.resize(200, 100);
        m_other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_other, kWindowManagerWaitMs));
        m_other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &m_other; }, kWindowManagerWaitMs));
    }

    // Checks `dialog` once the window manager has framed it; `what` names it.
    void expectOwnedAndFitting(QWidget* dialog, const std::string& what) {
        SCOPED_TRACE(what);
        ++m_checked;
        QElapsedTimer framing;
        framing.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, kWindowManagerWaitMs));
        QWindow* handle = dialog->windowHandle();
        ASSERT_NE(handle, nullptr);
        // The frame as the window manager drew it (left, right, top, bottom, in the
        // screen's pixels), which Qt may learn late or not at all.
        QRect frame;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (frame = frameOf(handle->winId())).isValid(); }, kWindowManagerWaitMs))
            << "never framed by the window manager";
        // What the dialog does once it shows (its size and place) has been done.
        QCoreApplication::processEvents();
        EXPECT_EQ(handle->transientParent(), window->windowHandle());
        const QString owner = xprop(handle->winId(), "WM_TRANSIENT_FOR");
        EXPECT_TRUE(owner.endsWith(QStringLiteral("0x") + QString::number(window->winId(), 16))) << str(owner);
        EXPECT_TRUE(xprop(handle->winId(), "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")));

        // In the screen's own pixels, as the window manager placed the dialog.
        const qreal ratio = dialog->devicePixelRatioF();
        const QRect available = dialog->screen()->availableGeometry();
        const QRect free(QPoint(qRound(available.x() * ratio), qRound(available.y() * ratio)),
                         QSize(qRound(available.width() * ratio), qRound(available.height() * ratio)));
        // A dialog framed more heavily than the program allowed for is fitted again once
        // Qt hears of its frame: one more exchange with the window manager, as long as the
        // framing took at most several times over.
        QTest::qWaitFor([&] { return free.contains(frame = frameOf(handle->winId())); },
                        static_cast<int>(std::max<qint64>(kLeastSettleMs, kSettleRounds * framing.elapsed())));
        EXPECT_TRUE(free.contains(frame)) << "frame (device pixels) " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " on " << free.width() << "x" << free.height()
                                          << " (client " << dialog->width() << "x" << dialog->height() << ", least "
                                          << dialog->minimumHeight() << ", most " << dialog->maximumHeight() << ")";
        // Centred over the main window, as far as the screen's free area lets it be.
        const QRect main = frameOf(window->winId());
        const auto centredAlong = [](int centre, int size, int from, int to) {
            return std::clamp(centre, from + size / 2, std::max(from + size / 2, to - size / 2));
        };
        const QPoint wanted(centredAlong(main.center().x(), frame.width(), free.left(), free.right()),
                            centredAlong(main.center().y(), frame.height(), free.top(), free.bottom()));
        const QPoint off = frame.center() - wanted;
        EXPECT_LE(std::max(std::abs(off.x()), std::abs(off.y())), kCentreSlack)
            << "frame (device pixels) at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height() << ", its centre " << off.x() << "," << off.y() << " from the main window's ("
            << main.center().x() << "," << main.center().y() << ")";
        if (const QString shots = qEnvironmentVariable("PANELSMITH_SHOTS"); !shots.isEmpty()) {
            QString name = QString::fromStdString(what);
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            dialog->screen()->grabWindow(0).save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        // Every button shows on the screen, or in a scroll area that does and brings it there.
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(dialog) || button->text().isEmpty()) continue;
            QWidget* shownIn = button;
            for (QWidget* up = button->parentWidget(); up && up != dialog; up = up->parentWidget())
                if (auto* scroller = qobject_cast<QScrollArea*>(up)) shownIn = scroller->viewport();
            const QRect place(shownIn->mapToGlobal(QPoint(0, 0)), shownIn->size());
            EXPECT_TRUE(available.intersects(place) && available.contains(place.center())) << "button " << str(button->text());
        }
    }

    // Checks that every button of `dialog` shows whole on the screen, none of it scrolled
    // out of view or under a scroll bar, and says how many it checked.
    static int expectButtonsWhole(const QWidget* dialog) {
        const QRect available = dialog->screen()->availableGeometry();
        int buttons = 0;
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(dialog) || button->text().isEmpty()) continue;
            ++buttons;
            const QRect whole(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_EQ(shownOnScreen(button), whole) << "button " << str(button->text()) << " cut off";
            EXPECT_TRUE(available.contains(whole)) << "button " << str(button->text());
        }
        return buttons;
    }

    // Opens a modal dialog with `open`, checks the dialog of type D once it shows (the
    // dialog itself or one laid into a dialog of the program's), then closes it.
    template <class D>
    void checkModal(const std::string& what, const std::function<void()>& open) {
        m_other.activateWindow();
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || (!qobject_cast<D*>(modal) && !modal->findChild<D*>())) return;
            poll.stop();
            seen = true;
            expectOwnedAndFitting(modal, what);
            qobject_cast<QDialog*>(modal)->reject();
        });
        poll.start(20);
        open();
        EXPECT_TRUE(seen) << what;
    }

    QWidget m_other;
    int m_checked = 0;
};

TEST_F(DesktopTest, EveryDialogBelongsToTheMainWindowAndFitsTheScreen) {
    checkModal<QFileDialog>("File > Open", [this] {
        messageBox.answerNext(platform::MessageAnswer::Yes);
        window->menuAction(MenuItem::FileOpen)->trigger();
    });
    checkModal<QFileDialog>("File > Save As", [this] { window->menuAction(MenuItem::FileSaveAs)->trigger(); });
    checkModal<QColorDialog>("a region's colour", [] {
        platform::qt::QtColourDialog colours;
        colours.choose(0x0000BFu);
    });
    // The longest box the program shows: a port fault for both Com ports with its advice.
    std::string text = "All Com ports are currently connected to other programs or are not available.";
    for (int port = 1; port <= 2; ++port)
        text += "\nCom " + std::to_string(port) +
                " (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0): permission denied; "
                "you are not in the group dialout, which owns the device. Add yourself with  sudo usermod -aG "
                "dialout \"$USER\"  and log in again.";
    checkModal<QMessageBox>("a message box", [&text] {
        platform::qt::QtMessageBox boxes;
        boxes.show(text, platform::MessageIcon::Exclamation);
    });

    // The program's own forms open without a nested loop.
    m_other.activateWindow();
    window->menuAction(MenuItem::HelpAbout)->trigger();
    AboutForm* about = window->aboutForm();
    expectOwnedAndFitting(about, "About");
    // OK and System Info show whole however small the screen: what does not fit scrolls
    // above them.
    EXPECT_EQ(expectButtonsWhole(about), 2);
    // A box of fixed content has one size, which the window manager is told: it offers
    // no resizing.
    const auto [aboutLeast, aboutMost] = sizeBounds(about->winId());
    EXPECT_TRUE(aboutLeast.isValid() && aboutLeast == aboutMost)
        << "About may be from " << aboutLeast.width() << "x" << aboutLeast.height() << " to " << aboutMost.width() << "x"
        << aboutMost.height();
    // Its picture is the program's icon drawn for the screen's scale, as sharp as the
    // window's own: not a smaller picture enlarged.
    const QWidget* picture = about->findChild<QWidget*>(QStringLiteral("picIcon"));
    ASSERT_NE(picture, nullptr);
    const qreal scale = about->devicePixelRatioF();
    const QImage icon =
        window->windowIcon().pixmap(picture->size(), scale).toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint at(qRound(picture->mapToGlobal(QPoint(0, 0)).x() * scale), qRound(picture->mapToGlobal(QPoint(0, 0)).y() * scale));
    EXPECT_EQ(icon.size(), picture->size() * scale);
    constexpr double kSameIcon = 0.01;
    double differing = 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (differing = unlike(about->screen()->grabWindow(0).toImage(), at, icon)) <= kSameIcon; },
                                kWindowManagerWaitMs))
        << "the About box's picture at " << scale << ": " << differing << " of it otherwise than the icon";
    about->reject();

    m_other.activateWindow();
    window->menuAction(MenuItem::ComPortAssign)->trigger();
    PortAssignmentForm* assign = window->portAssignmentForm();
    expectOwnedAndFitting(assign, "Assign Devices");
    // However small the screen, its buttons show whole below the device table, which
    // gives up its height and scrolls, down to its header and a row; the form may be made
    // no smaller than that, as far as the screen lets it be that large.
    const QRect available = assign->screen()->availableGeometry();
    const auto* table = assign->findChild<QTableWidget*>(QStringLiteral("lstDevices"));
    ASSERT_NE(table, nullptr);
    const QWidget* header = table->horizontalHeader();
    EXPECT_TRUE(available.contains(shownOnScreen(header)));
    EXPECT_EQ(shownOnScreen(header).height(), header->height()) << "the table's header cut off";
    EXPECT_EQ(expectButtonsWhole(assign), 3);
    const qreal ratio = assign->devicePixelRatioF();
    const QWidget* buttonRow = assign->findChild<QAbstractButton*>(QStringLiteral("cmdClose"))->parentWidget();
    const QSize least = sizeBounds(assign->winId()).first;
    const QSize wanted(buttonRow->sizeHint().width(),
                       header->height() + table->verticalHeader()->defaultSectionSize() + buttonRow->sizeHint().height());
    EXPECT_GE(least.width(), std::min(qRound(wanted.width() * ratio), qRound(available.width() * ratio) / 2))
        << "Assign Devices may be made " << least.width() << " pixels wide";
    EXPECT_GE(least.height(), std::min(qRound(wanted.height() * ratio), qRound(available.height() * ratio) / 2))
        << "Assign Devices may be made " << least.height() << " pixels high";
    assign->reject();
    EXPECT_EQ(m_checked, 6);
}

// The main window lies inside the work area with the frame the window manager drew round
// it, however large that frame is at the screen's scale: its status bar and its border
// whole above a panel or the screen's edge. (A window manager that takes a window for
// larger than the screen as it maps it frames it otherwise, and places it lower.)
TEST_F(DesktopTest, TheMainWindowFitsTheWorkAreaFrameAndAll) {
    const QRect work = workArea();
    ASSERT_FALSE(work.isEmpty()) << "the window manager gives no work area";
    QRect frame;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (frame = frameOf(window->winId())).isValid(); }, kWindowManagerWaitMs))
        << "never framed by the window manager";
    const bool inside =
        QTest::qWaitFor([&] { return work.contains(frame = frameOf(window->winId())); }, kWindowManagerWaitMs);
    EXPECT_TRUE(inside) << "frame (device pixels) " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                        << frame.height() << " in the work area " << work.x() << "," << work.y() << " " << work.width()
                        << "x" << work.height();
    if (const QString shots = qEnvironmentVariable("PANELSMITH_SHOTS"); !shots.isEmpty())
        window->screen()->grabWindow(0).save(shots + QStringLiteral("/main-window.png"));
}

// Under the desktop's colours, light or dark (the desktop tests run once more under Qt's
// KDE theme reading a Breeze Dark kdeglobals): the edge of every unticked option button
// and check box stands out from the window by 3:1 at least, and the caption of a page the
// card does not have, greyed, is read as text is, 4.5:1 at least. Measured on the screen.
TEST_F(DesktopTest, ChoicesAndWithdrawnPagesStandOutInTheDesktopsColours) {
    if (const QString scheme = qEnvironmentVariable("PANELSMITH_KDEGLOBALS"); !scheme.isEmpty()) {
        const QStringList window = QSettings(scheme, QSettings::IniFormat).value("Colors:Window/BackgroundNormal").toStringList();
        ASSERT_EQ(window.size(), 3) << str(scheme);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(window[0].toInt(), window[1].toInt(), window[2].toInt()))
            << "the desktop's colours are not the program's";
    }
    // Nothing over the window: the other program's window gone, frame and all (the
    // window manager no longer lists it).
    const WId other = m_other.winId();
    m_other.hide();
    ASSERT_TRUE(QTest::qWaitFor([other] { return !managed(other); }, kWindowManagerWaitMs));
    const qreal ratio = window->devicePixelRatioF();
    const auto onScreen = [ratio](const QWidget* widget, const QRect& part) {
        const QPoint at = widget->mapToGlobal(part.topLeft());
        return QRect(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)), part.size() * ratio);
    };
    // What the screen shows now, the window drawn as it is.
    const auto shot = [this] {
        QCoreApplication::processEvents();
        window->repaint();
        return window->screen()->grabWindow(0).toImage();
    };
    // The desktop's colours the shots are saved under: none for the light pass.
    const QString scheme = QFileInfo(qEnvironmentVariable("PANELSMITH_KDEGLOBALS")).baseName();
    const auto shotName = [&scheme](const QString& name) {
        return qEnvironmentVariable("PANELSMITH_SHOTS") + QLatin1Char('/') + name +
               (scheme.isEmpty() ? QString() : QLatin1Char('-') + scheme) + QStringLiteral(".png");
    };
    // Waits until `screen` (shot again while it does not) shows `part` of `widget` (in its
    // pixels; at `at` on the screen) as the program draws it: a window manager may still be
    // taking another window off the screen, whose place the window then draws again. Where
    // it never does, says where it looked and which windows the window manager keeps, and
    // saves the last shot and the widget's own picture, to look at.
    const auto shownAsDrawn = [&shot, &shotName](QImage& screen, QWidget* widget, const QRect& part,
                                                 QPoint at) -> ::testing::AssertionResult {
        const QImage drawn = widget->grab(part).toImage();
        if (QTest::qWaitFor([&] { return unlike(screen, at, drawn) <= kMostlyAsDrawn || ((screen = shot()), false); },
                            kWindowManagerWaitMs))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure()
                       << "the screen shows " << unlike(screen, at, drawn) << " of it otherwise than drawn, at " << at.x()
                       << "," << at.y() << " (" << drawn.width() << "x" << drawn.height()
                       << " screen pixels); the window manager's windows, bottom to top: "
                       << str(rootProperty("_NET_CLIENT_LIST_STACKING").section(QLatin1Char('#'), 1).trimmed());
        if (!qEnvironmentVariableIsEmpty("PANELSMITH_SHOTS")) {
            const QString name = QStringLiteral("unlike-") +
                                 (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                 : widget->objectName());
            screen.save(shotName(name + QStringLiteral("-screen")));
            drawn.save(shotName(name + QStringLiteral("-drawn")));
            failure << "; saved as " << str(shotName(name + QStringLiteral("-{screen,drawn}")));
        }
        return failure;
    };

    std::map<std::string, int> measured;
    QScrollBar* across = window->clientScroller()->horizontalScrollBar();
    QScrollBar* down = window->clientScroller()->verticalScrollBar();
    for (int page = 0; page < window::kPageCount; ++page) {
        if (!program->form.pageAvailable(page)) continue;
        program->form.operatorSelectPage(page);
        // Where the pages scroll, their top left and their bottom right.
        for (const bool far : {false, true}) {
            across->setValue(far ? across->maximum() : across->minimum());
            down->setValue(far ? down->maximum() : down->minimum());
            QImage screen = shot();
            const QWidget* view = window->clientScroller()->viewport();
            const QRect inView = onScreen(view, view->rect());
            const QRect band = onScreen(window->toolbarBand(), window->toolbarBand()->rect());
            for (QAbstractButton* choice : window->clientArea()->findChildren<QAbstractButton*>()) {
                const bool option = qobject_cast<QRadioButton*>(choice) != nullptr;
                if ((!option && !qobject_cast<QCheckBox*>(choice)) || !choice->isVisible() || !choice->isEnabled() ||
                    choice->isChecked())
                    continue;
                QStyleOptionButton look;
                look.initFrom(choice);
                const QRect indicator = choice->style()->subElementRect(
                    option ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &look, choice);
                const QRect box = onScreen(choice, indicator);
                // Only where the pages show it whole, clear of the toolbar's band over them.
                if (!inView.contains(box.adjusted(-kAround, -kAround, kAround, kAround)) || box.intersects(band)) continue;
                ASSERT_TRUE(shownAsDrawn(screen, choice, indicator, box.topLeft())) << str(choice->text());
                const QColor window = choice->palette().color(QPalette::Window);
                const double edge = edgeContrast(screen, box, window);
                EXPECT_GE(edge, kLeastEdgeContrast) << (option ? "option " : "check box ") << str(choice->text()) << " on page "
                                                    << page << ": its edge " << edge << ":1 on " << str(window.name());
                ++measured[option ? "option" : "check"];
            }
        }
    }
    EXPECT_GT(measured["option"], 0);
    EXPECT_GT(measured["check"], 0);

    // The dual-input card has no Audio page: its tab is greyed.
    messageBox.answerNext(platform::MessageAnswer::Yes);
    window->menuAction(MenuItem::CardTypeZ411)->trigger();
    across->setValue(across->minimum());
    down->setValue(down->minimum());
    TabStrip* tabs = window->tabStrip();
    const auto shownWhole = [&](QImage& screen) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->available(tab)) continue;
            if (auto shown = shownAsDrawn(screen, tabs, tabs->tabRect(tab), onScreen(tabs, tabs->tabRect(tab)).topLeft()); !shown)
                return shown << " (the tab " << str(tabs->caption(tab)) << ")";
        }
        return ::testing::AssertionSuccess();
    };
    QImage screen = shot();
    ASSERT_TRUE(shownWhole(screen));
    // The same with the greyed captions in black or white, whichever stands out more.
    const QColor window = tabs->palette().color(QPalette::Window);
    const QColor ink = contrast(Qt::black, window) > contrast(Qt::white, window) ? Qt::black : Qt::white;
    QPalette inked = tabs->palette();
    inked.setColor(QPalette::Disabled, QPalette::WindowText, ink);
    tabs->setPalette(inked);
    QImage inkedScreen = shot();
    ASSERT_TRUE(shownWhole(inkedScreen));
    tabs->setPalette(QPalette());
    int withdrawn = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->available(tab)) continue;
        ++withdrawn;
        // Inside the tab's edges.
        const QRect caption = onScreen(tabs, tabs->tabRect(tab).adjusted(kTabInset, kTabInset, -kTabInset, -kTabInset));
        ASSERT_TRUE(screen.rect().contains(caption));
        const QColor background = commonest(screen, caption);
        // Read from rounded pixels, the colour is good to a step of each channel: the text
        // is taken at the step away from the background.
        const QColor text = textColour(screen, inkedScreen, caption, background, ink);
        const auto away = [](int channel, int from) { return std::clamp(channel + (channel < from ? -1 : 1), 0, 255); };
        const QColor atMost(away(text.red(), background.red()), away(text.green(), background.green()),
                            away(text.blue(), background.blue()));
        EXPECT_GE(contrast(atMost, background), kLeastTextContrast)
            << "the withdrawn tab " << str(tabs->caption(tab)) << ": " << str(text.name()) << " on " << str(background.name())
            << ", " << contrast(text, background) << ":1";
    }
    EXPECT_GT(withdrawn, 0);
    if (!qEnvironmentVariableIsEmpty("PANELSMITH_SHOTS")) screen.save(shotName(QStringLiteral("colours")));
}

// A form the program closes on its own before the window manager has come round to
// showing it (a loaded window manager maps a window late, and the splash's timer or a
// script's About may close it first) stays off the screen when the window manager does
// come round: it must not show over the window with nothing left to close it.
TEST_F(DesktopTest, AFormClosedBeforeTheWindowManagerShowedItStaysOffTheScreen) {
    bool given = false;
    const pid_t manager = qEnvironmentVariableIntValue("PANELSMITH_WINDOW_MANAGER_GROUP", &given);
    if (!given) GTEST_SKIP() << "needs the window manager's process group (PANELSMITH_WINDOW_MANAGER_GROUP) to hold it back";
    struct Form {
        const char* name;
        std::function<QWidget*()> open;
        std::function<void()> close;
    };
    const std::array<Form, 2> forms = {{
        {"the splash, closed by its timer",
         [this] {
             program->splash.visible = true;
             program->form.notifyForms();
             return window->splashForm();
         },
         [this] { app::tmrSplash_Timer(*program); }},
        {"About, closed by a script",
         [this] {
             app::ShowAbout(*program);
             return window->aboutForm();
         },
         [this] { app::aboutOk(*program); }},
    }};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        WId id = 0;
        {
            // The window manager held still while the form shows and closes, and let go
            // however the test ends.
            struct HeldStill {
                pid_t group;
                ~HeldStill() { ::kill(-group, SIGCONT); }
            };
            const HeldStill held{manager};
            ASSERT_TRUE(holdStill(manager));
            QWidget* shown = form.open();
            ASSERT_TRUE(shown->isVisible());
            id = shown->winId();
            QCoreApplication::processEvents();
            form.close();
            ASSERT_FALSE(shown->isVisible());
            QCoreApplication::processEvents();
        }
        // The window manager takes its requests in turn: once a window shown after the
        // form's is on the screen, it has done what it does with the form's.
        QWidget after;
        after.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&after, kWindowManagerWaitMs));
        after.hide();
        EXPECT_FALSE(managed(id)) << "still kept by the window manager";
        const std::optional<QString> info = windowInfo(id);
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->contains(QStringLiteral("IsViewable"))) << "still on the screen";
    }
}

// The main window has one size, which the window manager is told: it offers no way to
// maximise the window (a button that would do nothing).
TEST_F(DesktopTest, TheFixedSizeWindowOffersNoMaximising) {
    QString allowed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (allowed = xprop(window->winId(), "_NET_WM_ALLOWED_ACTIONS")).contains(QStringLiteral("_NET_WM_ACTION_CLOSE")); },
        kWindowManagerWaitMs))
        << str(allowed);
    EXPECT_FALSE(allowed.contains(QStringLiteral("MAXIMIZE"))) << str(allowed);
    EXPECT_TRUE(allowed.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE"))) << str(allowed);
    // What the window says of itself, which window managers that do not read a fixed size
    // from the size hints go by: functions and decorations given, neither all of them nor
    // the maximising ones.
    constexpr unsigned kFunctionsGiven = 0x1, kDecorationsGiven = 0x2, kAll = 0x1, kMaximiseFunction = 0x10,
                       kMaximiseButton = 0x40;
    const QString motif = xprop(window->winId(), "_MOTIF_WM_HINTS");
    QList<unsigned> hints;
    for (const QString& part : motif.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        hints.append(part.trimmed().toUInt(nullptr, 16));
    ASSERT_GE(hints.size(), 3) << str(motif);
    EXPECT_EQ(hints[0] & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven) << str(motif);
    EXPECT_EQ(hints[1] & (kAll | kMaximiseFunction), 0u) << str(motif);
    EXPECT_EQ(hints[2] & (kAll | kMaximiseButton), 0u) << str(motif);
}

// The script runner's shot of a window that has just come up on a real display shows the
// window drawn, not the black of a window the display has not yet been given a picture of.
TEST_F(DesktopTest, AScriptedShotShowsTheWindowDrawn) {
    // Nothing of this test's own on the screen, whose empty parts are black.
    window->hide();
    m_other.hide();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->windowHandle()->isExposed() && !m_other.windowHandle()->isExposed(); },
                                kWindowManagerWaitMs));
    QTemporaryDir run;
    ASSERT_TRUE(run.isValid());
    const QString shot = run.filePath(QStringLiteral("shot.png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                               "PANELSMITH_LOCK_DIRS"}) {
        const QString path = run.filePath(QString::fromLatin1(folder));
        ASSERT_TRUE(QDir().mkpath(path));
        environment.insert(QString::fromLatin1(folder), path);
    }
    environment.insert(QStringLiteral("PANELSMITH_SCRIPT"), QStringLiteral("shot ") + shot + QStringLiteral(";exit"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PANELSMITH_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(kWindowManagerWaitMs)) << "the scripted run did not end";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QImage taken(shot);
    ASSERT_FALSE(taken.isNull()) << program.readAllStandardOutput().toStdString();
    // The window covers a fifth of the largest screen or more; unpainted, only its title
    // bar (and a task bar) shows, a few hundredths.
    constexpr qint64 kLeastDrawnShare = 10;  // one part in this many
    qint64 drawn = 0;
    for (int y = 0; y < taken.height(); ++y)
        for (int x = 0; x < taken.width(); ++x) drawn += taken.pixelColor(x, y) != Qt::black ? 1 : 0;
    EXPECT_GT(drawn * kLeastDrawnShare, qint64{taken.width()} * taken.height())
        << drawn << " of the screen's " << taken.width() * taken.height() << " pixels drawn";
}

}  // namespace
}  // namespace panelsmith::ui
