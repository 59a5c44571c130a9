/*
 * Builds a keyboard focus order from where widgets sit and applies it. focusOrder walks the widget
 * tree through collect, which sorts each container's relevant children by lines
 * (sortInReadingOrder, built on onOneLine) or by columns (sortInColumns, which runs
 * sortInReadingOrder within each column) and expands holders in place. applyFocusOrder then gives
 * each run of sibling option buttons one Tab stop and links every focus-taking widget with
 * QWidget::setTabOrder in list order. No state is kept between calls.
 */
#include "ui/reading_order.h"

#include <algorithm>

#include <QRadioButton>
#include <QRect>
#include <QWidget>

namespace panelsmith::ui {

namespace {

// Integer halving: top 10 and height 21 give 20.
int middle(const QRect& box) { return box.top() + box.height() / 2; }

bool takesFocus(const QWidget* widget) { return widget->focusPolicy() != Qt::NoFocus; }

bool holdsFocus(const QWidget* widget) {
    // findChildren searches every descendant, so a frame whose page holds a button still counts as
    // a holder.
    const auto children = widget->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(),
                       [](const QWidget* child) { return !child->isWindow() && takesFocus(child); });
}

void collect(QWidget* container, const std::vector<const QWidget*>& byColumn, std::vector<QWidget*>& out) {
    std::vector<QWidget*> blocks;
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow()) continue;
        // Labels and other widgets without a stop take no part: they would only move
        // the lines of the order about.
        if (takesFocus(child) || holdsFocus(child)) blocks.push_back(child);
    }
    // Only this container is checked against byColumn; a holder inside it goes back to reading
    // order unless it is listed too.
    if (std::find(byColumn.begin(), byColumn.end(), container) != byColumn.end())
        sortInColumns(blocks);
    else
        sortInReadingOrder(blocks);
    // A child that takes focus is one stop even if it holds focus-takers; its descendants are not
    // visited.
    for (QWidget* block : blocks) {
        if (takesFocus(block))
            out.push_back(block);
        else
            collect(block, byColumn, out);
    }
}

bool usable(const QWidget* widget) { return !widget->isHidden() && widget->isEnabled(); }

// The buttons of one option group (consecutive in `order`, one parent): the chosen
// one, else the first one that can take focus, keeps the Tab stop.
void settleGroup(const std::vector<QRadioButton*>& group) {
    // Three passes in falling priority: checked and usable, then first usable, then first at all,
    // so the group keeps a stop even while all its buttons are hidden; an empty group changes
    // nothing.
    QRadioButton* stop = nullptr;
    for (QRadioButton* button : group)
        if (!stop && button->isChecked() && usable(button)) stop = button;
    for (QRadioButton* button : group)
        if (!stop && usable(button)) stop = button;
    if (!stop && !group.empty()) stop = group.front();
    for (QRadioButton* button : group) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

bool onOneLine(const QRect& a, const QRect& b) {
    // QRect's bottom is inclusive. Example: a spans 0..19 (middle 10) and b spans 5..30 (middle
    // 18); neither lies within the other, but each middle lies in the other's span, so they share
    // a line.
    const bool within = (a.top() >= b.top() && a.bottom() <= b.bottom()) || (b.top() >= a.top() && b.bottom() <= a.bottom());
    const int am = middle(a);
    const int bm = middle(b);
    return within || (am >= b.top() && am <= b.bottom() && bm >= a.top() && bm <= a.bottom());
}

void sortInReadingOrder(std::vector<QWidget*>& siblings) {
    // Stable, so widgets with equal middles keep their previous relative order.
    std::stable_sort(siblings.begin(), siblings.end(), [](const QWidget* a, const QWidget* b) {
        return middle(a->geometry()) < middle(b->geometry());
    });
    std::vector<QWidget*> sorted;
    sorted.reserve(siblings.size());
    auto lineStart = siblings.begin();
    while (lineStart != siblings.end()) {
        const QRect first = (*lineStart)->geometry();
        // Each widget is tested against the line's first widget only, not against the others on
        // the line.
        auto lineEnd = std::find_if(lineStart + 1, siblings.end(),
                                    [&first](const QWidget* w) { return !onOneLine(first, w->geometry()); });
        std::vector<QWidget*> line(lineStart, lineEnd);
        std::stable_sort(line.begin(), line.end(),
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        sorted.insert(sorted.end(), line.begin(), line.end());
        lineStart = lineEnd;
    }
    siblings = std::move(sorted);
}

void sortInColumns(std::vector<QWidget*>& siblings) {
    std::stable_sort(siblings.begin(), siblings.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    std::vector<QWidget*> sorted;
    sorted.reserve(siblings.size());
    auto columnStart = siblings.begin();
    while (columnStart != siblings.end()) {
        // The right edge grows as widgets join: A spanning x 0..99 and B spanning 50..199 let C at
        // x 150 join through B.
        int right = (*columnStart)->geometry().right();
        auto columnEnd = columnStart + 1;
        for (; columnEnd != siblings.end() && (*columnEnd)->x() <= right; ++columnEnd)
            right = std::max(right, (*columnEnd)->geometry().right());
        std::vector<QWidget*> column(columnStart, columnEnd);
        sortInReadingOrder(column);
        sorted.insert(sorted.end(), column.begin(), column.end());
        columnStart = columnEnd;
    }
    siblings = std::move(sorted);
}

std::vector<QWidget*> focusOrder(QWidget* root, const std::vector<const QWidget*>& byColumn) {
    std::vector<QWidget*> out;
    collect(root, byColumn, out);
    return out;
}

void applyFocusOrder(const std::vector<QWidget*>& order) {
    std::vector<QRadioButton*> group;
    for (QWidget* widget : order) {
        auto* button = qobject_cast<QRadioButton*>(widget);
        // A run ends at any other widget or a change of parent, so same-parent buttons split by
        // another widget form two groups.
        if (!group.empty() && (!button || button->parentWidget() != group.front()->parentWidget())) {
            settleGroup(group);
            group.clear();
        }
        if (button) group.push_back(button);
    }
    // Settles the run still open at the end of the list.
    settleGroup(group);

    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        // Widgets with NoFocus are skipped, and the chain links straight across them.
        if (!takesFocus(widget)) continue;
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace panelsmith::ui
