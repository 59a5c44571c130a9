/*
 * Converts the window model's twips to pixels at the primary screen's logical resolution.
 */
#include "ui/twips.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace panelsmith::ui {

TwipScale TwipScale::ofScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return TwipScale(screen ? screen->logicalDotsPerInch() : 96.0);
}

int TwipScale::px(int twips) const {
    // Rounds to nearest: at 96 dpi, 100 twips is 6.67 pixels, so 7.
    return static_cast<int>(std::lround(twips * m_dotsPerInch / kTwipsPerInch));
}

QRect TwipScale::rect(const window::Geometry& g) const {
    return QRect(px(g.left), px(g.top), px(g.width), px(g.height));
}

}  // namespace panelsmith::ui
