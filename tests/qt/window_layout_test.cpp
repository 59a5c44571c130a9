// The window as a keyboard user and the eye meet it, in both card layouts and on every
// page: lists at their pages' widths, Tab in screen order, the page keys, and captions
// whole and apart from their neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "qt_program_fixture.h"
#include "window/control_names.h"
#include "window/accessibility.h"
#include "window/frame.h"
#include "ui/slider_ticks.h"
#include "window/layout.h"
#include "ui/tab_strip.h"

namespace panelsmith::ui {
namespace {

using window::Kind;

// Long enough for Qt's deferred work (a list resizing itself runs 20 ms after its items
// change) to have happened.
constexpr int kSettleMs = 50;
// More Tab presses than any page has stops.
constexpr int kMaxTabPresses = 400;

// How a test comes to its layout: the card type stored from the last run, and the card
// type chosen on Options > Configuration Type afterwards (0: none).
struct LayoutCase {
    const char* name;
    int storedCardType;
    int switchTo;
    int layout;  // the card type whose layout is shown in the end
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

std::set<std::string> names(const std::set<QWidget*>& widgets) {
    std::set<std::string> out;
    for (const QWidget* w : widgets) out.insert(w->objectName().toStdString());
    return out;
}

constexpr LayoutCase kLayoutCases[] = {
    {"SingleInputAtStart", 1, 0, 1},
    {"DualInputAtStart", 2, 0, 2},
    {"SwitchedToDualInput", 1, 2, 2},
    {"SwitchedBackToSingleInput", 2, 1, 1},
};

class WindowLayoutTest : public ::testing::TestWithParam<LayoutCase>, public QtProgramFixture {
protected:
    void SetUp() override {
        const LayoutCase& c = GetParam();
        settings->write(platform::kFileGroup, "CardType", std::to_string(c.storedCardType));
        start();
        if (c.switchTo != 0) {
            messageBox.answerNext(platform::MessageAnswer::Yes);
            window->menuAction(c.switchTo == 1 ? window::MenuItem::CardTypeZ410 : window::MenuItem::CardTypeZ411)->trigger();
        }
        ASSERT_EQ(window->statusText(1), QString::fromLatin1(c.layout == 1 ? "Z410QRL" : "Z411QRL-PX"));
        // Keys and focus go to the active window only.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(kSettleMs);
    }

