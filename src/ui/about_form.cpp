#include "ui/about_form.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "app/program.h"
#include "app/startup.h"
#include "platform/qt/qt_dialog_place.h"
#include "ui/control_binders.h"
#include "ui/pictures.h"

namespace panelsmith::ui {

namespace {

constexpr int kIconSize = 48;
constexpr int kTextWidth = 380;
// How narrow the texts may be made to keep them from scrolling sideways on a narrow screen.
constexpr int kLeastTextWidth = 160;

QFrame* line(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

QLabel* textLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
    return label;
}

// The size `widget` (not yet shown) takes for its contents as they are now. The layouts
// of a widget not yet shown keep the sizes they measured before its contents changed.
QSize freshSizeHint(QWidget& widget) {
    widget.layout()->invalidate();
    widget.layout()->activate();
    return widget.sizeHint();
}

}  // namespace

AboutForm::AboutForm(app::Program& program, QWidget* owner) : QDialog(owner), m_program(program) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowModality(Qt::ApplicationModal);

    auto* icon = new IconPicture(programIcon(), kIconSize, this);  // picIcon
    icon->setObjectName(QStringLiteral("picIcon"));
    m_title = textLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    m_supports = textLabel(this);
    m_description = textLabel(this);
    m_disclaimer = textLabel(this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);  // cmdOK
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);  // cmdSysInfo
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    sysInfo->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { app::aboutOk(m_program); });
    connect(sysInfo, &QPushButton::clicked, this, [this] { app::StartSysInfo(m_program); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_title);
    texts->addWidget(line(this));  // Line1(0)
    texts->addWidget(m_supports);
    texts->addSpacing(8);
    texts->addWidget(m_description);
    // One size, its contents'; on a screen too small for it, the texts above the lower
    // line scroll, and the warning with OK and System Info beside it stays in view below.
    m_body = new QWidget;
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* above = new QVBoxLayout(m_body);
    above->addLayout(top);
    // As wide as what lies below, or as the room beside the scroll bar: the picture and
    // the texts spread over it.
    m_span = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    above->addItem(m_span);
    above->setSizeConstraint(QLayout::SetFixedSize);
    m_below = new QWidget;
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_disclaimer);
    bottom->addSpacing(12);
    bottom->addStretch();
    bottom->addLayout(buttons);
    auto* below = new QVBoxLayout(m_below);
    below->addWidget(line(this));  // Line1(1)
    below->addLayout(bottom);
    platform::qt::scrollWhereTooSmall(*this, m_body, m_below);
    // The lower line lies under the texts as the upper one under the title.
    QMargins margins = above->contentsMargins();
    margins.setBottom(0);
    above->setContentsMargins(margins);
    below->setContentsMargins(0, below->spacing(), 0, 0);
}

void AboutForm::sync() {
    const window::AboutModel& about = m_program.about;
    if (!about.visible) {
        if (isVisible()) QDialog::done(QDialog::Accepted);
        return;
    }
    setWindowTitle(fromModel(about.formCaption));
    m_title->setText(fromModel(about.title));
    m_supports->setText(fromModel(about.supports));
    m_description->setText(fromModel(about.description));
    m_disclaimer->setText(fromModel(about.disclaimer));
    if (isVisible()) return;
    const QSize room = platform::qt::dialogRoom(parentWidget());
    // Of the size it had last time, none is left: the screen may be another.
    setMinimumSize(0, 0);
    const QSize fitted = fitTexts(room);
    platform::qt::fitDialog(*this, fitted, parentWidget());
    // Of one size, its contents' (or the screen's, where they scroll): nothing to gain
    // from another, and a window manager offers to resize only a window that may be.
    setFixedSize(size());
    // Modal without a nested loop: the program's events keep running as before.
    show();
    raise();
    activateWindow();
}

QSize AboutForm::fitTexts(QSize room) {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int textWidth = kTextWidth;
    int warningWidth = kTextWidth;
    m_span->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each round narrows what is too wide by as much as it overflows, down to the least
    // width; narrower texts grow taller and may bring the scroll bar, so it measures again
    // until nothing changes (each round makes a width smaller, or is the last).
    for (;;) {
        for (QLabel* text : {m_title, m_supports, m_description}) text->setFixedWidth(textWidth);
        m_disclaimer->setFixedWidth(warningWidth);
        const QSize body = freshSizeHint(*m_body);
        const QSize below = freshSizeHint(*m_below);
        // Taller than the room, the texts scroll, beside a scroll bar.
        const int beside = body.height() + below.height() > room.height() ? bar : 0;
        const int textOver = body.width() + beside - room.width();
        const int warningOver = below.width() - room.width();
        const int fittingText = std::clamp(textWidth - textOver, kLeastTextWidth, textWidth);
        const int fittingWarning = std::clamp(warningWidth - warningOver, kLeastTextWidth, warningWidth);
        if (fittingText == textWidth && fittingWarning == warningWidth) {
            const int width = std::max(body.width() + beside, below.width());
            const QMargins margins = m_body->layout()->contentsMargins();
            m_span->changeSize(width - beside - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                               QSizePolicy::Fixed);
            freshSizeHint(*m_body);
            return {width, body.height() + below.height()};
        }
        textWidth = fittingText;
        warningWidth = fittingWarning;
    }
}

void AboutForm::done(int result) {
    // OK, Escape and the close box all unload the form through the program, whose
    // state change closes the dialog (sync above).
    if (m_program.about.visible) {
        app::aboutOk(m_program);
        return;
    }
    QDialog::done(result);
}

}  // namespace panelsmith::ui
