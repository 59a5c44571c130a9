// The window as a screen reader meets it, walked through Qt's accessibility tree in
// both card layouts: every control that takes the focus has its role and a name that
// the screen shows beside it, the page tabs are a page tab list with its pages, and
// the choices say which one is chosen.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "qt_program_fixture.h"
#include "ui/control_binders.h"
#include "ui/tab_strip.h"
#include "window/control_names.h"
#include "window/frame.h"

namespace panelsmith::ui {
namespace {

using window::Kind;

// Long enough for the window's deferred work (names, the tab chain) to have happened.
constexpr int kSettleMs = 50;

std::string text(const QString& s) { return s.toStdString(); }

// The tests walk and check the accessibility tree through the interfaces this returns.
QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// What a screen reader names a control by: a list by the label that labels it (it hears
// the current item as the list's own name), anything else by its name.
QString heardName(QAccessibleInterface* iface) {
    // For a combo box, Qt's name is its current item, so the list's label is taken through the
    // Label relation: the first related pair, whose first member is the label's interface. An
    // unlabelled list gives an empty name, which fails the non-empty check.
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    return iface->text(QAccessible::Name);
}

// The test is parameterised by the card type written to the settings before start(): 1 or 2, named
// SingleInput and DualInput by layoutName.
class AccessibleTreeTest : public ::testing::TestWithParam<int>, public QtProgramFixture {
protected:
    void SetUp() override {
        // The card type is written before start() so the window is built in that layout.
        settings->write(platform::kFileGroup, "CardType", std::to_string(GetParam()));
        start();
        // The window is made active and then given kSettleMs, so its deferred naming and tab-chain
        // work has run before the tree is walked.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(kSettleMs);
        // Each control widget is mapped to its kind and index, so later checks can tell the
        // program's controls apart from other widgets and name them in traces. Indexes without a
        // widget are left out.
        for (Kind kind : {Kind::Label, Kind::Frame, Kind::Option, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text,
                          Kind::Command})
            for (int index : program->form.indexes(kind))
                if (QWidget* w = window->controlWidget(kind, index)) m_controls[w] = window::ControlId{kind, index};
    }

    std::string nameOf(const QWidget* w) const {
        const auto it = m_controls.find(w);
        // A known control is named by its program name, any other widget by its objectName; this
        // is only used in failure traces.
        return it == m_controls.end() ? text(w->objectName()) : window::controlName(it->second.kind, it->second.index);
    }

    // Every interface under the window whose widget is shown and takes the focus.
    std::vector<QAccessibleInterface*> focusable() {
        std::vector<QAccessibleInterface*> out;
        // The walk is held in a std::function so it can call itself. It descends into every shown
        // child, whether kept or not, so controls inside frames are reached; a child marked
        // invisible is skipped along with its subtree.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* child = iface->child(i);
                if (!child || child->state().invisible) continue;
                auto* w = qobject_cast<QWidget*>(child->object());
                if (w && w->isVisible() && w->focusPolicy() != Qt::NoFocus &&
                    (m_controls.contains(w) || w == window->tabStrip()))
                    out.push_back(child);
                walk(child);
            }
        };
        walk(accessible(window.get()));
        return out;
    }

    // The texts the screen shows on or beside `w`: its own caption, and labels and check
    // box captions of its holder (and, for a pair's frame, inside it) on its line or the
    // line above or below.
    std::vector<QString> captionsBeside(const QWidget* w) const {
        std::vector<QString> out;
        if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
            out.push_back(plainCaption(text(button->text())));
        // The parent's children share the widget's own coordinates; the widget's own children are
        // in its local coordinates, so their rectangles are moved by the widget's top left to
        // match.
        std::vector<const QWidget*> holders = {w->parentWidget(), w};
        const QRect box = w->geometry();
        for (const QWidget* holder : holders) {
            for (const QObject* object : holder->children()) {
                const auto* other = qobject_cast<const QWidget*>(object);
                if (!other || other == w || !other->isVisible()) continue;
                QString shown;
                if (const auto* label = qobject_cast<const QLabel*>(other)) shown = label->text();
                if (const auto* check = qobject_cast<const QCheckBox*>(other)) shown = plainCaption(text(check->text()));
                if (shown.isEmpty()) continue;
                const QRect at = holder == w ? other->geometry().translated(box.topLeft()) : other->geometry();
                // A caption counts if it lies within twice its own height above or below the
                // widget. For example, a label 20 pixels high counts if it lies within 40 pixels
                // of the widget's top or bottom.
                const int reach = 2 * at.height();
                if (at.bottom() >= box.top() - reach && at.top() <= box.bottom() + reach) out.push_back(shown);
            }
        }
        return out;
    }