    window::Form& form() { return program->form; }
    QWidget* page(int index) const {
        return window->tabControl()->findChild<QWidget*>(QStringLiteral("SSTab1Page%1").arg(index));
    }
    std::vector<int> availablePages() {
        std::vector<int> pages;
        for (int p = 0; p < window::kPageCount; ++p)
            if (form().pageAvailable(p)) pages.push_back(p);
        return pages;
    }
    void showPage(int p) {
        form().operatorSelectPage(p);
        ASSERT_EQ(form().selectedPage(), p);
        ASSERT_TRUE(page(p)->isVisible());
        QTest::qWait(kSettleMs);
    }
    std::vector<int> indexesOnPage(Kind kind, int p) {
        std::vector<int> out;
        for (int i : form().indexes(kind))
            if (form().control(kind, i).page() == p) out.push_back(i);
        return out;
    }
    std::string where(int p) const { return std::string(GetParam().name) + ", page " + std::to_string(p); }
    bool readByColumn(const QWidget* holder) const {
        for (int frame : window::framesReadByColumn())
            if (window->controlWidget(Kind::Frame, frame) == holder) return true;
        return false;
    }
};

// ----- sliders -----

// Tick marks a large change apart wherever they stand clear of each other, and the
// fewest fewer where they would not.
TEST_P(WindowLayoutTest, SliderTicksStandApartAndKeepTheLargeChangeWhereThereIsRoom) {
    std::set<int> thinned;
    for (int index : form().indexes(Kind::Slider)) {
        auto* slider = qobject_cast<QSlider*>(window->controlWidget(Kind::Slider, index));
        ASSERT_NE(slider, nullptr);
        if (slider->tickPosition() == QSlider::NoTicks || slider->maximum() == slider->minimum()) continue;
        SCOPED_TRACE(slider->objectName().toStdString());
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, &option, slider);
        const int travel = (slider->orientation() == Qt::Horizontal ? slider->width() : slider->height()) - handle;
        const int range = slider->maximum() - slider->minimum();
        const auto gap = [&](int units) { return QStyle::sliderPositionFromValue(0, range, units, travel); };
        const int step = std::max(1, form().sld(index).largeChange());
        const int interval = slider->tickInterval();
        // A whole number of large changes, or (on a short slider) a mark at each end only.
        if (interval < range) {
            EXPECT_EQ(interval % step, 0);
            EXPECT_GE(gap(interval), kLeastTickGap);
        }
        if (interval > step) {
            // The next closer marks would stand less than the least gap apart.
            const int closer = (interval - 1) / step * step;
            EXPECT_LT(static_cast<double>(closer) * travel / range, kLeastTickGap);
            thinned.insert(index);
        }
    }
    // Across, the bar-graph positions are too short for a mark every 5; down, they are not.
    for (window::ControlId across : {window::names::LevelBarGraphs12X, window::names::PhaseBarGraphs34X})
        EXPECT_TRUE(thinned.contains(across.index)) << across.index;
    for (window::ControlId down : {window::names::LevelBarGraphs12Y, window::names::PhaseBarGraphs34Y})
        EXPECT_FALSE(thinned.contains(down.index)) << down.index;
}

// ----- drop-down lists -----

// The widths the pages give some of their lists, in twips.
struct ListWidth {
    window::ControlId list;
    int twips;
};
constexpr ListWidth kListWidths[] = {
    {window::names::PpmMode12, 1935},
    {window::names::PpmMode34, 1935},
    {window::names::LevelScalePosition12, 1455},
    {window::names::PhaseScalePosition12, 1455},
    {window::names::LevelScalePosition34, 1455},
    {window::names::PhaseScalePosition34, 1455},
    {window::names::LevelBarGraphs12Enable, 1575},
    {window::names::LevelBarGraphs34Enable, 1575},
    {window::names::PhaseBarGraphs12Enable, 1575},
    {window::names::PhaseBarGraphs34Enable, 1575},
    {window::names::ClearPeakInput12, 1575},
    {window::names::ClearPeakInput34, 1575},
    {window::names::ClearFault1Input, 1575},
    {window::names::ClearFault2Input, 1575},
    {window::names::Gpo1Trigger, 1335},
    {window::names::FrameStatusTrigger, 1335},
};

TEST_P(WindowLayoutTest, ListsKeepTheWidthTheirPageGivesThem) {
    const TwipScale scale = TwipScale::ofScreen();
    for (const ListWidth& row : kListWidths)
        EXPECT_EQ(form().cbo(row.list).geometry().width, row.twips) << window::controlName(Kind::Combo, row.list.index);

    auto checkWidths = [&](int p, const char* when) {
        for (int i : indexesOnPage(Kind::Combo, p)) {
            QWidget* list = window->controlWidget(Kind::Combo, i);
            EXPECT_EQ(list->width(), scale.px(form().cbo(i).geometry().width))
                << where(p) << ", list " << i << ", " << when;
        }
    };
    for (int p : availablePages()) {
        showPage(p);
        checkWidths(p, "shown");
        // The operator chooses an item in every list that is there to use.
        for (int i : indexesOnPage(Kind::Combo, p)) {
            auto* list = qobject_cast<QComboBox*>(window->controlWidget(Kind::Combo, i));
            if (!list->isVisible() || !list->isEnabled() || list->count() < 2) continue;
            const int before = form().cbo(i).listIndex();
            list->setFocus();
            QTest::keyClick(list, before + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
            EXPECT_NE(form().cbo(i).listIndex(), before) << where(p) << ", list " << i;
        }
        QTest::qWait(kSettleMs);
        checkWidths(p, "after a choice");
    }
}

// ----- the tab chain -----

int middle(const QRect& box) { return box.top() + box.height() / 2; }

bool within(const QRect& inner, const QRect& outer) { return inner.top() >= outer.top() && inner.bottom() <= outer.bottom(); }
bool middleWithin(const QRect& a, const QRect& b) { return middle(a) >= b.top() && middle(a) <= b.bottom(); }

// Reading order of two boxes side by side in one holder: on one line (one within the
// other's height, or each one's middle within the other's) the left one first,
// otherwise the higher one.
bool readsBefore(const QRect& a, const QRect& b) {
    const bool oneLine = within(a, b) || within(b, a) || (middleWithin(a, b) && middleWithin(b, a));
    return oneLine ? a.left() < b.left() : middle(a) < middle(b);
}

// Column by column: a box wholly left of another first, else as in reading order.
bool columnReadsBefore(const QRect& a, const QRect& b) {
    if (a.right() < b.left()) return true;
    if (b.right() < a.left()) return false;
    return readsBefore(a, b);
}

// The holders of a widget up to (not including) `top`, innermost first.
std::vector<QWidget*> holders(QWidget* widget, QWidget* top) {
    std::vector<QWidget*> out;
    for (QWidget* w = widget; w && w != top; w = w->parentWidget()) out.push_back(w);
    return out;
}

QWidget* frameOf(QWidget* widget, QWidget* pageWidget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (w == pageWidget || qobject_cast<QGroupBox*>(w)) return w;
    return nullptr;
}

TEST_P(WindowLayoutTest, TabGoesFrameByFrameInReadingOrderThroughWhatCanBeUsed) {
    for (int p : availablePages()) {
        showPage(p);
        QWidget* pageWidget = page(p);

        // What the page offers: every control shown and usable, an option pair once.
        std::set<QWidget*> expected;
        std::map<QWidget*, QWidget*> pairStop;  // the pair's frame -> the button Tab stops at
        for (Kind kind : {Kind::Check, Kind::Combo, Kind::Slider, Kind::Text, Kind::Command}) {
            for (int i : indexesOnPage(kind, p)) {
                QWidget* w = window->controlWidget(kind, i);
                if (w->isVisible() && w->isEnabled()) expected.insert(w);
            }
        }
        for (int i : indexesOnPage(Kind::Option, p)) {
            auto* button = qobject_cast<QRadioButton*>(window->controlWidget(Kind::Option, i));
            if (!button->isVisible() || !button->isEnabled()) continue;
            QWidget*& stop = pairStop[button->parentWidget()];
            // The chosen option, or the first of a pair with none chosen.
            if (!stop || (button->isChecked() && !static_cast<QRadioButton*>(stop)->isChecked()) ||
                (!static_cast<QRadioButton*>(stop)->isChecked() && !button->isChecked() &&
                 readsBefore(button->geometry(), stop->geometry())))
                stop = button;
        }
        for (const auto& [group, stop] : pairStop) expected.insert(stop);

        // Tab round the whole window, from the page tabs back to them.
        window->tabStrip()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), window->tabStrip());
        std::vector<QWidget*> chain;
        for (int press = 0; press < kMaxTabPresses; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            if (now == window->tabStrip()) break;
            if (pageWidget->isAncestorOf(now)) chain.push_back(now);
        }
        ASSERT_EQ(QApplication::focusWidget(), window->tabStrip()) << where(p) << ": Tab never came round";

        EXPECT_EQ(names(std::set<QWidget*>(chain.begin(), chain.end())), names(expected)) << where(p);
        EXPECT_EQ(chain.size(), expected.size()) << where(p) << ": a stop came twice";

        // Frame by frame: the stops within any frame come one after another.
        for (QGroupBox* frame : pageWidget->findChildren<QGroupBox*>()) {
            std::vector<std::size_t> inside;
            for (std::size_t i = 0; i < chain.size(); ++i)
                if (frame->isAncestorOf(chain[i])) inside.push_back(i);
            if (inside.empty()) continue;
            EXPECT_EQ(inside.back() - inside.front() + 1, inside.size())
                << where(p) << ": Tab leaves " << frame->objectName().toStdString() << " and comes back";
        }
        // Reading order: of any two stops, the holders in which they part (two frames,
        // or two controls of one frame) come in reading order, or column by column in
        // a frame read that way.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            for (std::size_t j = i + 1; j < chain.size(); ++j) {
                const std::vector<QWidget*> a = holders(chain[i], pageWidget);
                const std::vector<QWidget*> b = holders(chain[j], pageWidget);
                auto ai = a.rbegin();
                auto bi = b.rbegin();
                while (ai != a.rend() && bi != b.rend() && *ai == *bi) ++ai, ++bi;
                ASSERT_TRUE(ai != a.rend() && bi != b.rend());
                const bool byColumn = readByColumn((*ai)->parentWidget());
                EXPECT_FALSE(byColumn ? columnReadsBefore((*bi)->geometry(), (*ai)->geometry())
                                      : readsBefore((*bi)->geometry(), (*ai)->geometry()))
                    << where(p) << ": " << chain[i]->objectName().toStdString() << " ("
                    << (*ai)->objectName().toStdString() << ") comes before " << chain[j]->objectName().toStdString()
                    << " (" << (*bi)->objectName().toStdString() << ")";
            }
        }
    }
}

