#pragma once

#include <functional>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

class QStyleOptionTab;

namespace panelsmith::ui {

/// The tab strip of the page control: one row of equal tabs whose captions wrap onto
/// two lines, so all ten pages fit the window's width above the pages' first controls.
/// It never changes the selection itself: a click or an arrow key only asks
/// (`onOperatorSelect`), and the owner sets what the model decided.
class TabStrip final : public QWidget {
public:
    explicit TabStrip(QWidget* parent = nullptr);

    void setCaptions(const std::vector<QString>& captions);
    void setAvailable(int tab, bool on);
    void setCurrent(int tab);
    int current() const { return m_current; }
    int count() const { return static_cast<int>(m_tabs.size()); }
    bool available(int tab) const;
    QString caption(int tab) const;
    QRect tabRect(int tab) const;
    /// What a click on `tab` does: asks for its page, if it may be asked for.
    void press(int tab) { ask(tab); }

    std::function<void(int)> onOperatorSelect;

    QSize sizeHint() const override;
    /// The cursor rectangle is the current tab's: the part of the strip a scroll area
    /// brings into view when the strip has the focus.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Tab {
        QString caption;
        bool available = true;
    };
    void ask(int tab);
    /// The colours the style fills `tab` with where its caption lies.
    std::vector<QColor> fillOf(const QStyleOptionTab& tab) const;
    /// Tells a screen reader which tab is current (and focused, while the strip is).
    void announceCurrent();
    std::vector<Tab> m_tabs;
    int m_current = -1;
};

}  // namespace panelsmith::ui