    std::map<const QWidget*, window::ControlId> m_controls;
};

std::string layoutName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 1 ? "SingleInput" : "DualInput";
}

TEST_P(AccessibleTreeTest, EveryFocusableControlHasItsRoleAndANameShownBesideIt) {
    // Each available page is shown and given time before the walk, since focusable() keeps only
    // visible widgets; this way every page's controls are checked.
    for (int page = 0; page < window::kPageCount; ++page) {
        if (!program->form.pageAvailable(page)) continue;
        program->form.operatorSelectPage(page);
        QTest::qWait(kSettleMs);
        SCOPED_TRACE("page " + std::to_string(page));
        for (QAccessibleInterface* iface : focusable()) {
            auto* w = qobject_cast<QWidget*>(iface->object());
            SCOPED_TRACE(nameOf(w));
            // The expected role follows the widget's class. The tab strip and the input selector
            // buttons override it afterwards, so their checks come last.
            QAccessible::Role role = QAccessible::NoRole;
            if (qobject_cast<QLineEdit*>(w)) role = QAccessible::EditableText;
            if (qobject_cast<QComboBox*>(w)) role = QAccessible::ComboBox;
            if (qobject_cast<QSlider*>(w)) role = QAccessible::Slider;
            if (qobject_cast<QCheckBox*>(w)) role = QAccessible::CheckBox;
            if (qobject_cast<QRadioButton*>(w)) role = QAccessible::RadioButton;
            if (qobject_cast<QPushButton*>(w)) role = QAccessible::Button;
            if (w == window->tabStrip()) role = QAccessible::PageTabList;
            const bool input = m_controls.contains(w) && m_controls.at(w).kind == Kind::Command &&
                               window::isInputSelectorButton(m_controls.at(w).index);
            if (input) role = QAccessible::RadioButton;
            EXPECT_EQ(iface->role(), role);

            const QString name = heardName(iface);
            EXPECT_FALSE(name.isEmpty());
            // Radio-role controls, the input buttons included, must report themselves checkable
            // and mirror the widget's checked state.
            if (auto* choice = qobject_cast<QAbstractButton*>(w); choice && role == QAccessible::RadioButton) {
                EXPECT_TRUE(iface->state().checkable);
                EXPECT_EQ(iface->state().checked, choice->isChecked());
            }
            // The names of the tab strip and the input buttons are checked in the tests that
            // follow.
            if (w == window->tabStrip() || input) continue;  // below
            // An option's own name must be its caption in plainCaption's form. The row it belongs
            // to is named by its parent, which must be a Grouping whose name holds a caption
            // beside the frame.
            if (role == QAccessible::RadioButton) {
                // An option speaks its own caption; its pair's frame names the row.
                EXPECT_EQ(text(name), text(plainCaption(text(static_cast<QAbstractButton*>(w)->text()))));
                QAccessibleInterface* group = iface->parent();
                ASSERT_NE(group, nullptr);
                EXPECT_EQ(group->role(), QAccessible::Grouping);
                w = qobject_cast<QWidget*>(group->object());
                ASSERT_NE(w, nullptr);
                const QString row = group->text(QAccessible::Name);
                bool beside = false;
                for (const QString& caption : captionsBeside(w)) beside = beside || row.contains(caption);
                EXPECT_TRUE(beside) << "group \"" << text(row) << "\"";
                continue;
            }
            bool beside = false;
            // Any one caption within reach is enough; for a list, the name checked is its label's.
            for (const QString& caption : captionsBeside(w)) beside = beside || name.contains(caption);
            EXPECT_TRUE(beside) << "\"" << text(name) << "\"";
        }
    }
}

