#include "platform/qt/qt_message_box.h"

#include <algorithm>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>

#include "platform/qt/qt_dialog_place.h"

namespace panelsmith::platform::qt {

namespace {

QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None: return QMessageBox::NoIcon;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Exclamation: return QMessageBox::Warning;
        case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Qt's message box sizes itself to its whole text as it shows. Where that is taller than
// the room the box has (a long text on a small screen at a large scale), its text scrolls
// instead: the box takes the room's height and keeps its buttons on the screen. It comes
// up centred over its owner once its size is known.
class FittingMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (event->spontaneous()) return;
        scrollWhereTooTall();
        centreOverOwner(*this);
    }

    bool event(QEvent* event) override {
        // Qt's box sizes itself to its whole text again on a layout request; one whose
        // text scrolls keeps the size it was given.
        if (m_scroller && event->type() == QEvent::LayoutRequest) return QDialog::event(event);
        return QMessageBox::event(event);
    }

private:
    void scrollWhereTooTall() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (m_scroller || !label || !grid) return;
        const QSize room = dialogRoom(parentWidget());
        const int whole = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width()) : grid->totalMinimumSize().height();
        if (whole <= room.height()) return;
        m_scroller = new QScrollArea(this);
        m_scroller->setFrameShape(QFrame::NoFrame);
        m_scroller->setWidgetResizable(true);
        delete grid->replaceWidget(label, m_scroller);
        m_scroller->setWidget(label);
        label->setWordWrap(true);
        // The scroll bar takes its width beside the text, which stays as wide as Qt made it.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroller);
        setFixedSize(std::min(width() + bar, room.width()), room.height());
    }

    QScrollArea* m_scroller = nullptr;
};

}  // namespace

MessageAnswer QtMessageBox::show(const std::string& text, MessageIcon icon, MessageButtons buttons,
                                 std::string_view title) {
    if (m_events && m_events->shuttingDown())
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    QWidget* owner = dialogOwner();
    FittingMessageBox box(toQt(icon), QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    keepOnScreen(box);
    box.setWindowModality(Qt::ApplicationModal);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Closing the box without answering counts as No: a question never goes ahead
        // unless the operator said so.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

}  // namespace panelsmith::platform::qt
