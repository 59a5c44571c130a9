#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "window/menu_names.h"

namespace panelsmith::ui {

/// The toolbar's pictures, 28 x 28.
QIcon toolbarIcon(window::ToolbarButton button);

/// The maker's emblem for the splash, `size` pixels square.
QPixmap emblem(int size);

/// The program's icon, as the desktop shows it: the installed icon theme's (named as the
/// desktop entry is), else the same artwork built into the program, at every size it was
/// rendered in.
QIcon programIcon();

/// A picture of an icon, drawn for the screen it is on at whatever scale: a pixmap made
/// once would be blurred on a screen of another scale.
class IconPicture final : public QWidget {
public:
    IconPicture(QIcon icon, int size, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    int m_size;
};

}  // namespace panelsmith::ui
