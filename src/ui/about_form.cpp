#include "ui/about_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_disclaimer, 1);
    bottom->addSpacing(12);
    bottom->addLayout(buttons);
    // One size, its contents'; on a screen too small for it, the contents scroll.
    m_body = new QWidget;
    auto* all = new QVBoxLayout(m_body);
    all->addLayout(top);
    all->addWidget(line(this));  // Line1(1)
    all->addLayout(bottom);
    all->setSizeConstraint(QLayout::SetFixedSize);
    platform::qt::scrollWhereTooSmall(*this, m_body);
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
    m_body->adjustSize();
    platform::qt::fitDialog(*this, m_body->size(), parentWidget());
    // Of one size, its contents' (or the screen's, where they scroll): nothing to gain
    // from another, and a window manager offers to resize only a window that may be.
    setFixedSize(size());
    // Modal without a nested loop: the program's events keep running as before.
    show();
    raise();
    activateWindow();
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