// ----- captions -----

// Where a caption's text stands in its widget: a label's by its alignment, a check
// box's or option button's right of the mark.
QRect textIn(QWidget* widget) {
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QSize size(metrics.horizontalAdvance(label->text()), metrics.height());
        return QStyle::alignedRect(Qt::LeftToRight, label->alignment(), size, label->contentsRect());
    }
    auto* button = static_cast<QAbstractButton*>(widget);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect contents = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    return QRect(contents.left(), (button->height() - metrics.height()) / 2, metrics.horizontalAdvance(button->text()),
                 metrics.height());
}

bool hasCaption(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return !label->text().isEmpty();
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        return !static_cast<QAbstractButton*>(widget)->text().isEmpty();
    return false;
}

TEST_P(WindowLayoutTest, CaptionsAreWholeAndKeepClearOfTheControlsBesideThem) {
    for (int p : availablePages()) {
        showPage(p);
        QWidget* pageWidget = page(p);
        struct Shown {
            QWidget* widget;
            QRect box;  // the text of a caption, the widget of any other control
            bool caption;
            QWidget* frame;
        };
        std::vector<Shown> shown;
        for (Kind kind : {Kind::Label, Kind::Option, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text, Kind::Command}) {
            for (int i : indexesOnPage(kind, p)) {
                QWidget* w = window->controlWidget(kind, i);
                if (!w->isVisible() || (kind == Kind::Label && !hasCaption(w))) continue;
                const bool caption = hasCaption(w);
                const QRect local = caption ? textIn(w) : w->rect();
                QWidget* frame = frameOf(w, pageWidget);
                shown.push_back({w, QRect(w->mapTo(frame, local.topLeft()), local.size()), caption, frame});
                const std::string name = where(p) + ", " + w->objectName().toStdString();
                if (!caption) continue;
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    EXPECT_LE(textIn(w).width(), label->contentsRect().width()) << name << ": text cut";
                }
                EXPECT_TRUE(frame->rect().adjusted(1, 1, -1, -1).contains(shown.back().box))
                    << name << ": text runs out of " << frame->objectName().toStdString();
            }
        }
        for (const Shown& a : shown) {
            if (!a.caption) continue;
            // A space apart from another caption, so that the two read as two; a pixel
            // apart from a control, so that they do not touch.
            const int spaceWidth = a.widget->fontMetrics().horizontalAdvance(QLatin1Char(' '));
            for (const Shown& b : shown) {
                if (&a == &b || a.frame != b.frame || a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                    continue;
                const int gap = b.caption ? spaceWidth : 1;
                EXPECT_FALSE(a.box.adjusted(-gap, 0, gap, 0).intersects(b.box))
                    << where(p) << ": " << a.widget->objectName().toStdString() << " '"
                    << a.widget->property("text").toString().toStdString() << "' meets "
                    << b.widget->objectName().toStdString();
            }
        }
    }
}

