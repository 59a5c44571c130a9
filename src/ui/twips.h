#pragma once

#include <QRect>

#include "window/controls.h"

namespace panelsmith::ui {

/// The window model measures in twips (1440 to the inch); the view in pixels at the
/// screen's logical resolution (15 twips to the pixel at 96 dpi).
class TwipScale {
public:
    static constexpr double kTwipsPerInch = 1440.0;
    explicit TwipScale(double dotsPerInch = 96.0) : m_dotsPerInch(dotsPerInch) {}
    /// The scale of the primary screen (96 dpi without one).
    static TwipScale ofScreen();

    int px(int twips) const;
    QRect rect(const window::Geometry& geometry) const;

private:
    double m_dotsPerInch;
};

}  // namespace panelsmith::ui
