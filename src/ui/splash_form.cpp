#include "ui/splash_form.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/program.h"
#include "app/startup.h"
#include "ui/control_binders.h"
#include "ui/pictures.h"

namespace panelsmith::ui {

namespace {

constexpr int kEmblemSize = 96;

QFont arial(qreal points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

SplashForm::SplashForm(app::Program& program)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_program(program) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(fromModel(program.form.title()));
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);

    auto* frame = new QFrame(this);  // Frame1
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    auto* picture = new QLabel(frame);  // imgOmbrix
    picture->setPixmap(emblem(kEmblemSize));
    m_maker = new QLabel(frame);  // Label2
    m_maker->setFont(arial(9.75, false));
    m_notice = new QLabel(frame);  // Label1
    m_notice->setFont(arial(9.75, false));
    m_product = new QLabel(frame);  // lblProductName
    m_product->setFont(arial(24, true));
    m_version = new QLabel(frame);  // lblVersion
    m_version->setFont(arial(12, true));
    m_version->setAlignment(Qt::AlignHCenter);

    auto* words = new QVBoxLayout;
    words->addWidget(m_maker);
    words->addWidget(m_product);
    words->addWidget(m_notice);
    words->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addSpacing(16);
    row->addLayout(words, 1);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(24, 24, 24, 18);
    inside->addLayout(row);
    inside->addSpacing(18);
    inside->addWidget(m_version);
    auto* outside = new QVBoxLayout(this);
    outside->setContentsMargins(6, 6, 6, 6);
    outside->addWidget(frame);

    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void SplashForm::sync() {
    const window::SplashModel& splash = m_program.splash;
    if (!splash.visible) {
        hide();
        // Its window goes with it. A window manager that comes round to the splash's map
        // request only after the splash has closed (a loaded one, beaten by a quick click
        // or by the splash's timer) shows a window that is merely unmapped all the same,
        // modal over the main window, with nothing left to close it; a window that no
        // longer exists it cannot show. Shown again, the splash gets a new one.
        if (testAttribute(Qt::WA_WState_Created)) destroy();
        return;
    }
    m_maker->setText(fromModel(splash.makerName));
    m_notice->setText(fromModel(splash.notice));
    m_product->setText(fromModel(splash.productName));
    m_version->setText(fromModel(splash.versionCaption));
    if (isVisible()) return;
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect box = geometry();
        box.moveCenter(screen->availableGeometry().center());
        move(box.topLeft());
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

void SplashForm::dismiss() {
    // The program closes the splash and shows the main window; sync() follows.
    app::splashDismissed(m_program);
}

bool SplashForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        dismiss();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SplashForm::mousePressEvent(QMouseEvent*) { dismiss(); }

void SplashForm::keyPressEvent(QKeyEvent*) { dismiss(); }

void SplashForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_painted) return;
    m_painted = true;
    if (onFirstPainted) onFirstPainted();
}

}  // namespace panelsmith::ui
