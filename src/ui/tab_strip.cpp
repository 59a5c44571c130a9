#include "ui/tab_strip.h"

#include <algorithm>

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>

#include "ui/contrast.h"

namespace panelsmith::ui {

namespace {

constexpr int kCaptionLines = 2;
constexpr int kVerticalPadding = 8;
constexpr int kHorizontalPadding = 4;
constexpr int kFocusMargin = 2;  // between the focus mark and the caption it surrounds
// The caption lies between a quarter of the tab's height from its top and from its bottom.
constexpr int kCaptionBandEnds = 4;

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
}

void TabStrip::setCaptions(const std::vector<QString>& captions) {
    m_tabs.resize(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) m_tabs[i].caption = captions[i];
    update();
}

void TabStrip::setAvailable(int tab, bool on) {
    if (tab < 0 || tab >= count() || m_tabs[static_cast<std::size_t>(tab)].available == on) return;
    m_tabs[static_cast<std::size_t>(tab)].available = on;
    update();
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    event.setChild(tab);
    QAccessible::updateAccessibility(&event);
}

void TabStrip::setCurrent(int tab) {
    if (m_current == tab) return;
    m_current = tab;
    update();
    announceCurrent();
}

void TabStrip::announceCurrent() {
    if (!QAccessible::isActive() || m_current < 0 || m_current >= count()) return;
    // Screen readers follow the focus to the tab itself, not to the strip.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(m_current);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(m_current);
    QAccessible::updateAccessibility(&selection);
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

void TabStrip::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    announceCurrent();
}

bool TabStrip::available(int tab) const {
    return tab >= 0 && tab < count() && m_tabs[static_cast<std::size_t>(tab)].available;
}

QString TabStrip::caption(int tab) const {
    return tab >= 0 && tab < count() ? m_tabs[static_cast<std::size_t>(tab)].caption : QString();
}

QRect TabStrip::tabRect(int tab) const {
    if (tab < 0 || tab >= count()) return {};
    // Equal shares of the width; the last tab takes what rounding leaves.
    const int left = width() * tab / count();
    const int right = width() * (tab + 1) / count();
    return QRect(left, 0, right - left, height());
}

QSize TabStrip::sizeHint() const {
    return QSize(count() * 60, fontMetrics().lineSpacing() * kCaptionLines + kVerticalPadding);
}

QVariant TabStrip::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle && m_current >= 0 && m_current < count()) return tabRect(m_current);
    return QWidget::inputMethodQuery(query);
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int tab = 0; tab < count(); ++tab) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = tabRect(tab);
        option.shape = QTabBar::RoundedNorth;
        option.position = count() == 1      ? QStyleOptionTab::OnlyOneTab
                          : tab == 0        ? QStyleOptionTab::Beginning
                          : tab == count() - 1 ? QStyleOptionTab::End
                                            : QStyleOptionTab::Middle;
        option.selectedPosition = tab == m_current + 1   ? QStyleOptionTab::PreviousIsSelected
                                  : tab == m_current - 1 ? QStyleOptionTab::NextIsSelected
                                                         : QStyleOptionTab::NotAdjacent;
        option.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (tab == m_current) option.state |= QStyle::State_Selected;
        if (!available(tab)) option.state &= ~QStyle::State_Enabled;
        style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
        const QRect text = option.rect.adjusted(kHorizontalPadding, tab == m_current ? 0 : 2, -kHorizontalPadding, 0);
        QPalette colours = palette();
        if (!available(tab)) {
            // A withdrawn page reads grey, and still reads: the greyed caption stands out
            // from the tab as the style filled it, a shade darker than the window.
            colours.setCurrentColorGroup(QPalette::Disabled);
            colours.setColor(QPalette::WindowText,
                             standingOut(colours.color(QPalette::WindowText), colours.color(QPalette::Active, QPalette::WindowText),
                                         fillOf(option), kLeastTextContrast));
        }
        style()->drawItemText(&painter, text, Qt::AlignCenter | Qt::TextWordWrap, colours, available(tab), caption(tab),
                              QPalette::WindowText);
        if (tab == m_current && hasFocus()) {
            // The focus mark: round the current tab's caption, as a tab bar draws it.
            QStyleOptionFocusRect mark;
            mark.initFrom(this);
            // Whenever the strip has the focus, however it came (start-up, the page
            // keys, an arrow key): a style draws the mark only after a Tab otherwise.
            mark.state |= QStyle::State_KeyboardFocusChange;
            mark.rect = style()->itemTextRect(fontMetrics(), text, Qt::AlignCenter | Qt::TextWordWrap, true, caption(tab))
                            .adjusted(-kFocusMargin, -kFocusMargin, kFocusMargin, kFocusMargin)
                            .intersected(option.rect.adjusted(1, 1, -1, -1));
            mark.backgroundColor = palette().color(QPalette::Window);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
        }
    }
}

std::vector<QColor> TabStrip::fillOf(const QStyleOptionTab& tab) const {
    const qreal scale = devicePixelRatioF();
    QImage shape(tab.rect.size() * scale, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(scale);
    shape.fill(palette().color(QPalette::Window));
    QStyleOptionTab alone = tab;
    alone.rect.moveTopLeft(QPoint(0, 0));
    QPainter painter(&shape);
    style()->drawControl(QStyle::CE_TabBarTabShape, &alone, &painter, this);
    painter.end();
    // Down its middle, across the rows the caption takes (a style may shade a tab from
    // top to bottom).
    std::vector<QColor> shades;
    for (int y = shape.height() / kCaptionBandEnds; y <= shape.height() - shape.height() / kCaptionBandEnds; ++y)
        if (const QColor shade = shape.pixelColor(shape.width() / 2, y); std::find(shades.begin(), shades.end(), shade) == shades.end())
            shades.push_back(shade);
    return shades;
}

void TabStrip::ask(int tab) {
    if (available(tab) && tab != m_current && onOperatorSelect) onOperatorSelect(tab);
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int tab = 0; tab < count(); ++tab)
        if (tabRect(tab).contains(event->position().toPoint())) ask(tab);
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
    // The arrow keys step from the current tab, Home and End walk in from either end;
    // each stops at the first page that is not withdrawn.
    int from = 0;
    int step = 0;
    switch (event->key()) {
        case Qt::Key_Left: from = m_current - 1; step = -1; break;
        case Qt::Key_Right: from = m_current + 1; step = 1; break;
        case Qt::Key_Home: from = 0; step = 1; break;
        case Qt::Key_End: from = count() - 1; step = -1; break;
        default: QWidget::keyPressEvent(event); return;
    }
    for (int tab = from; tab >= 0 && tab < count(); tab += step) {
        if (available(tab)) {
            ask(tab);
            return;
        }
    }
}

}  // namespace panelsmith::ui
