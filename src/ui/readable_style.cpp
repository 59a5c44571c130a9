#include "ui/readable_style.h"

#include <array>
#include <vector>

#include <QPainter>
#include <QStyleOption>

#include "ui/contrast.h"

namespace panelsmith::ui {

namespace {

// Each text colour with the backgrounds it is drawn on. Window text lies on the window
// and on what the style draws in the button colour (a tab, a frame's title).
struct TextOn {
    QPalette::ColorRole text;
    std::array<QPalette::ColorRole, 2> backgrounds;
};
constexpr std::array kTexts = {
    TextOn{QPalette::WindowText, {QPalette::Window, QPalette::Button}},
    TextOn{QPalette::Text, {QPalette::Base, QPalette::Base}},
    TextOn{QPalette::ButtonText, {QPalette::Button, QPalette::Button}},
};
// A disabled control lies on an enabled window as often as on its own background.
constexpr std::array kGroups = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

}  // namespace

ReadableStyle::ReadableStyle(QStyle* base)
    : QProxyStyle(base), m_fusion(baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0) {}

void ReadableStyle::polish(QPalette& palette) {
    QProxyStyle::polish(palette);
    for (const TextOn& role : kTexts) {
        std::vector<QColor> backgrounds;
        for (QPalette::ColorGroup group : kGroups)
            for (QPalette::ColorRole background : role.backgrounds) backgrounds.push_back(palette.color(group, background));
        // Nearer the enabled text's colour, still apart from it.
        palette.setColor(QPalette::Disabled, role.text,
                         standingOut(palette.color(QPalette::Disabled, role.text),
                                     palette.color(QPalette::Active, role.text), backgrounds, kLeastTextContrast));
    }
}

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!m_fusion || (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)) return;
    // The keyboard's focus shows in the edge, in the highlight's colour.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) return;
    // Where Fusion draws its edge, as it draws it: a pixel wide, smoothed.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(edgeColour(option->palette)));
    const QRect box = option->rect;
    if (element == PE_IndicatorCheckBox) {
        painter->translate(0.5, 0.5);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
    } else {
        const qreal radius = (box.width() + (box.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(QPointF(box.center() + QPoint(1, 1)), radius, radius);
    }
    painter->restore();
}

}  // namespace panelsmith::ui