TEST_P(AccessibleTreeTest, ThePageTabsAreAListOfPagesThatFollowsTheModel) {
    TabStrip* strip = window->tabStrip();
    QAccessibleInterface* list = accessible(strip);
    ASSERT_EQ(list->role(), QAccessible::PageTabList);
    // There is one child per page, available or not, so withdrawn pages stay in the list and are
    // marked disabled.
    ASSERT_EQ(list->childCount(), window::kPageCount);
    for (int page = 0; page < window::kPageCount; ++page) {
        QAccessibleInterface* tab = list->child(page);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(text(tab->text(QAccessible::Name)), text(plainCaption(program->form.pageCaption(page))));
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), page);
        EXPECT_EQ(tab->state().selected, page == program->form.selectedPage()) << page;
        EXPECT_EQ(tab->state().disabled, !program->form.pageAvailable(page)) << page;
        // A hit test at a tab's centre must return that same tab.
        EXPECT_EQ(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // The strip holds the focus at start-up, and a screen reader hears the tab shown.
    strip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(strip->hasFocus());
    QAccessibleInterface* current = list->child(program->form.selectedPage());
    EXPECT_EQ(list->focusChild(), current);
    EXPECT_TRUE(current->state().focused);
    // The list speaks with the current tab's name.
    EXPECT_EQ(text(list->text(QAccessible::Name)), text(current->text(QAccessible::Name)));

    // Pressing a tab asks for its page; a withdrawn page stays shut.
    QAccessibleInterface* faults = list->child(window::kPageCount - 1);
    faults->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(program->form.selectedPage(), window::kPageCount - 1);
    EXPECT_TRUE(faults->state().selected);
    EXPECT_EQ(list->focusChild(), faults);
    // With card type 2, the first tab is withdrawn: it offers no action, and a press on it leaves
    // the last page selected.
    if (GetParam() == 2) {
        QAccessibleInterface* audio = list->child(0);
        EXPECT_TRUE(audio->actionInterface()->actionNames().isEmpty());
        audio->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(program->form.selectedPage(), window::kPageCount - 1);
    }
}

TEST_P(AccessibleTreeTest, AnOptionSaysItIsChosenAndChoosesThroughItsAction) {
    QAccessibleInterface* black = accessible(window->controlWidget(Kind::Option, window::names::LossOfVideoModeBlack.index));
    QAccessibleInterface* pass = accessible(window->controlWidget(Kind::Option, window::names::LossOfVideoModePass.index));
    ASSERT_EQ(black->role(), QAccessible::RadioButton);
    // Black is the chosen mode at start, in the model and in both options' accessible states.
    ASSERT_TRUE(program->form.opt(window::names::LossOfVideoModeBlack).value());
    EXPECT_TRUE(black->state().checked);
    EXPECT_FALSE(pass->state().checked);
    program->form.operatorSelectPage(1);
    QTest::qWait(kSettleMs);
    // The toggle must reach the model and not just the widget: Pass becomes true, and the two
    // options' checked marks swap.
    pass->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(program->form.opt(window::names::LossOfVideoModePass).value());
    EXPECT_TRUE(pass->state().checked);
    EXPECT_FALSE(black->state().checked);
}

// Every TEST_P runs once per card type, 1 and 2.
INSTANTIATE_TEST_SUITE_P(BothLayouts, AccessibleTreeTest, ::testing::Values(1, 2), layoutName);

// This test is not parameterised; it writes card type 2 itself before start().
class AccessibleInputTest : public ::testing::Test, public QtProgramFixture {};

TEST_F(AccessibleInputTest, TheInputButtonsSayWhichInputIsShownAndTheNamesFollow) {
    settings->write(platform::kFileGroup, "CardType", "2");
    start();
    // Posted events are delivered first so the names and checked marks are up to date when read.
    QCoreApplication::sendPostedEvents();
    QWidget* inputA = window->controlWidget(Kind::Command, window::kInputAButton);
    QWidget* inputB = window->controlWidget(Kind::Command, window::kInputBButton);
    QAccessibleInterface* a = accessible(inputA);
    QAccessibleInterface* b = accessible(inputB);
    ASSERT_EQ(a->role(), QAccessible::RadioButton);
    EXPECT_EQ(text(a->text(QAccessible::Name)), "Input A");
    EXPECT_TRUE(a->state().checkable);
    EXPECT_TRUE(a->state().checked);
    EXPECT_FALSE(b->state().checked);
    QWidget* message = window->controlWidget(Kind::Text, window::names::DefaultSidMessage.index);
    // The message field's name carries the shown input's caption as a prefix, so it must follow a
    // change of input.
    EXPECT_EQ(text(accessible(message)->text(QAccessible::Name)), "Input A: Default SID message");

    press(inputB);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(b->state().checked);
    EXPECT_FALSE(a->state().checked);
    EXPECT_EQ(text(accessible(message)->text(QAccessible::Name)), "Input B: Default SID message");
    // A click on the input shown changes nothing, the mark included.
    press(inputB);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(b->state().checked);
    EXPECT_FALSE(a->state().checked);
    EXPECT_EQ(program->form.lbl(window::names::InputCaption).caption(), "Input B");
}

}  // namespace
}  // namespace panelsmith::ui