// ----- the keyboard beyond Tab -----

class WindowKeyboardTest : public ::testing::Test, public QtProgramFixture {
protected:
    void startIn(int cardType) {
        settings->write(platform::kFileGroup, "CardType", std::to_string(cardType));
        start();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The window tidies (names, tab order) on the event loop's next pass, which the wait
        // above may or may not have made.
        QCoreApplication::sendPostedEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key, modifiers);
    }
    int page() const { return program->form.selectedPage(); }
};

TEST_F(WindowKeyboardTest, PageKeysStepRoundThePagesPastTheWithdrawnOne) {
    startIn(2);
    ASSERT_FALSE(program->form.pageAvailable(0));  // "Audio" has no place in the dual-input layout
    ASSERT_EQ(page(), 1);
    // From a slider, whose own Page Up and Page Down move it: the page keys still win.
    auto* slider = qobject_cast<QSlider*>(window->controlWidget(Kind::Slider, window::names::VitcLine525.index));
    ASSERT_TRUE(slider->isVisible());
    slider->setFocus();
    const int position = slider->value();
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(slider->value(), position);
    // Focus left with the page it was on and waits on the page tabs, with their mark.
    EXPECT_EQ(QApplication::focusWidget(), window->tabStrip());
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(window->tabStrip()->current(), 2);

    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(page(), 3);
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page(), 2);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);  // Shift+Tab as X11 reports it
    EXPECT_EQ(page(), 1);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(page(), 9);  // round past the withdrawn first page
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(window->tabStrip()->current(), 1);
}

TEST_F(WindowKeyboardTest, PageKeysGoThroughTheModelWhichMayRefuse) {
    startIn(1);
    program->form.selectPage(window::pages::Utilities);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(page(), 0);
    // Pages the model withdraws are stepped over, whichever they are.
    program->form.setPageAvailable(1, false);
    program->form.setPageAvailable(2, false);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(page(), 3);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(page(), 0);
    // Without a configuration shown there are no pages to step through.
    window::EnableGUI(program->form, false);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(page(), 0);
}

TEST_F(WindowKeyboardTest, ThePageTabsShowAFocusMark) {
    startIn(1);
    TabStrip* tabs = window->tabStrip();
    window->controlWidget(Kind::Combo, window::names::AudioSource.index)->setFocus();
    ASSERT_FALSE(tabs->hasFocus());
    const QImage without = tabs->grab().toImage();
    // The first control of the page follows the tabs in the chain.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(tabs->hasFocus());
    const QImage with = tabs->grab().toImage();
    EXPECT_NE(with, without);
    // The mark stands on the current tab only.
    const QRect current = tabs->tabRect(tabs->current());
    EXPECT_NE(with.copy(current), without.copy(current));
    const QRect other = tabs->tabRect(tabs->current() + 1);
    EXPECT_EQ(with.copy(other), without.copy(other));
    // The arrow keys step through the pages from there.
    press(Qt::Key_Right);
    EXPECT_EQ(page(), 1);
}

