#include "ui/control_binders.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "ui/accessible.h"
#include "ui/caption_fit.h"
#include "ui/reading_order.h"
#include "ui/slider_ticks.h"
#include "window/accessibility.h"
#include "window/frame.h"

namespace panelsmith::ui {

using window::Kind;

ControlBinder::ControlBinder(window::Form& form, Kind kind, int index, const ViewMetrics& metrics)
    : m_form(form), m_kind(kind), m_index(index), m_metrics(metrics) {}

ControlBinder::~ControlBinder() = default;

void ControlBinder::attach(QWidget* parent) {
    m_widget = make(parent);
    m_widget->setObjectName(QString::fromStdString(window::controlName(m_kind, m_index)));
    refresh();
}

QRect ControlBinder::place() const {
    const window::Geometry& g = model().geometry();
    const QSize hint = m_widget->sizeHint();
    return QRect(m_metrics.scale.px(g.left), m_metrics.scale.px(g.top), g.width > 0 ? m_metrics.scale.px(g.width) : hint.width(),
                 g.height > 0 ? m_metrics.scale.px(g.height) : hint.height());
}

void ControlBinder::refresh() {
    if (!m_widget) return;
    const window::Control& control = model();
    const QSignalBlocker blocker(m_widget);
    QFont font = m_metrics.formFont;
    if (control.fontPoints() > 0) font.setPointSize(control.fontPoints());
    font.setBold(control.bold());
    m_widget->setFont(font);
    refreshContent();
    m_widget->setGeometry(place());
    // The window moves a caption clear of its neighbours from where the model puts it.
    if (auto* label = qobject_cast<QLabel*>(m_widget.data())) setCaptionHome(*label, label->pos());
    m_widget->setEnabled(control.enabled());
    m_widget->setToolTip(QString::fromLatin1(control.toolTip().data(), static_cast<qsizetype>(control.toolTip().size())));
    m_widget->setVisible(control.visible());
}

namespace {

constexpr int kSliderInset = 3;  // pixels
constexpr int kSwatchFocusInset = 2;  // pixels between a swatch's edge and its focus mark
constexpr int kLightColour = 128;     // lightness from which a colour takes black writing

Qt::Alignment alignmentOf(window::Align align) {
    switch (align) {
        case window::Align::Left: return Qt::AlignLeft | Qt::AlignTop;
        case window::Align::Right: return Qt::AlignRight | Qt::AlignTop;
        case window::Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

/// Text controls never cut their own text: they grow past the model's box if the
/// screen font needs it, away from the side their text is aligned to (a right-aligned
/// caption grows to the left, a centred one to both sides), so the text stays where
/// the model puts it.
QRect noSmallerThanText(QRect box, const QSize& hint, window::Align align = window::Align::Left) {
    const int extra = std::max(0, hint.width() - box.width());
    switch (align) {
        case window::Align::Left: box.setRight(box.right() + extra); break;
        case window::Align::Right: box.setLeft(box.left() - extra); break;
        case window::Align::Center:
            box.setLeft(box.left() - extra / 2);
            box.setRight(box.right() + extra - extra / 2);
            break;
    }
    box.setHeight(std::max(box.height(), hint.height()));
    return box;
}

class LabelBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        m_label = new QLabel(parent);
        m_label->setTextFormat(Qt::PlainText);
        return m_label;
    }
    void refreshContent() override {
        m_label->setText(plainCaption(model().caption()));
        m_label->setAlignment(alignmentOf(model().align()));
    }
    QRect place() const override {
        return noSmallerThanText(ControlBinder::place(), m_label->sizeHint(), model().align());
    }

private:
    QLabel* m_label = nullptr;
};

class FrameBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        if (form().fra(index()).borderless()) {
            auto* holder = new QWidget(parent);
            // An option pair's frame is the group a screen reader names the pair by.
            if (window::findSpokenName(Kind::Frame, index())) markAsGroup(*holder);
            return holder;
        }
        m_box = new QGroupBox(parent);
        return m_box;
    }
    void refreshContent() override {
        if (m_box) m_box->setTitle(fromModel(model().caption()));
    }
    QRect place() const override {
        QRect box = ControlBinder::place();
        if (m_box) return box;
        // A borderless frame only groups (an option pair); it grows to show its
        // controls whole where the screen font runs wider than the model's box.
        const QRect children = widget()->childrenRect();
        if (!children.isEmpty()) {
            box.setWidth(std::max(box.width(), children.right() + 1));
            box.setHeight(std::max(box.height(), children.bottom() + 1));
        }
        return box;
    }

private:
    QGroupBox* m_box = nullptr;
};

/// An option button whose arrow keys choose among the options of its group (the
/// buttons sharing its parent, in reading order, wrapping round), as one Tab stop's
/// choices do: focus moves to the next usable option and clicks it.
class OptionButtonWidget final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
        const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
        if ((!back && !forward) || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        std::vector<QWidget*> group;
        for (QRadioButton* button : parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            group.push_back(button);
        sortInReadingOrder(group);
        const auto count = static_cast<std::ptrdiff_t>(group.size());
        const std::ptrdiff_t at = std::find(group.begin(), group.end(), this) - group.begin();
        for (std::ptrdiff_t step = 1; step < count; ++step) {
            const std::ptrdiff_t next = ((back ? at - step : at + step) % count + count) % count;
            auto* candidate = static_cast<QRadioButton*>(group[static_cast<std::size_t>(next)]);
            if (candidate->isHidden() || !candidate->isEnabled()) continue;
            candidate->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            candidate->click();
            break;
        }
        event->accept();
    }
};

class OptionBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        m_button = new OptionButtonWidget(parent);
        // The model keeps the pair exclusive and may leave both clear; Qt decides nothing.
        m_button->setAutoExclusive(false);
        QObject::connect(m_button, &QRadioButton::clicked, guard(), [this] {
            form().operatorClickOption(index());
            refresh();
        });
        return m_button;
    }
    void refreshContent() override {
        m_button->setText(fromModel(model().caption()));
        m_button->setChecked(form().opt(index()).value());
    }
    QRect place() const override { return noSmallerThanText(ControlBinder::place(), m_button->sizeHint()); }

private:
    QRadioButton* m_button = nullptr;
};

class CheckBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        m_box = new QCheckBox(parent);
        m_box->setTristate(true);  // value 2 shows greyed
        QObject::connect(m_box, &QCheckBox::clicked, guard(), [this] {
            // A click ticks an unticked or greyed box and clears a ticked one; only the
            // program makes a box grey.
            const int value = form().chk(index()).value() == 1 ? 0 : 1;
            form().operatorSetCheck(index(), value);
            refresh();
        });
        return m_box;
    }
    void refreshContent() override {
        m_box->setText(fromModel(model().caption()));
        static constexpr Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        m_box->setCheckState(kStates[std::clamp(form().chk(index()).value(), 0, 2)]);
    }
    QRect place() const override { return noSmallerThanText(ControlBinder::place(), m_box->sizeHint()); }

private:
    QCheckBox* m_box = nullptr;
};

class ComboBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        m_list = new QComboBox(parent);
        m_list->setEditable(false);
        // The page gives every list its width. AdjustToContents would have Qt resize the
        // list to its items a moment after any of them changes (and the list would jump
        // between that and the page's width); this policy never resizes, and the size
        // hint, which only gives the height here, ignores the items.
        m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_list->setMinimumContentsLength(0);
        QObject::connect(m_list, &QComboBox::activated, guard(), [this](int item) {
            form().operatorSelectCombo(index(), item);
            refresh();
        });
        return m_list;
    }
    void refreshContent() override {
        const window::ComboBox& list = form().cbo(index());
        QStringList items;
        for (const std::string& item : list.items()) items << fromModel(item);
        QStringList shown;
        for (int i = 0; i < m_list->count(); ++i) shown << m_list->itemText(i);
        if (shown != items) {
            m_list->clear();
            m_list->addItems(items);
        }
        m_list->setCurrentIndex(list.listIndex());
    }
    QRect place() const override {
        // A drop-down list is as high as its font makes it, whatever the model says.
        QRect box = ControlBinder::place();
        box.setHeight(m_list->sizeHint().height());
        return box;
    }

private:
    QComboBox* m_list = nullptr;
};

class SliderBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        const bool vertical = form().sld(index()).orientation() == window::Orientation::Vertical;
        m_slider = new TickedSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
        if (vertical) {
            // Min at the top, and the arrow keys move the thumb the way they point.
            m_slider->setInvertedAppearance(true);
            m_slider->setInvertedControls(true);
        }
        const QSlider::TickPosition ticks = vertical ? QSlider::TicksRight : QSlider::TicksBelow;
        m_slider->setTickPosition(form().sld(index()).tickMarks() ? ticks : QSlider::NoTicks);
        m_slider->setSingleStep(1);
        QObject::connect(m_slider, &QSlider::valueChanged, guard(), [this](int value) {
            if (m_slider->isSliderDown())
                form().operatorScrollSlider(index(), value);
            else
                form().operatorSetSlider(index(), value);
            refresh();
        });
        return m_slider;
    }
    void refreshContent() override {
        const window::Slider& slider = form().sld(index());
        m_slider->setRange(slider.min(), std::max(slider.min(), slider.max()));
        m_slider->setValue(slider.value());
        m_slider->setPageStep(slider.largeChange());
        // Marks a large change apart, fewer where the slider is too short for them.
        QStyleOptionSlider option;
        option.initFrom(m_slider);
        option.orientation = m_slider->orientation();
        const int handle = m_slider->style()->pixelMetric(QStyle::PM_SliderLength, &option, m_slider);
        const QRect box = place();
        const int length = m_slider->orientation() == Qt::Horizontal ? box.width() : box.height();
        m_slider->setTickInterval(tickInterval(length - handle, m_slider->maximum() - m_slider->minimum(),
                                               slider.largeChange()));
    }
    QRect place() const override {
        // The original slider draws its channel inset from its ends, and the value
        // labels beside it start right there; Qt's groove runs to the edges, so the
        // widget gives up a few pixels at each end to keep those labels readable.
        QRect box = ControlBinder::place();
        if (m_slider->orientation() == Qt::Horizontal) {
            if (box.width() > 4 * kSliderInset) box.adjust(kSliderInset, 0, -kSliderInset, 0);
        } else if (box.height() > 4 * kSliderInset) {
            box.adjust(0, kSliderInset, 0, -kSliderInset);
        }
        return box;
    }

