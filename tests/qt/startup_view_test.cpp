/*
 * Checks the start-up order: the splash is painted before any page of the main window exists, the
 * window is built while the splash is still up, and closing a splash that was never painted still
 * shows the whole window. pagesExist finds built pages by object name. PaintWatch records the
 * splash's first paint, or swallows every paint. startClosingWhen runs app::Main while a 5 ms
 * timer presses Space on the visible splash once a condition holds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include "app/startup.h"
#include "qt_program_fixture.h"
#include "ui/splash_form.h"
#include "ui/startup_view.h"

namespace panelsmith::ui {
namespace {

using window::Kind;

// Whether any page of the main window has been made yet.
bool pagesExist() {
    // It scans every widget of the application, so it finds pages whatever their parent.
    for (const QWidget* widget : QApplication::allWidgets())
        if (widget->objectName().startsWith(QStringLiteral("SSTab1Page"))) return true;
    return false;
}

// Watches the splash's paint events; with `swallow` the splash is never painted.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget* watched, bool swallow) : m_swallow(swallow) { watched->installEventFilter(this); }
    bool painted = false;
    bool pagesAtFirstPaint = false;

protected:
    // It returns true only for Paint events with m_swallow set, so other events still reach the
    // splash. Pages are sampled at the first paint alone.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (m_swallow) return true;
        if (!painted) pagesAtFirstPaint = pagesExist();
        painted = true;
        return false;
    }

private:
    bool m_swallow;
};

class StartupViewTest : public ::testing::Test, public QtProgramFixture {
protected:
    // Runs the start-up as main does; the splash is closed by a key once `mayClose`
    // says so.
    template <class Condition>
    void startClosingWhen(StartupView& view, Condition mayClose) {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // It does nothing while the splash is hidden or the condition fails. The Space key
            // therefore reaches only a visible splash, and the page check happens at that moment.
            if (!view.splashForm()->isVisible() || !mayClose()) return;
            pagesWhileSplashShown = pagesExist();
            key(view.splashForm(), Qt::Key_Space, QStringLiteral(" "));
        });
        closer.start(5);
        // closer lives on this frame, so its ticks can only fire while app::Main runs here.
        app::Main(*program);
    }

    // The whole window shows as after a start-up that built it first.
    void expectTheWholeWindow(StartupView& view) {
        ASSERT_TRUE(view.windowBuilt());
        MainWindow& shown = view.window();
        EXPECT_EQ(shown.splashForm(), view.splashForm());
        EXPECT_FALSE(view.splashForm()->isVisible());
        ASSERT_TRUE(shown.isVisible());
        EXPECT_TRUE(shown.tabControl()->isVisible());
        EXPECT_EQ(shown.statusText(1), QStringLiteral("Z410QRL"));
        auto* caption = qobject_cast<QLabel*>(shown.controlWidget(Kind::Label, window::names::CardTypeCaption.index));
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_EQ(caption->text(), QStringLiteral("Z410QRL"));
        EXPECT_FALSE(shown.controlWidget(Kind::Frame, window::names::InputSelectorFrame.index)->isVisible());
    }

    bool pagesWhileSplashShown = false;
};

TEST_F(StartupViewTest, TheSplashIsPaintedBeforeTheWindowIsBuiltBehindIt) {
    StartupView view(*program);
    EXPECT_FALSE(view.windowBuilt());
    PaintWatch watch(view.splashForm(), false);
    // Waiting for windowBuilt means the key arrives only after the window was built behind the
    // splash.
    startClosingWhen(view, [&view] { return view.windowBuilt(); });

    EXPECT_TRUE(watch.painted);
    EXPECT_FALSE(watch.pagesAtFirstPaint);
    // Built while the splash was still up, not when it closed.
    EXPECT_TRUE(pagesWhileSplashShown);
    expectTheWholeWindow(view);
    EXPECT_TRUE(messageBox.shown.empty());

    view.window().close();
    EXPECT_TRUE(program->ended());
    EXPECT_EQ(endings, 1);
}

TEST_F(StartupViewTest, ASplashClosedBeforeItIsPaintedStillShowsTheWholeWindow) {
    StartupView view(*program);
    PaintWatch watch(view.splashForm(), true);
    // The condition is always true, so the splash closes on the first tick it is visible, before
    // any page exists.
    startClosingWhen(view, [] { return true; });

    EXPECT_FALSE(pagesWhileSplashShown);
    expectTheWholeWindow(view);
}

// window() builds on its first call and returns the same object afterwards. The window stays
// hidden until the form is set shown.
TEST_F(StartupViewTest, TheWindowIsBuiltOnRequestAndDrawsTheFormFromThen) {
    StartupView view(*program);
    EXPECT_FALSE(pagesExist());
    MainWindow& built = view.window();
    EXPECT_TRUE(view.windowBuilt());
    EXPECT_EQ(&view.window(), &built);
    EXPECT_TRUE(pagesExist());
    EXPECT_FALSE(built.isVisible());
    program->form.setShown(true);
    EXPECT_TRUE(built.isVisible());
}

}  // namespace
}  // namespace panelsmith::ui