TEST_F(WindowKeyboardTest, ThePageTabsShowTheirFocusMarkHoweverTheFocusCame) {
    startIn(1);
    TabStrip* tabs = window->tabStrip();
    // Whether the current tab looks otherwise than with the focus elsewhere.
    auto marked = [&] {
        const QRect current = tabs->tabRect(tabs->current());
        const QImage with = tabs->grab().toImage().copy(current);
        tabs->clearFocus();
        const QImage without = tabs->grab().toImage().copy(current);
        tabs->setFocus(Qt::OtherFocusReason);
        return with != without;
    };
    struct Step {
        const char* how;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    const Step steps[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, 2},
        {"Right", Qt::Key_Right, Qt::NoModifier, 3},
        {"Left", Qt::Key_Left, Qt::NoModifier, 2},
    };
    ASSERT_TRUE(tabs->hasFocus()) << "at start-up";
    ASSERT_FALSE(window->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_TRUE(marked()) << "at start-up";
    for (const Step& step : steps) {
        // As if no Tab had ever been pressed.
        window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        press(step.key, step.modifiers);
        ASSERT_EQ(page(), step.page) << step.how;
        ASSERT_TRUE(tabs->hasFocus()) << step.how;
        EXPECT_TRUE(marked()) << step.how;
    }
}

TEST_F(WindowKeyboardTest, HomeAndEndOnThePageTabsGoToTheFirstAndLastOpenPage) {
    startIn(2);
    TabStrip* tabs = window->tabStrip();
    ASSERT_TRUE(tabs->hasFocus());
    ASSERT_FALSE(program->form.pageAvailable(0));
    press(Qt::Key_End);
    EXPECT_EQ(page(), 9);
    press(Qt::Key_Home);
    EXPECT_EQ(page(), 1);  // the first page is withdrawn on the dual-input card
    // Whichever pages the model withdraws, at either end.
    program->form.setPageAvailable(9, false);
    program->form.setPageAvailable(8, false);
    press(Qt::Key_End);
    EXPECT_EQ(page(), 7);
    EXPECT_EQ(tabs->current(), 7);
    EXPECT_TRUE(tabs->hasFocus());
}

// Whether all of `part` (all of `widget` if empty) shows in the client area's scroll area.
bool inView(const QScrollArea& scroller, const QWidget& widget, QRect part = {}) {
    if (part.isEmpty()) part = widget.rect();
    const QRect shown(widget.mapTo(scroller.viewport(), part.topLeft()), part.size());
    return widget.isVisible() && scroller.viewport()->rect().contains(shown);
}

TEST_F(WindowKeyboardTest, OnASmallScreenTheWindowFitsAndEveryControlScrollsIntoView) {
    startIn(1);
    QScrollArea* scroller = window->clientScroller();
    const QSize natural = window->size();
    const auto scrolls = [scroller] {
        return scroller->horizontalScrollBar()->maximum() > 0 || scroller->verticalScrollBar()->maximum() > 0;
    };
    struct Screen {
        const char* name;
        QSize free;
    };
    const Screen screens[] = {
        {"1024x768 at 1.5", {682, 512}},
        {"800x600 at 1.5", {533, 400}},
        {"too narrow only", natural + QSize(-100, 100)},
        {"too low only", natural + QSize(100, -60)},
        {"room to spare", natural + QSize(100, 100)},
    };
    TabStrip* tabs = window->tabStrip();
    QWidget* restore = window->controlWidget(Kind::Command, window::names::RestoreDefaultsButton.index);
    QWidget* cardType = window->controlWidget(Kind::Label, window::names::CardTypeCaption.index);
    for (const Screen& screen : screens) {
        window->fitInto(QRect(QPoint(0, 0), screen.free));
        QCoreApplication::sendPostedEvents();
        const QSize size = window->frameGeometry().size();
        EXPECT_LE(size.width(), screen.free.width()) << screen.name;
        EXPECT_LE(size.height(), screen.free.height()) << screen.name;
        EXPECT_TRUE(window->rect().contains(window->statusBar()->geometry())) << screen.name;
        if (screen.free.width() >= natural.width() && screen.free.height() >= natural.height()) {
            // Where it fits, the window keeps its one size, and nothing scrolls.
            EXPECT_EQ(window->size(), natural) << screen.name;
            EXPECT_EQ(scroller->viewport()->size(), window->clientArea()->size()) << screen.name;
            EXPECT_FALSE(scrolls()) << screen.name;
            continue;
        }
        EXPECT_TRUE(scrolls()) << screen.name;
        if (screen.free.width() > natural.width())
            EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0) << screen.name << ": a bar it needs not";
        // The far end of the page tabs, and the far control of the last page, come into
        // view as the focus reaches them; the near end again on the way back.
        tabs->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_End);
        ASSERT_EQ(page(), 9) << screen.name;
        EXPECT_TRUE(inView(*scroller, *tabs, tabs->tabRect(9))) << screen.name;
        restore->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(inView(*scroller, *restore)) << screen.name;
        tabs->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Home);
        EXPECT_TRUE(inView(*scroller, *tabs, tabs->tabRect(0))) << screen.name;
        // What takes no focus is reached by the scroll bars.
        scroller->ensureWidgetVisible(cardType);
        EXPECT_TRUE(inView(*scroller, *cardType)) << screen.name;
    }
}