private:
    QSlider* m_slider = nullptr;
};

class TextBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        m_edit = new QLineEdit(parent);
        QObject::connect(m_edit, &QLineEdit::textEdited, guard(), [this](const QString& text) {
            // One byte per character, as the card keeps it.
            const QByteArray bytes = text.toLatin1();
            form().operatorSetText(index(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            refresh();
        });
        return m_edit;
    }
    void refreshContent() override {
        const window::TextBox& box = form().txt(index());
        const std::string& text = box.text();
        const QString wanted = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        // The edit's limit cuts its own text too: it follows the box, so that a text an
        // image gave the box is shown whole; the box cuts an edit to 15 itself.
        m_edit->setMaxLength(static_cast<int>(box.shownLength()));
        if (m_edit->text() != wanted) {
            const int cursor = m_edit->cursorPosition();
            m_edit->setText(wanted);
            m_edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(wanted.size())));
        }
    }

private:
    QLineEdit* m_edit = nullptr;
};

/// A captionless button that stands for a colour (a region's swatch, the input
/// selector's marks): painted flat in exactly its background colour, where a style
/// would shade a gradient over it, inside a thin edge, with the focus mark while it
/// has the focus. A mark of the input selector (a checkable one) carries no colour of
/// the card's: the chosen one is filled in the window's text colour (black on a light
/// desktop, as the card's documentation draws it), the other in the button colour, so
/// both read on any palette. The edge takes the text colour too, which stands out
/// from the window whatever its colours.
class SwatchButtonWidget final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect box = rect();
        const QColor colour = isCheckable() && isChecked() ? palette().color(QPalette::WindowText)
                                                           : palette().color(QPalette::Button);
        painter.fillRect(box, colour);
        painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::WindowText));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (!hasFocus()) return;
        // A dotted ring that reads on any colour; a style's focus frame would tint the
        // whole swatch.
        painter.setPen(QPen(colour.lightness() < kLightColour ? Qt::white : Qt::black, 1, Qt::DotLine));
        painter.drawRect(box.adjusted(kSwatchFocusInset, kSwatchFocusInset, -kSwatchFocusInset - 1, -kSwatchFocusInset - 1));
    }
};

class CommandBinder final : public ControlBinder {
public:
    using ControlBinder::ControlBinder;

protected:
    QWidget* make(QWidget* parent) override {
        // A button without a caption shows nothing but its colour.
        m_button = model().caption().empty() ? new SwatchButtonWidget(parent) : new QPushButton(parent);
        m_button->setAutoDefault(false);
        // The input selector's buttons are one choice: the black one is the input
        // shown. Qt ticks or unticks the button on a click; `refresh` puts back what
        // the model decided.
        if (window::isInputSelectorButton(index())) markAsChoice(*m_button);
        QObject::connect(m_button, &QPushButton::clicked, guard(), [this] {
            form().operatorClickCommand(index());
            refresh();
        });
        return m_button;
    }
    void refreshContent() override {
        m_button->setText(fromModel(model().caption()));
        const std::uint32_t colour = form().cmd(index()).backColor();
        if (m_button->isCheckable()) m_button->setChecked(colour == window::kBlack);
        // The selector's marks are drawn from the palette (SwatchButtonWidget).
        if (colour == window::kButtonFace || m_button->isCheckable()) {
            m_button->setPalette(QPalette());
            return;
        }
        const QColor background(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                                static_cast<int>((colour >> 16) & 0xFFu));
        QPalette palette = m_button->palette();
        palette.setColor(QPalette::Button, background);
        palette.setColor(QPalette::ButtonText, background.lightness() < kLightColour ? Qt::white : Qt::black);
        m_button->setPalette(palette);
    }

private:
    QPushButton* m_button = nullptr;
};

}  // namespace

std::unique_ptr<ControlBinder> makeBinder(window::Form& form, Kind kind, int index, const ViewMetrics& metrics) {
    switch (kind) {
        case Kind::Label: return std::make_unique<LabelBinder>(form, kind, index, metrics);
        case Kind::Frame: return std::make_unique<FrameBinder>(form, kind, index, metrics);
        case Kind::Option: return std::make_unique<OptionBinder>(form, kind, index, metrics);
        case Kind::Check: return std::make_unique<CheckBinder>(form, kind, index, metrics);
        case Kind::Combo: return std::make_unique<ComboBinder>(form, kind, index, metrics);
        case Kind::Slider: return std::make_unique<SliderBinder>(form, kind, index, metrics);
        case Kind::Text: return std::make_unique<TextBinder>(form, kind, index, metrics);
        case Kind::Command: return std::make_unique<CommandBinder>(form, kind, index, metrics);
    }
    return nullptr;
}

}  // namespace panelsmith::ui
