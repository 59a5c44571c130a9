#include "platform/qt/qt_dialog_place.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace panelsmith::platform::qt {

namespace {

QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> window;
    return window;
}

// At a scale above 1 the window manager's frame, in device pixels, comes to Qt in logical
// pixels rounded on each side, less than it is by up to two at a fractional scale: a few
// pixels are kept free so that the frame never reaches past the screen's edge.
constexpr int kRoundingSlack = 4;

int slackOf(const QScreen& screen) { return screen.devicePixelRatio() == 1.0 ? 0 : kRoundingSlack; }

// What the window manager puts round a window, as far as Qt knows it: its left and top
// part, and in all.
struct Frame {
    QPoint topLeft;
    QSize all;
};

Frame frameOf(const QWidget& window) {
    return {window.geometry().topLeft() - window.frameGeometry().topLeft(), window.frameGeometry().size() - window.size()};
}

// Where bringOnScreen leaves a dialog, sized to fit the screen's free area.
enum class Place : unsigned char {
    Unset,   ///< not placed yet: only sized
    Kept,    ///< where it is, moved only as far as the screen's edge asks
    Centred, ///< centred over its owner (the screen, without one)
};

// Returns what it took the window manager's frame round the dialog to be (in all).
QSize bringOnScreen(QWidget& dialog, Place place) {
    const QScreen* screen = dialog.screen();
    if (!screen) return {};
    const QRect free = screen->availableGeometry().adjusted(0, 0, -slackOf(*screen), -slackOf(*screen));
    // Qt may learn a dialog's frame late, or miss it; the main window's, long known, is as
    // large (the same window manager frames both).
    Frame frame = frameOf(dialog);
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (owner && !owner->isVisible()) owner = nullptr;
    if (owner) {
        const Frame around = frameOf(*owner);
        frame = {QPoint(std::max(frame.topLeft.x(), around.topLeft.x()), std::max(frame.topLeft.y(), around.topLeft.y())),
                 frame.all.expandedTo(around.all)};
    }
    const QSize room = (free.size() - frame.all).expandedTo(QSize(1, 1));
    // (A dialog of one size, as Qt's message box makes itself, gives up some of it.)
    if (dialog.minimumSize() != dialog.minimumSize().boundedTo(room)) dialog.setMinimumSize(dialog.minimumSize().boundedTo(room));
    if (dialog.maximumSize() != dialog.maximumSize().boundedTo(room)) dialog.setMaximumSize(dialog.maximumSize().boundedTo(room));
    if (dialog.size() != dialog.size().boundedTo(room)) dialog.resize(dialog.size().boundedTo(room));
    if (place == Place::Unset) return frame.all;
    QRect whole(dialog.geometry().topLeft() - frame.topLeft, dialog.size() + frame.all);
    if (place == Place::Centred)
        whole.moveCenter(owner ? owner->frameGeometry().center() : free.center());
    else if (free.contains(whole))
        return frame.all;
    const int x = std::clamp(whole.x(), free.left(), std::max(free.left(), free.right() + 1 - whole.width()));
    const int y = std::clamp(whole.y(), free.top(), std::max(free.top(), free.bottom() + 1 - whole.height()));
    // Placed by its client area: where a window's place stands for its frame's depends on
    // whether Qt knows the frame yet, and a window not yet framed would be placed as if it
    // had none, its title bar above where it was put.
    dialog.setGeometry(QRect(QPoint(x, y) + frame.topLeft, dialog.size()));
    return frame.all;
}

// Whether the window system's report of a dialog's place is of the one it was last given,
// with a frame larger by `grown` than it was placed with: at a fractional scale the report
// comes back rounded to the screen's pixels, and a window manager may move a dialog by as
// much as its frame grew (to keep its title bar on the screen).
bool samePlace(const QRect& reported, const QRect& given, QSize grown) {
    constexpr int kRounding = 2;
    const int moved = std::max(grown.width(), grown.height()) + kRounding;
    return std::abs(reported.x() - given.x()) <= moved && std::abs(reported.y() - given.y()) <= moved &&
           std::abs(reported.width() - given.width()) <= kRounding && std::abs(reported.height() - given.height()) <= kRounding;
}

const QString& keeperName() {
    static const QString name = QStringLiteral("panelsmith-screen-keeper");
    return name;
}

// Watches one dialog (its parent) for what may take it off the screen.
class ScreenKeeper final : public QObject {
public:
    using QObject::QObject;