// Whether all of `part` of `widget` shows below the toolbar's band, which hides what
// scrolls under it.
bool belowBand(const QScrollArea& scroller, const QWidget& band, const QWidget& widget, QRect part = {}) {
    if (part.isEmpty()) part = widget.rect();
    const int bandBottom = band.mapTo(scroller.viewport(), QPoint(0, band.height())).y();
    return inView(scroller, widget, part) && widget.mapTo(scroller.viewport(), part.topLeft()).y() >= bandBottom;
}

class SmallScreenToolbarTest : public WindowKeyboardTest, public ::testing::WithParamInterface<int> {};

TEST_P(SmallScreenToolbarTest, TheToolbarStaysAtTheTopOfTheViewWhileThePagesScrollUnderIt) {
    startIn(GetParam());
    QScrollArea* scroller = window->clientScroller();
    QWidget* band = window->toolbarBand();
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    QWidget* cardType = window->controlWidget(Kind::Label, window::names::CardTypeCaption.index);
    ASSERT_TRUE(band->isAncestorOf(toolbar));
    ASSERT_TRUE(band->isAncestorOf(cardType));
    window->fitInto(QRect(0, 0, 533, 400));  // 800x600 at 1.5
    QCoreApplication::sendPostedEvents();
    QScrollBar* bar = scroller->verticalScrollBar();
    ASSERT_GT(bar->maximum(), band->height());

    TabStrip* tabs = window->tabStrip();
    const auto toolbarOnTop = [&](const std::string& where) {
        // Flush with the view's top and whole (sideways it goes along with the pages), and
        // no page over it: what the pointer finds there belongs to the band.
        EXPECT_EQ(toolbar->mapTo(scroller->viewport(), QPoint(0, 0)).y(), 0) << where;
        const QPoint middle(scroller->viewport()->width() / 2, toolbar->height() / 2);
        QWidget* hit = scroller->viewport()->childAt(middle);
        EXPECT_TRUE(hit && (hit == band || band->isAncestorOf(hit)))
            << where << ": " << (hit ? hit->objectName().toStdString() : "nothing");
    };
    struct Step {
        const char* where;
        int value;
    };
    for (const Step& step : {Step{"top", 0}, Step{"midway", bar->maximum() / 2}, Step{"bottom", bar->maximum()}}) {
        bar->setValue(step.value);
        ASSERT_EQ(bar->value(), step.value);
        toolbarOnTop(step.where);
    }

    // The focus brings a control into view below the band, never under it: the lowest
    // control of the page shown, then the page tabs at the top again.
    bar->setValue(0);
    QWidget* pageShown = tabs->parentWidget()->findChild<QWidget*>(QStringLiteral("SSTab1Page%1").arg(page()));
    ASSERT_NE(pageShown, nullptr);
    QWidget* lowest = nullptr;
    const auto bottom = [&](const QWidget* w) { return w->mapTo(window->clientArea(), QPoint(0, w->height())).y(); };
    for (QWidget* w : pageShown->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() & Qt::TabFocus && (!lowest || bottom(w) > bottom(lowest)))
            lowest = w;
    ASSERT_NE(lowest, nullptr);
    lowest->setFocus(Qt::TabFocusReason);
    EXPECT_GT(bar->value(), 0) << lowest->objectName().toStdString();
    EXPECT_TRUE(belowBand(*scroller, *band, *lowest)) << lowest->objectName().toStdString();
    toolbarOnTop("at the page's lowest control");
    tabs->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(belowBand(*scroller, *band, *tabs, tabs->tabRect(page())));
    toolbarOnTop("back at the page tabs");
    // The page tabs half under the band, inside the view as the scroll area reckons it:
    // taking the focus, they come down below it.
    tabs->clearFocus();
    bar->setValue(tabs->mapTo(window->clientArea(), QPoint(0, 0)).y() - band->height() / 2);
    ASSERT_TRUE(inView(*scroller, *tabs, tabs->tabRect(page())));
    ASSERT_FALSE(belowBand(*scroller, *band, *tabs, tabs->tabRect(page())));
    tabs->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(belowBand(*scroller, *band, *tabs, tabs->tabRect(page())));
    toolbarOnTop("the page tabs taking the focus from under the band");
}

