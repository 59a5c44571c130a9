#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace panelsmith::ui {

/// The place of one window of the program among those open at once in the user's session:
/// the first takes slot 0, a second slot 1 while the first is open, and so on; a slot is
/// free again once its window's process has ended, however it ended. Each slot is a small
/// file in the session's runtime folder naming its process.
class WindowSlot {
public:
    /// Takes the lowest free slot in `folder` (made if missing); slot 0 where the folder
    /// cannot be used.
    explicit WindowSlot(const QString& folder = defaultFolder());
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    int index() const { return m_index; }

    /// $XDG_RUNTIME_DIR/qrl-panelsmith.
    static QString defaultFolder();

private:
    QString m_file;  ///< the slot's file, empty when none was made
    int m_index = 0;
};

/// Where the window of slot `index` goes: `first` (the first window's place) moved down and
/// right by one step per slot, so that no window hides another, wrapping round to `first`
/// before the frame `size` would leave `available`.
QPoint cascaded(QPoint first, QSize size, const QRect& available, int index);

}  // namespace panelsmith::ui
