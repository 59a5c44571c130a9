/*
 * Draws the program's pictures with QPainter. Each toolbar icon is painted on a transparent
 * 28-pixel pixmap by helpers that work in fixed coordinates of that square, so Get and Send share
 * one card and differ only in their arrow's direction and colour. The emblem instead scales every
 * coordinate by the size asked for. The program icon comes from the icon theme, falling back to
 * the built-in resource files. IconPicture keeps its icon and paints it anew whenever the widget
 * is drawn.
 */
#include "ui/pictures.h"

#include <array>
#include <utility>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace panelsmith::ui {

namespace {

// The helpers' fixed coordinates reach up to 27, so they rely on this size.
constexpr int kIconSize = 28;
// The sizes the program's icon is rendered in (dist/icons, built in as resources).
constexpr std::array kProgramIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// A sheet of paper with its corner folded over.
void drawSheet(QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(6, 2);
    sheet.lineTo(17, 2);
    sheet.lineTo(23, 8);
    sheet.lineTo(23, 26);
    sheet.lineTo(6, 26);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(17, 2);
    fold.lineTo(17, 8);
    fold.lineTo(23, 8);
    p.setBrush(QColor(220, 220, 220));
    p.drawPath(fold);
    p.setPen(QPen(QColor(150, 170, 200), 1));
    // Four rule lines, at y 12, 15, 18 and 21; the next one, at 24, is past the limit of 22.
    for (int y = 12; y <= 22; y += 3) p.drawLine(9, y, 20, y);
}

void drawFolder(QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 20), 1.2));
    p.setBrush(QColor(230, 190, 80));
    QPainterPath back;
    back.moveTo(2, 7);
    back.lineTo(10, 7);
    back.lineTo(12, 9);
    back.lineTo(24, 9);
    back.lineTo(24, 24);
    back.lineTo(2, 24);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(250, 215, 110));
    QPainterPath front;
    front.moveTo(2, 24);
    front.lineTo(6, 13);
    front.lineTo(27, 13);
    front.lineTo(24, 24);
    front.closeSubpath();
    p.drawPath(front);
}

void drawDisk(QPainter& p) {
    p.setPen(QPen(QColor(20, 30, 70), 1.2));
    p.setBrush(QColor(50, 80, 160));
    p.drawRoundedRect(QRectF(3, 3, 22, 22), 2, 2);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(8, 3, 12, 8));
    p.setBrush(QColor(50, 80, 160));
    p.drawRect(QRectF(15, 4.5, 3, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 15, 14, 10));
}

// The card: a circuit board with its connector pins.
void drawCard(QPainter& p, const QRectF& box) {
    p.setPen(QPen(QColor(10, 60, 20), 1));
    p.setBrush(QColor(40, 140, 70));
    p.drawRect(box);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(box.left() + 3, box.top() + 2, 6, 4));
    p.setPen(QPen(QColor(220, 180, 40), 1));
    // Pins every 3 pixels from two in from the left, reaching 2 pixels below the board: for the
    // box (2, 2, 24, 9) they are at x 4 to 22, seven pins, from y 11 to 13.
    for (qreal x = box.left() + 2; x < box.right() - 1; x += 3) p.drawLine(QPointF(x, box.bottom()), QPointF(x, box.bottom() + 2));
}

// An arrow from `from` to `to`.
void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // Unit direction; the floor of 1 on the length keeps a zero-length arrow from dividing by
    // zero. For (14, 14) to (14, 23) it is (0, 1), and the head's corners are (14, 26), (9, 19)
    // and (19, 19).
    const QPointF direction = (to - from) / std::max(1.0, QLineF(from, to).length());
    const QPointF across(-direction.y(), direction.x());
    QPolygonF head;
    head << to + direction * 3 << to - direction * 4 + across * 5 << to - direction * 4 - across * 5;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

}  // namespace

QIcon toolbarIcon(window::ToolbarButton button) {
    QPixmap picture(kIconSize, kIconSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (button) {
        case window::ToolbarButton::New: drawSheet(p); break;
        case window::ToolbarButton::Open: drawFolder(p); break;
        case window::ToolbarButton::Save: drawDisk(p); break;
        case window::ToolbarButton::Get:
            // From the card into the program.
            drawCard(p, QRectF(2, 2, 24, 9));
            drawArrow(p, QPointF(14, 14), QPointF(14, 23), QColor(30, 90, 200));
            break;
        case window::ToolbarButton::Send:
            // From the program to the card.
            drawCard(p, QRectF(2, 2, 24, 9));
            drawArrow(p, QPointF(14, 25), QPointF(14, 16), QColor(200, 80, 20));
            break;
    }
    // Painting ends before the pixmap is turned into an icon.
    p.end();
    return QIcon(picture);
}

QPixmap emblem(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 90));
    p.drawEllipse(QRectF(0, 0, s, s));
    // Three bars of a level meter inside the ring.
    const QColor bars[] = {QColor(0, 191, 0), QColor(192, 192, 0), QColor(191, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        // Bars grow by 0.15 of the size and all stand on 0.75: at size 100 they are 25, 40 and 55
        // high, starting at x 27, 44 and 61.
        const qreal height = s * (0.25 + 0.15 * i);
        p.setBrush(bars[i]);
        p.drawRect(QRectF(s * (0.27 + 0.17 * i), s * 0.75 - height, s * 0.12, height));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(230, 230, 240), s * 0.05));
    // A light ring just inside the disc's edge, its pen 5 percent of the size wide.
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    p.end();
    return picture;
}

QIcon programIcon() {
    QIcon builtIn;
    for (int size : kProgramIconSizes)
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/com.ombrix.Panelsmith.png").arg(size), QSize(size, size));
    // The theme's icon named after the desktop entry wins; the built-in set is used only when the
    // theme has none.
    return QIcon::fromTheme(QGuiApplication::desktopFileName(), builtIn);
}

IconPicture::IconPicture(QIcon icon, int size, QWidget* parent) : QWidget(parent), m_icon(std::move(icon)), m_size(size) {
    // Fixed to the square it was asked for, so layouts neither stretch nor shrink the picture.
    setFixedSize(size, size);
}

QSize IconPicture::sizeHint() const { return {m_size, m_size}; }

void IconPicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    m_icon.paint(&painter, rect());
}

}  // namespace panelsmith::ui