// A narrow view at a large scale: the page tabs reach further right than the view, and a
// page chosen there shows from its left edge, where the captions of its rows are.
TEST_F(WindowKeyboardTest, APageChosenOnANarrowViewShowsFromItsLeftEdge) {
    startIn(1);
    window->fitInto(QRect(0, 0, 427, 600));  // narrower than the pages, as at a large scale
    QCoreApplication::sendPostedEvents();
    QScrollBar* bar = window->clientScroller()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    TabStrip* tabs = window->tabStrip();
    const int viewWidth = window->clientScroller()->viewport()->width();
    // The pages from the right end of the strip to the left, chosen by a click on the tab,
    // which the view scrolls to first.
    for (int page = window::kPageCount - 1; page >= 0; --page) {
        if (!program->form.pageAvailable(page) || page == program->form.selectedPage()) continue;
        const QRect tab = tabs->tabRect(page);
        bar->setValue(tabs->mapTo(window->clientArea(), tab.topLeft()).x() - viewWidth / 2);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tab.center());
        ASSERT_EQ(program->form.selectedPage(), page);
        QWidget* shown = tabs->parentWidget()->findChild<QWidget*>(QStringLiteral("SSTab1Page%1").arg(page));
        ASSERT_NE(shown, nullptr);
        const int left = shown->mapTo(window->clientArea(), QPoint(0, 0)).x();
        EXPECT_LE(bar->value(), left) << "page " << page;
        EXPECT_GT(bar->value() + viewWidth, left) << "page " << page;
    }
}

// Both layouts: the dual-input one has the input selector over the toolbar too.
INSTANTIATE_TEST_SUITE_P(BothLayouts, SmallScreenToolbarTest, ::testing::Values(1, 2));

TEST_F(WindowKeyboardTest, ComingOntoAnotherScreenTheWindowFitsItsSizeAndStaysWhereItWasDragged) {
    startIn(1);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QRect area = window->screen()->availableGeometry();
    // The window system reports moves, and the decorations it puts round the window,
    // through the event loop; the window has been shown a while and knows them.
    window->move(window->pos() + QPoint(0, 1));
    QCoreApplication::processEvents();
    // Half off the screen, as a window is midway across to a screen beside it.
    const QPoint dragged = area.center();
    window->move(dragged);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->pos(), dragged);
    ASSERT_FALSE(area.contains(window->frameGeometry()));
    emit handle->screenChanged(window->screen());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), dragged);
    EXPECT_LE(window->frameGeometry().width(), area.width());
    EXPECT_LE(window->frameGeometry().height(), area.height());
}

TEST_F(WindowKeyboardTest, TheDualInputStatusWindowGoesThroughItsPositionThenWhatItDisplays) {
    startIn(2);
    program->form.operatorSelectPage(window::pages::WindowSettings);  // Window Settings
    // Position, enable and mode down the left; the ten "Display in status window:"
    // boxes down the right.
    std::vector<QWidget*> expected = {window->controlWidget(Kind::Slider, window::names::StatusWindowX.index),
                                      window->controlWidget(Kind::Slider, window::names::StatusWindowY.index),
                                      window->controlWidget(Kind::Combo, window::names::StatusWindowEnable.index),
                                      window->controlWidget(Kind::Option, window::names::StatusWindowModeNormal.index)};
    for (const window::CatalogueRow& row : window::pageCatalogue())
        if (row.kind == Kind::Check && row.parent == window::names::StatusWindowFrame.index)
            expected.push_back(window->controlWidget(Kind::Check, row.index));
    ASSERT_TRUE(expected.back()->isVisible());
    expected.front()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> chain = {QApplication::focusWidget()};
    while (chain.size() < expected.size()) {
        press(Qt::Key_Tab);
        chain.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(names(std::set<QWidget*>(chain.begin(), chain.end())), names(std::set<QWidget*>(expected.begin(), expected.end())));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(chain[i], expected[i]) << "stop " << i << ": " << chain[i]->objectName().toStdString();
    // And back the same way.
    for (std::size_t i = expected.size() - 1; i > 0; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected[i - 1]) << "back to stop " << i - 1;
    }
}

