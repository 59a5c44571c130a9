#include "platform/qt/qt_dialog_place.h"

#include <algorithm>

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

void bringOnScreen(QWidget& dialog) {
    const QScreen* screen = dialog.screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry().adjusted(0, 0, -slackOf(*screen), -slackOf(*screen));
    // Qt may learn a dialog's frame late, or miss it; the main window's, long known, is as
    // large (the same window manager frames both).
    Frame frame = frameOf(dialog);
    if (const QWidget* owner = dialog.parentWidget(); owner && owner->window()->isVisible()) {
        const Frame around = frameOf(*owner->window());
        frame = {QPoint(std::max(frame.topLeft.x(), around.topLeft.x()), std::max(frame.topLeft.y(), around.topLeft.y())),
                 frame.all.expandedTo(around.all)};
    }
    const QSize room = (free.size() - frame.all).expandedTo(QSize(1, 1));
    if (dialog.maximumSize() != dialog.maximumSize().boundedTo(room)) dialog.setMaximumSize(dialog.maximumSize().boundedTo(room));
    if (dialog.size() != dialog.size().boundedTo(room)) dialog.resize(dialog.size().boundedTo(room));
    const QRect whole(dialog.geometry().topLeft() - frame.topLeft, dialog.size() + frame.all);
    if (free.contains(whole)) return;
    const int x = std::clamp(whole.x(), free.left(), std::max(free.left(), free.right() + 1 - whole.width()));
    const int y = std::clamp(whole.y(), free.top(), std::max(free.top(), free.bottom() + 1 - whole.height()));
    // A window's place is its frame's.
    dialog.move(x, y);
}

// Watches one dialog (its parent) for what may take it off the screen.
class ScreenKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == parent() && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
            bringOnScreen(*static_cast<QWidget*>(watched));
        return false;
    }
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

void keepOnScreen(QWidget& dialog) {
    // Found by name: the keeper declares no meta-object of its own, so a search by type
    // would take any other child for it.
    const QString keeperName = QStringLiteral("panelsmith-screen-keeper");
    if (dialog.findChild<QObject*>(keeperName, Qt::FindDirectChildrenOnly)) return;
    auto* keeper = new ScreenKeeper(&dialog);
    keeper->setObjectName(keeperName);
    dialog.installEventFilter(keeper);
}

QSize scrollWhereTooSmall(QDialog& dialog, QWidget* body) {
    auto* scroller = new QScrollArea(&dialog);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(body);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    // The scroll area's own size hint is bounded far below a large screen; what the dialog
    // wants is its body's, whole.
    return body->sizeHint().expandedTo(body->minimumSizeHint());
}

}  // namespace panelsmith::platform::qt
