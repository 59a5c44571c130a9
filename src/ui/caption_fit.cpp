#include "ui/caption_fit.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QHash>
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
    QRect box;  ///< a caption's text, any other control's whole widget
};

bool isCaption(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && !label->text().isEmpty();
}

// Shaping a text is by far the dearest part of fitting: the window has a few fonts and
// a few hundred captions, so each text is measured once per font for the whole run.
struct FontMeasures {
    int height = 0;
    int averageCharWidth = 0;
    QHash<QString, int> widths;
};

CaptionFitCounts counts;

FontMeasures& measuresOf(const QFont& font) {
    static QHash<QFont, FontMeasures> fonts;
    auto it = fonts.find(font);
    if (it == fonts.end()) {
        const QFontMetrics metrics(font);
        it = fonts.insert(font, FontMeasures{metrics.height(), metrics.averageCharWidth(), {}});
    }
    return *it;
}

int textWidth(const QFont& font, const QString& text) {
    FontMeasures& measures = measuresOf(font);
    auto it = measures.widths.constFind(text);
    if (it == measures.widths.cend()) {
        it = measures.widths.insert(text, QFontMetrics(font).horizontalAdvance(text));
        ++counts.textsMeasured;
    }
    return *it;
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
    const QFont& font = label.font();
    const QSize text(textWidth(font, label.text()), measuresOf(font).height);
    return QStyle::alignedRect(label.layoutDirection(), label.alignment(), text, label.contentsRect())
        .translated(label.pos());
}

void setCaptionHome(QLabel& label, const QPoint& home) { label.setProperty(kHomeProperty, home); }

CaptionFitCounts captionFitCounts() { return counts; }

void fitCaptions(QWidget* container, bool bordered) {
    if (!container) return;
    ++counts.containersFitted;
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
        const bool caption = isCaption(widget);
        if (!caption && qobject_cast<QLabel*>(widget)) continue;  // an empty label shows nothing
        shown.push_back({widget, caption,
                         caption ? captionTextBox(*static_cast<const QLabel*>(widget)) : widget->geometry()});
    }
    std::vector<std::size_t> captions;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].caption) captions.push_back(i);
    // From the left: a caption that moves is then in place for those right of it.
    std::stable_sort(captions.begin(), captions.end(),
                     [&shown](std::size_t a, std::size_t b) { return shown[a].box.left() < shown[b].box.left(); });

    int innerLeft = 0;
    int innerRight = 0;
    innerColumns(container, bordered, innerLeft, innerRight);
    for (std::size_t at : captions) {
        auto* caption = static_cast<QLabel*>(shown[at].widget);
        const QRect text = shown[at].box;
        // Two captions on a line keep a character's width apart, or they read as one.
        const int textGap = measuresOf(caption->font()).averageCharWidth;
        int lowest = innerLeft;
        int highest = innerRight;
        for (const Obstacle& other : shown) {
            if (other.widget == caption) continue;
            const QRect& box = other.box;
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
        shown[at].box.translate(left - text.left(), 0);
    }
}

}  // namespace panelsmith::ui
