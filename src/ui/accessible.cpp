/*
 * Gives Qt's accessibility layer its own descriptions of the tab strip and its tabs, of buttons
 * that act as one choice of a set, and of frames that group such choices. makeInterface is the
 * factory that installAccessibility registers with Qt. It picks a description by the object's type
 * and by a role number that markAsChoice or markAsGroup stored on the widget as a property.
 * TabStripAccessible creates one PageTabAccessible per tab on demand and registers it with Qt.
 * setSpokenName names widgets directly and gives each drop-down list a buddy label to be named by.
 */
#include "ui/accessible.h"

#include <map>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVariant>
#include <QWindow>

#include "ui/model_text.h"
#include "ui/tab_strip.h"

namespace panelsmith::ui {

namespace {

// What a marked widget stands for to a screen reader, kept on the widget itself.
constexpr const char* kRoleProperty = "spokenRole";
// Roles start at 1: an unmarked widget has no property, QVariant::toInt turns that into 0, and 0
// matches neither role.
enum class SpokenRole { Choice = 1, Group };

/// An option button or an input of the selector: a radio button, checked when chosen.
/// Qt calls a button that is checkable but not exclusive in the widget a check box.
class ChoiceAccessible final : public QAccessibleWidget {
public:
    // Every button passed in is described as a radio button, including a checkable push button
    // marked as a choice.
    explicit ChoiceAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text text) const override {
        QString out = QAccessibleWidget::text(text);
        // Uses the button's own caption only when the base class finds no name, so a name given by
        // setSpokenName wins.
        if (text == QAccessible::Name && out.isEmpty()) out = plainCaption(button()->text().toStdString());
        return out;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Checkable is always set, and checked and pressed are read live from the button at each
        // query, because the program, not Qt's exclusivity, decides which button is chosen.
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        // Toggle is offered only while the button is enabled, and it comes before the base
        // widget's actions.
        if (button()->isEnabled()) names << toggleAction();
        return names << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Toggle and press both call click(), which emits clicked as a mouse click would, so the
        // choice reaches the program by the same path; a disabled or hidden button ignores both.
        if (action == toggleAction() || action == pressAction()) {
            // The operator's own click: the model decides what it changes.
            if (button()->isEnabled() && button()->isVisible()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

/// One tab of the strip: a page tab named by its caption, selected while its page is
/// shown, unavailable while the page is withdrawn; pressing it asks for its page.
class PageTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Keeps only the strip and an index; the caption, box and state are read from the strip at
    // every call.
    PageTabAccessible(TabStrip* strip, int tab) : m_strip(strip), m_tab(tab) {}

    int tab() const { return m_tab; }

    // The QPointer turns null once the strip is destroyed, and an index at or past count() after
    // tabs go makes the tab invalid; text, rect, state and the actions check this first.
    bool isValid() const override { return m_strip && m_tab < m_strip->count(); }
    // The tab has no QObject of its own; Qt knows it by the id that TabStripAccessible::child
    // registered.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_strip); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text text) const override {
        if (!isValid() || text != QAccessible::Name) return {};
        return plainCaption(m_strip->caption(m_tab).toStdString());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        // tabRect is in strip coordinates. A tab at (40,0) in a strip whose top-left is at screen
        // point (100,200) reports (140,200).
        const QRect box = m_strip->tabRect(m_tab);
        return QRect(m_strip->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Only the shown tab is selected, and it is focused only while the strip itself holds the
        // keyboard focus; a withdrawn tab is disabled and cannot take the focus.
        const bool current = m_strip->current() == m_tab;
        state.selectable = true;
        state.selected = current;
        state.focusable = m_strip->available(m_tab);
        state.focused = current && m_strip->hasFocus();
        state.disabled = !m_strip->available(m_tab);
        state.invisible = !m_strip->isVisible();
        return state;
    }
    // Only the action interface is exposed; Qt reaches actionNames and doAction through this cast.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        return isValid() && m_strip->available(m_tab) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) m_strip->press(m_tab);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TabStrip> m_strip;
    int m_tab;
};

/// The strip: a page tab list of its tabs, named, as Qt names a tab bar, by the tab
/// of the page shown; while it has the focus, the focus is on that tab.
class TabStripAccessible final : public QAccessibleWidget {
public:
    explicit TabStripAccessible(TabStrip* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
    // Each tab interface was registered with Qt and is deleted by its id here, so the tabs go with
    // the strip's interface.
    ~TabStripAccessible() override {
        for (const auto& [tab, id] : m_tabs) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= strip()->count()) return nullptr;
        // A cached id returns the same tab object each time. Otherwise a new one is registered and
        // its id stored; m_tabs is mutable because child is const.
        if (const auto it = m_tabs.find(index); it != m_tabs.end()) return QAccessible::accessibleInterface(it->second);
        auto* tab = new PageTabAccessible(strip(), index);
        m_tabs.emplace(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Accepts only a page tab whose parent is this strip's interface, and returns its index;
        // anything else gives -1.
        const auto* tab = dynamic_cast<const PageTabAccessible*>(child);
        return tab && tab->parent() == this ? tab->tab() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // x and y arrive in screen coordinates. They are mapped into the strip and tested against
        // each tab's box, and the first tab that holds the point is returned.
        const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
        for (int tab = 0; tab < strip()->count(); ++tab)
            if (strip()->tabRect(tab).contains(at)) return child(tab);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // With no current tab (a negative index), child returns null.
        return strip()->hasFocus() ? child(strip()->current()) : nullptr;
    }
    QString text(QAccessible::Text text) const override {
        QString out = QAccessibleWidget::text(text);
        if (text == QAccessible::Name && out.isEmpty()) out = plainCaption(strip()->caption(strip()->current()).toStdString());
        return out;
    }

private:
    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    // Maps a tab index to its registered id; child fills it as tabs are asked for, and only the
    // destructor empties it.
    mutable std::map<int, QAccessible::Id> m_tabs;
};

// The class-name argument is ignored. The order is the strip first, then any radio button or a
// button marked Choice, then any widget marked Group. Null leaves the object to Qt's other
// factories.
QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    if (auto* strip = dynamic_cast<TabStrip*>(object)) return new TabStripAccessible(strip);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (qobject_cast<QRadioButton*>(widget) || (button && role.toInt() == static_cast<int>(SpokenRole::Choice)))
        return new ChoiceAccessible(button);
    // A widget marked Choice that is not a button reaches this test and gets nothing.
    if (role.toInt() == static_cast<int>(SpokenRole::Group)) return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

}  // namespace

void installAccessibility() {
    // A function-local static is initialised only once, even across threads, so repeated calls
    // install the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
}

void markAsChoice(QAbstractButton& button) {
    button.setCheckable(true);
    button.setProperty(kRoleProperty, static_cast<int>(SpokenRole::Choice));
}

void markAsGroup(QWidget& holder) { holder.setProperty(kRoleProperty, static_cast<int>(SpokenRole::Group)); }

void setSpokenName(QWidget& widget, const QString& name, QLabel* caption) {
    // Setting only on change avoids a name-change notice on every refresh.
    if (widget.accessibleName() != name) widget.setAccessibleName(name);
    auto* list = qobject_cast<QComboBox*>(&widget);
    if (!list) return;
    QLabel* label = caption;
    if (!label) {
        // A label of the list's own, empty and hidden: the page shows the list's
        // caption in some other control (a check box), or shares it with another.
        const QString own = widget.objectName() + QStringLiteral("SpokenName");
        // The hidden label is found again by its derived name among the parent's direct children,
        // so repeated calls keep one label per list; the parent owns a new one.
        label = widget.parentWidget()->findChild<QLabel*>(own, Qt::FindDirectChildrenOnly);
        if (!label) {
            label = new QLabel(widget.parentWidget());
            label->setObjectName(own);
            label->hide();
        }
    }
    if (label->buddy() != &widget) label->setBuddy(&widget);
    // A visible label that already reads the name loses its accessible name, so the reader speaks
    // its text. With caption "Input:" and name "Input source", the label is named "Input source";
    // a new hidden label always takes the name.
    const QString spoken = label->text() == name ? QString() : name;
    if (label->accessibleName() != spoken) label->setAccessibleName(spoken);
}

}  // namespace panelsmith::ui