    void place(QWidget& dialog, Place place) {
        m_frame = bringOnScreen(dialog, place);
        m_given = dialog.geometry();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent()) return false;
        auto& dialog = *static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Show:
                // Each time it shows, a dialog comes up centred over its owner, as Qt
                // itself would centre it, but with the frame the window manager puts
                // round the owner rather than Qt's guess at one (far off where a frame
                // has no sides). Placed here, Qt leaves it there.
                place(dialog, dialog.testAttribute(Qt::WA_Moved) ? Place::Kept : Place::Centred);
                break;
            case QEvent::Hide: dialog.setAttribute(Qt::WA_Moved, false); break;
            case QEvent::Move:
            case QEvent::Resize:
                if (!event->spontaneous()) {
                    // What the program does to a dialog. The size and place a dialog was
                    // made with arrive just before its Show event (the place being the
                    // screen's corner): it is only sized until it is placed.
                    place(dialog, dialog.isVisible() ? Place::Kept : Place::Unset);
                } else if (const QSize frame = frameOf(dialog).all;
                           dialog.isVisible() && frame != frame.boundedTo(m_frame) &&
                           samePlace(dialog.geometry(), m_given, frame - m_frame)) {
                    // The window system's reports are otherwise left alone: the operator
                    // may drag a dialog partly off the screen, and a report can come late,
                    // of a place the dialog has since left. But where the window manager
                    // framed the dialog more heavily than the main window it was fitted
                    // by, it may reach past the screen's edge: fitted again.
                    place(dialog, Place::Kept);
                }
                break;
            default: break;
        }
        return false;
    }

private:
    QSize m_frame;  // the frame round the dialog (in all) it was last fitted with
    QRect m_given;  // the client area it was last given
};

}  // namespace

void setMainWindow(QWidget* window) { mainWindow() = window; }

QWidget* dialogOwner() {
    QWidget* main = mainWindow();
    const bool mainShown = main && main->isVisible();
    // A modal dialog of ours over the main window (Assign Devices, a file dialog) keeps
    // what it raises over itself. The splash, modal while the program starts, belongs to
    // no window: once the main window shows, boxes go there.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        bool overMain = !mainShown;
        for (QWidget* up = modal; up && !overMain; up = up->parentWidget()) overMain = up == main;
        if (overMain) return modal;
    }
    if (mainShown) return main;
    return QApplication::activeWindow();
}

QSize dialogRoom(const QWidget* owner) {
    const QWidget* top = owner ? owner->window() : nullptr;
    const QScreen* screen = top ? top->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QSize decorations;
    if (top && top->isVisible()) decorations = top->frameGeometry().size() - top->size();
    const int slack = slackOf(*screen);
    return (screen->availableGeometry().size() - decorations - QSize(slack, slack)).expandedTo(QSize(1, 1));
}

void fitDialog(QWidget& dialog, QSize wanted, const QWidget* owner) {
    const QSize room = dialogRoom(owner);
    dialog.setMaximumSize(room);
    dialog.setMinimumSize(dialog.minimumSize().boundedTo(room));
    dialog.resize(wanted.boundedTo(room));
    keepOnScreen(dialog);
}

namespace {

// Found by name: the keeper declares no meta-object of its own, so a search by type
// would take any other child for it.
ScreenKeeper* keeperOf(QWidget& dialog) {
    return static_cast<ScreenKeeper*>(dialog.findChild<QObject*>(keeperName(), Qt::FindDirectChildrenOnly));
}

}  // namespace

void centreOverOwner(QWidget& dialog) {
    if (ScreenKeeper* keeper = keeperOf(dialog))
        keeper->place(dialog, Place::Centred);
    else
        bringOnScreen(dialog, Place::Centred);
}

void keepOnScreen(QWidget& dialog) {
    if (keeperOf(dialog)) return;
    auto* keeper = new ScreenKeeper(&dialog);
    keeper->setObjectName(keeperName());
    dialog.installEventFilter(keeper);
}

QSize scrollWhereTooSmall(QDialog& dialog, QWidget* body, QWidget* below) {
    auto* scroller = new QScrollArea(&dialog);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);  // a holder, not a stop of the tab chain
    scroller->setWidgetResizable(true);
    scroller->setWidget(body);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroller, 1);
    // The scroll area's own size hint is bounded far below a large screen; what the dialog
    // wants is its body's, whole.
    QSize whole = body->sizeHint().expandedTo(body->minimumSizeHint());
    if (below) {
        // Set in from the dialog's edges as the body's contents are.
        const QMargins margins = body->layout() ? body->layout()->contentsMargins() : QMargins();
        layout->addWidget(below, 0);
        below->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        const QSize under = below->sizeHint().expandedTo(below->minimumSizeHint());
        whole = QSize(std::max(whole.width(), under.width()), whole.height() + under.height());
    }
    return whole;
}

}  // namespace panelsmith::platform::qt
