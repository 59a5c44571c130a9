#include "ui/caption_fit.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <QLabel>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace panelsmith::ui {

namespace {

// Room, in pixels, between a caption's text and a control beside it, so that the two
// never touch.
constexpr int kControlClearance = 2;
constexpr const char* kHomeProperty = "captionHome";

struct Obstacle {
    QWidget* widget;
    bool caption;
};

bool isCaption(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && !label->text().isEmpty();
}

QRect boxOf(const Obstacle& obstacle) {
    return obstacle.caption ? captionTextBox(*static_cast<const QLabel*>(obstacle.widget)) : obstacle.widget->geometry();
}

// The columns a caption may use: inside the border, if the container draws one.
void innerColumns(const QWidget* container, bool bordered, int& left, int& right) {
    left = INT_MIN / 2;
    right = INT_MAX / 2;
    if (!bordered) return;
    const int border = container->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, container) + 1;
    left = border;
    right = container->width() - 1 - border;
}

}  // namespace

QRect captionTextBox(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    const QSize text(metrics.horizontalAdvance(label.text()), metrics.height());
    return QStyle::alignedRect(label.layoutDirection(), label.alignment(), text, label.contentsRect())
        .translated(label.pos());
}

void setCaptionHome(QLabel& label, const QPoint& home) { label.setProperty(kHomeProperty, home); }

void fitCaptions(QWidget* container, bool bordered) {
    if (!container) return;
    // Every caption starts from where the model puts it, so one moved for a neighbour
    // goes back once the neighbour has gone.
    for (QLabel* label : container->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QVariant home = label->property(kHomeProperty);
        if (home.isValid()) label->move(home.toPoint());
    }
    std::vector<Obstacle> shown;
    for (QObject* object : container->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isWindow() || widget->isHidden()) continue;
        if (qobject_cast<QLabel*>(widget) && !isCaption(widget)) continue;  // an empty label shows nothing
        shown.push_back({widget, isCaption(widget)});
    }
    std::vector<QLabel*> captions;
    for (const Obstacle& obstacle : shown)
        if (obstacle.caption) captions.push_back(static_cast<QLabel*>(obstacle.widget));
    // From the left: a caption that moves is then in place for those right of it.
    std::stable_sort(captions.begin(), captions.end(),
                     [](const QLabel* a, const QLabel* b) { return captionTextBox(*a).left() < captionTextBox(*b).left(); });

    int innerLeft = 0;
    int innerRight = 0;
    innerColumns(container, bordered, innerLeft, innerRight);
    for (QLabel* caption : captions) {
        const QRect text = captionTextBox(*caption);
        // Two captions on a line keep a character's width apart, or they read as one.
        const int textGap = QFontMetrics(caption->font()).averageCharWidth();
        int lowest = innerLeft;
        int highest = innerRight;
        for (const Obstacle& other : shown) {
            if (other.widget == caption) continue;
            const QRect box = boxOf(other);
            if (box.isEmpty() || box.bottom() < text.top() || box.top() > text.bottom()) continue;
            const int gap = other.caption ? textGap : kControlClearance;
            if (box.center().x() < text.center().x())
                lowest = std::max(lowest, box.right() + 1 + gap);
            else
                highest = std::min(highest, box.left() - 1 - gap);
        }
        if (text.left() >= lowest && text.right() <= highest) continue;
        if (text.width() > highest - lowest + 1) continue;  // no room on the line: leave it where the model put it
        const int left = std::clamp(text.left(), lowest, highest - text.width() + 1);
        caption->move(caption->x() + left - text.left(), caption->y());
    }
}

}  // namespace panelsmith::ui