TEST_F(WindowKeyboardTest, ScreenReadersHearEachRowsCaption) {
    startIn(2);
    // The window names its controls once the layout's writes are done, in the next
    // pass of the event loop.
    QCoreApplication::sendPostedEvents();
    struct Case {
        Kind kind;
        int index;
        const char* name;
    };
    const Case cases[] = {
        {Kind::Command, window::kInputAButton, "Input A"},
        {Kind::Command, window::kInputBButton, "Input B"},
        {Kind::Command, window::names::OkRegionColour12.index, "Input A: OK region colour, Bar Graphs 1 and 2"},
        {Kind::Command, window::names::ErrorRegionColour12.index, "Input A: Error region colour, Bar Graphs 1 and 2"},
        {Kind::Command, window::names::ErrorRegionColour34.index, "Input A: Error region colour, Bar Graphs 3 and 4"},
        {Kind::Slider, window::names::ErrorRegionLevel12.index, "Input A: Error region, Bar Graphs 1 and 2"},
        {Kind::Slider, window::names::StatusWindowX.index, "Input A: Horizontal, Status Window"},
        {Kind::Slider, window::names::StatusWindowY.index, "Input A: Vertical, Status Window"},
        {Kind::Slider, window::names::VideoInvalidDuration.index, "Input A: Video invalid duration"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->controlWidget(c.kind, c.index)->accessibleName(), QString::fromLatin1(c.name)) << c.name;
    // Every control without a caption has a name; the caption of its row changes with the layout.
    for (const window::SpokenName& row : window::spokenNameRows())
        EXPECT_FALSE(window->controlWidget(row.control.kind, row.control.index)->accessibleName().isEmpty())
            << window::controlName(row.control.kind, row.control.index);
    const QString dual = window->controlWidget(Kind::Slider, window::names::Headroom12.index)->accessibleName();
    messageBox.answerNext(platform::MessageAnswer::Yes);
    window->menuAction(window::MenuItem::CardTypeZ410)->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->controlWidget(Kind::Slider, window::names::Headroom12.index)->accessibleName(),
              QStringLiteral("Headroom, Bar Graphs 1 and 2"));
    EXPECT_NE(dual, QStringLiteral("Headroom, Bar Graphs 1 and 2"));
}

TEST_F(WindowKeyboardTest, AnOptionPairIsOneStopWhoseArrowKeysChoose) {
    startIn(1);
    ASSERT_EQ(page(), 0);
    // "Swap channels" of channels 1 and 2: "No" (chosen) and "Yes".
    auto* no = qobject_cast<QRadioButton*>(window->controlWidget(Kind::Option, window::names::SwapChannels12No.index));
    auto* yes =
        qobject_cast<QRadioButton*>(window->controlWidget(Kind::Option, window::names::SwapChannels12Yes.index));
    ASSERT_EQ(no->parentWidget(), yes->parentWidget());
    ASSERT_TRUE(program->form.opt(window::names::SwapChannels12No).value());
    no->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), yes);
    EXPECT_TRUE(program->form.opt(window::names::SwapChannels12Yes).value());
    EXPECT_FALSE(program->form.opt(window::names::SwapChannels12No).value());
    press(Qt::Key_Down);  // round to the first again
    EXPECT_EQ(QApplication::focusWidget(), no);
    EXPECT_TRUE(program->form.opt(window::names::SwapChannels12No).value());
    press(Qt::Key_Up);
    EXPECT_TRUE(program->form.opt(window::names::SwapChannels12Yes).value());
    // Tab leaves the pair, and Shift+Tab comes back to it at the chosen button.
    press(Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    EXPECT_NE(next, no);
    EXPECT_NE(next->parentWidget(), yes->parentWidget());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), yes);
    // The mouse choice moves the stop with it.
    no->click();
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), no);
}

TEST_F(WindowKeyboardTest, ACaptionMovedForItsNeighbourGoesBackWhenTheNeighbourGoes) {
    startIn(1);
    program->form.selectPage(window::pages::BarGraphPositions);
    const TwipScale scale = TwipScale::ofScreen();
    // "Horizontal" and its value stand so close in the model that the caption moves.
    QWidget* caption = window->controlWidget(Kind::Label, window::names::LevelBarGraphs12XLabel.index);
    const int home = scale.px(program->form.lbl(window::names::LevelBarGraphs12XLabel).geometry().left);
    EXPECT_LT(caption->x(), home);
    // Captions are fitted once the model's writes are done, in the next pass of the
    // event loop.
    program->form.lbl(window::names::LevelBarGraphs12XValue).setVisible(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(caption->x(), home);
    program->form.lbl(window::names::LevelBarGraphs12XValue).setVisible(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(caption->x(), home);
    // The model's positions stay as they were.
    EXPECT_EQ(program->form.lbl(window::names::LevelBarGraphs12XLabel).geometry().left, 600);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, WindowLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panelsmith::ui
