/*
 * Drives the program's main window through QtProgramFixture. Most tests call start(), act through
 * menu actions, presses, keys or model writes, and then check both the widgets and the model
 * behind them. The fixture's messageBox, colourDialog, launcher and settings record what the
 * program asks of the platform and give the answers queued on them, so an answer must be queued
 * before the action that asks for it. Pixel checks grab widgets and compare exact colour names,
 * and the tests that set a palette put it back at their end. ControlBinderTest builds the window
 * over its own catalogue, with a Recorder taking the form's events.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStatusTipEvent>
#include <QTest>
#include <QScopeGuard>
#include <QMenuBar>
#include <QToolBar>

#include "app/startup.h"
#include "qt_program_fixture.h"
#include "ui/about_form.h"
#include "ui/caption_fit.h"
#include "ui/contrast.h"
#include "ui/pictures.h"
#include "ui/splash_form.h"
#include "ui/tab_strip.h"
#include "window/frame.h"

namespace panelsmith::ui {
namespace {

using window::Kind;
using window::Menu;
using window::MenuItem;
using window::ToolbarButton;

// Shortcuts into the window under test; `window` and `program` come from the fixture and exist
// only once start(), or ControlBinderTest's SetUp, has run.
class MainWindowTest : public ::testing::Test, public QtProgramFixture {
protected:
    QAction* menuAction(Menu menu, int index) { return window->menuAction(menu, index); }
    QAction* menuAction(MenuItem item) { return window->menuAction(item); }
    // qobject_cast yields null when the control is not a W, so tests assert the pointer before
    // they use it.
    template <class W>
    W* widget(Kind kind, int index) {
        return qobject_cast<W*>(window->controlWidget(kind, index));
    }
    // Presses at the centre of the tab's rectangle, so the selection goes through the strip's own
    // mouse handling and the model's page rules instead of being set directly.
    void clickTab(int page) { press(window->tabStrip(), window->tabStrip()->tabRect(page).center()); }
};

TEST_F(MainWindowTest, StartsShowsTheWindowAndEndsOnFileExit) {
    start();
    EXPECT_TRUE(splashSeen);
    EXPECT_FALSE(window->splashForm()->isVisible());
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrix QRL Panelsmith"));
    EXPECT_TRUE(window->tabControl()->isVisible());
    // Status panel 1 carries the card model's name, the same text as the toolbar caption checked
    // below.
    EXPECT_EQ(window->statusText(1), QStringLiteral("Z410QRL"));
    // The card-type caption lies over the toolbar; the input selector is hidden.
    auto* caption = widget<QLabel>(Kind::Label, window::names::CardTypeCaption.index);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), QStringLiteral("Z410QRL"));
    EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
    EXPECT_TRUE(caption->font().bold());
    EXPECT_FALSE(window->controlWidget(Kind::Frame, window::names::InputSelectorFrame.index)->isVisible());
    EXPECT_EQ(window->controlWidget(Kind::Frame, window::names::CardTypeFrame.index)->parentWidget(),
              window->toolbarBand());
    EXPECT_EQ(window->toolbarBand()->parentWidget(), window->clientArea());

    // File > Exit must end the program exactly once (`endings` counts the endings) and hide the
    // window without raising any message box.
    menuAction(MenuItem::FileExit)->trigger();
    EXPECT_TRUE(program->ended());
    EXPECT_EQ(endings, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messageBox.shown.empty());
}

TEST_F(MainWindowTest, TheCloseBoxEndsTheProgram) {
    start();
    // The close box takes the same road as File > Exit: one ending, and the fixture's event loop
    // reports that it is shutting down.
    window->close();
    EXPECT_TRUE(program->ended());
    EXPECT_EQ(endings, 1);
    EXPECT_TRUE(events.shuttingDown());
}

TEST_F(MainWindowTest, MenusShowTheModelAndNeverTickThemselves) {
    start();
    EXPECT_EQ(menuAction(MenuItem::FileHeading)->text(), QStringLiteral("&File"));
    EXPECT_EQ(menuAction(MenuItem::FileNew)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(menuAction(MenuItem::TransferSend)->shortcut(), QKeySequence(Qt::Key_F5));
    // Indexes by menu count separators as entries, so entry 2 of the File menu is a separator.
    EXPECT_TRUE(menuAction(Menu::File, 2)->isSeparator());
    EXPECT_FALSE(menuAction(MenuItem::HelpContents)->isVisible());
    EXPECT_FALSE(menuAction(MenuItem::OptionsSpeed)->isVisible());
    // The Com Port submenu holds five actions at start; the next test replaces them with three.
    EXPECT_EQ(menuAction(MenuItem::OptionsComPort)->menu()->actions().size(), 5);

    QAction* z410 = menuAction(MenuItem::CardTypeZ410);
    QAction* z411 = menuAction(MenuItem::CardTypeZ411);
    EXPECT_TRUE(z410->isChecked());
    EXPECT_FALSE(z411->isChecked());
    // Choosing the ticked item again only says so; its tick stays.
    z410->trigger();
    EXPECT_TRUE(z410->isChecked());
    ASSERT_EQ(messageBox.texts(), std::vector<std::string>{"Already using Z410QRL card configuration."});

    // Transfer-sensitive commands grey out and come back; About never does.
    window::EnableCommunicationsGUI(program->form, false);
    EXPECT_FALSE(menuAction(MenuItem::FileNew)->isEnabled());
    EXPECT_FALSE(z411->isEnabled());
    EXPECT_FALSE(window->toolbarAction(ToolbarButton::Get)->isEnabled());
    EXPECT_TRUE(menuAction(MenuItem::HelpAbout)->isEnabled());
    window::EnableCommunicationsGUI(program->form, true);
    EXPECT_TRUE(menuAction(MenuItem::FileNew)->isEnabled());
    EXPECT_TRUE(window->toolbarAction(ToolbarButton::Get)->isEnabled());

    // Hovering an item never writes over the status panels.
    QStatusTipEvent tip(QStringLiteral("hover"));
    // This is the event that hovering a menu item with a status tip sends. The status bar's
    // temporary message must stay empty, and panel 1 must keep the model name.
    QCoreApplication::sendEvent(window.get(), &tip);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(window->statusText(1), QStringLiteral("Z410QRL"));
}

TEST_F(MainWindowTest, AReplacedMenuIsRebuiltAndItsOldItemsStaySafe) {
    start();
    QAction* old = menuAction(MenuItem::ComPort1);
    // A caption of "-" becomes a separator and "&" stays in the text as a mnemonic marker; the
    // `checked` flag on entry 0 must show as a tick.
    std::vector<window::MenuEntry> items(3);
    items[0].caption = "Com &2";
    items[0].checked = true;
    items[1].caption = "-";
    items[2].caption = "&Refresh Available Com Ports...";
    program->form.setMenuItems(Menu::ComPort, items);
    QMenu* ports = menuAction(MenuItem::OptionsComPort)->menu();
    ASSERT_EQ(ports->actions().size(), 3);
    EXPECT_EQ(ports->actions()[0]->text(), QStringLiteral("Com &2"));
    EXPECT_TRUE(ports->actions()[0]->isChecked());
    EXPECT_TRUE(ports->actions()[1]->isSeparator());
    EXPECT_EQ(menuAction(Menu::ComPort, 2), ports->actions()[2]);
    // The replaced item is gone from the menu, but lives until the event loop has run.
    EXPECT_FALSE(ports->actions().contains(old));
    // QPointer clears itself once the QAction is destroyed. DeferredDelete events are flushed
    // explicitly because processEvents alone may leave queued deleteLater deletions unrun.
    QPointer<QAction> watch(old);
    events.processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(MainWindowTest, TabsOpenOnlyWhatTheModelAllows) {
    start();
    TabStrip* tabs = window->tabStrip();
    // The strip holds one tab for each of the window's pages; tab 9 reads "Utilities".
    EXPECT_EQ(tabs->count(), window::kPageCount);
    EXPECT_EQ(tabs->caption(9), QStringLiteral("Utilities"));
    EXPECT_EQ(tabs->current(), 0);
    clickTab(3);
    EXPECT_EQ(program->form.selectedPage(), 3);
    EXPECT_EQ(tabs->current(), 3);
    for (int page = 0; page < window::kPageCount; ++page) {
        // Pages are found by their object names SSTab1Page0, SSTab1Page1 and so on; only the
        // selected page may be visible.
        QWidget* pageWidget = window->tabControl()->findChild<QWidget*>(QStringLiteral("SSTab1Page%1").arg(page));
        ASSERT_NE(pageWidget, nullptr);
        EXPECT_EQ(pageWidget->isVisible(), page == 3) << page;
    }
    // Once the model withdraws page 5, a click on its tab leaves both the model and the strip on
    // page 3.
    program->form.setPageAvailable(5, false);
    EXPECT_FALSE(tabs->available(5));
    clickTab(5);
    EXPECT_EQ(program->form.selectedPage(), 3);
    EXPECT_EQ(tabs->current(), 3);
    // The arrow keys step over a withdrawn page.
    key(tabs, Qt::Key_Right);
    EXPECT_EQ(program->form.selectedPage(), 4);
    key(tabs, Qt::Key_Right);
    EXPECT_EQ(program->form.selectedPage(), 6);
}

TEST_F(MainWindowTest, SwitchingToTheDualInputCardRelaysTheWindow) {
    start();
    // The card switch asks whether unsaved changes may be lost; the Yes queued here lets it go
    // ahead, and the question's text is checked below.
    messageBox.answerNext(platform::MessageAnswer::Yes);
    menuAction(MenuItem::CardTypeZ411)->trigger();
    EXPECT_TRUE(menuAction(MenuItem::CardTypeZ411)->isChecked());
    EXPECT_FALSE(menuAction(MenuItem::CardTypeZ410)->isChecked());
    EXPECT_EQ(messageBox.texts(), std::vector<std::string>{"Any unsaved changes will be lost.  Proceed?"});
    // After the relayout, every tab's availability must match the model's page rules for the new
    // card.
    for (int page = 0; page < window::kPageCount; ++page)
        EXPECT_EQ(window->tabStrip()->available(page), program->form.pageAvailable(page)) << page;
    EXPECT_EQ(window->tabStrip()->current(), 1);
    EXPECT_TRUE(window->controlWidget(Kind::Frame, window::names::InputSelectorFrame.index)->isVisible());
    EXPECT_EQ(widget<QLabel>(Kind::Label, window::names::InputCaption.index)->text(), QStringLiteral("Input A"));
    EXPECT_EQ(widget<QLabel>(Kind::Label, window::names::CardTypeCaption.index)->text(), QStringLiteral("Z411QRL-PX"));
    EXPECT_TRUE(widget<QPushButton>(Kind::Command, window::names::InputAButton.index)->isChecked());
    EXPECT_FALSE(widget<QPushButton>(Kind::Command, window::names::InputBButton.index)->isChecked());
    EXPECT_EQ(window->statusText(1), QStringLiteral("Z411QRL-PX"));
}

// What a swatch shows in its middle, away from its edge and focus mark, as "#rrggbb".
std::string middleOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString();
}

// QColor::name() gives lowercase "#rrggbb", so expected names here must be lowercase too.
std::string nameOf(const QColor& colour) { return colour.name().toStdString(); }

TEST_F(MainWindowTest, ColourButtonsShowExactlyTheirRegionsColour) {
    start();
    // Selecting this page makes the six colour swatches, command buttons 0 to 5, visible; the loop
    // below asserts that for each one.
    program->form.operatorSelectPage(window::pages::BarGraphSettings);  // Bar Graph Settings
    struct Case {
        const char* how;
        QColor colour;
    };
    const Case cases[] = {
        {"red of a colour code", QColor(191, 0, 0)},   {"black", QColor(0, 0, 0)},
        {"white", QColor(255, 255, 255)},              {"grey", QColor(111, 111, 111)},
        {"a custom colour", QColor(18, 52, 86)},       {"green", QColor(0, 191, 0)},
    };
    for (int button = 0; button < 6; ++button) {
        QWidget* swatch = window->controlWidget(Kind::Command, button);
        ASSERT_NE(swatch, nullptr);
        ASSERT_TRUE(swatch->isVisible()) << button;
        for (const Case& c : cases) {
            // Every case must come through unchanged, with no style shading. A single unit off in
            // any channel changes the name and fails the check.
            program->form.cmd(button).setBackColor(window::rgb(c.colour.red(), c.colour.green(), c.colour.blue()));
            EXPECT_EQ(middleOf(swatch), nameOf(c.colour)) << "button " << button << ", " << c.how;
        }
    }
    // Chosen through the colour dialog, twice the same: the same pixels each time.
    QWidget* swatch = window->controlWidget(Kind::Command, window::names::OkRegionColour12.index);
    for (int time = 0; time < 2; ++time) {
        // `next` is the colour the dialog returns when the swatch is pressed. Two rounds with the
        // same colour check that choosing it again draws the same pixels.
        colourDialog.next = window::rgb(191, 0, 0);
        press(swatch);
        EXPECT_EQ(middleOf(swatch), "#bf0000") << "choice " << time + 1;
    }
    // The focus mark shows, and stays off the middle.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QImage unfocused = swatch->grab().toImage();
    swatch->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(swatch->hasFocus());
    EXPECT_NE(swatch->grab().toImage(), unfocused);
    EXPECT_EQ(middleOf(swatch), "#bf0000");
}

// A dark palette as desktops give it (Fusion's colours on a dark scheme).
QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::Dark, QColor(35, 35, 35));
    return dark;
}

// The selector's marks carry no colour of the card's: the chosen one is solid in the
// window's text colour (black on a light desktop), the other the button colour, both
// inside an edge of the text colour, so that either reads on the window's background.
TEST_F(MainWindowTest, TheInputMarksFollowThePaletteLightOrDark) {
    // Written before start(), so the program reads it at startup and opens on the card whose input
    // selector is shown, as the assertion below requires.
    settings->write(platform::kFileGroup, "CardType", "2");
    start();
    QWidget* inputA = window->controlWidget(Kind::Command, window::names::InputAButton.index);
    QWidget* inputB = window->controlWidget(Kind::Command, window::names::InputBButton.index);
    ASSERT_TRUE(inputA->isVisible());
    const struct {
        const char* name;
        QPalette palette;
    } kPalettes[] = {{"light", QApplication::palette()}, {"dark", darkPalette()}};
    // The corner pixel (0, 0) is taken as the mark's edge.
    auto edgeOf = [](QWidget* widget) { return nameOf(widget->grab().toImage().pixelColor(0, 0)); };
    for (const auto& p : kPalettes) {
        SCOPED_TRACE(p.name);
        window->setPalette(p.palette);
        const std::string text = nameOf(p.palette.color(QPalette::WindowText));
        const std::string face = nameOf(p.palette.color(QPalette::Button));
        // If the text colour matched the window background, the equalities below would prove
        // nothing about readability, so that case stops the test.
        ASSERT_NE(text, nameOf(p.palette.color(QPalette::Window)));
        // Each input is pressed in turn. The pressed one must be filled with the text colour and
        // the other with the button colour, and both must keep an edge in the text colour.
        for (QWidget* shown : {inputB, inputA}) {
            press(shown);
            QWidget* other = shown == inputA ? inputB : inputA;
            EXPECT_EQ(middleOf(shown), text);
            EXPECT_EQ(middleOf(other), face);
            EXPECT_EQ(edgeOf(shown), text);
            EXPECT_EQ(edgeOf(other), text);
        }
    }
    // Ties the light case to the desktop palette this test runs under: its window text is black.
    EXPECT_EQ(nameOf(QApplication::palette().color(QPalette::WindowText)), "#000000")
        << "on the light desktop the chosen mark stays black";
    // Drops the palette set in the loop, so the window draws with the default palette again.
    window->setPalette(QPalette());
}

// A slider's tick marks read on the light and the dark palette alike: each mark stands out
// from the background by at least 3:1 (as the guidelines ask of what a control shows).
TEST_F(MainWindowTest, SliderTickMarksStandOutOnLightAndDarkPalettes) {
    start();
    QSlider* ticked = nullptr;
    for (QSlider* slider : window->findChildren<QSlider*>())
        if (slider->tickPosition() != QSlider::NoTicks && slider->orientation() == Qt::Horizontal) ticked = slider;
    ASSERT_NE(ticked, nullptr);
    const struct {
        const char* name;
        QPalette palette;
    } kPalettes[] = {{"light", QApplication::palette()}, {"dark", darkPalette()}};
    for (const auto& p : kPalettes) {
        SCOPED_TRACE(p.name);
        window->setPalette(p.palette);
        // Read from the slider rather than from `p`, because the slider inherits the window's
        // palette and that is what it actually draws with.
        const QColor background = ticked->palette().color(QPalette::Window);
        const QImage shown = ticked->grab().toImage();
        // The marks below the groove: the band under it, clear of the handle's ends.
        const int tickBand = ticked->style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, ticked);
        int marks = 0;
        // 21 is the top of the 1:1 to 21:1 contrast scale, so the first mark found always sets
        // `least`.
        double least = 21;
        for (int y = shown.height() - tickBand; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                // Any pixel that is not exactly the background counts as a mark, including its
                // anti-aliased edge, so faint edge pixels can pull `least` down as well.
                if (pixel == background) continue;
                ++marks;
                least = std::min(least, contrast(pixel, background));
            }
        }
        EXPECT_GT(marks, 0) << "no tick mark drawn";
        EXPECT_GE(least, kLeastEdgeContrast) << "a mark against " << nameOf(background);
    }
    window->setPalette(QPalette());
}

// Right to left (-reverse), the window's menus and status bar are mirrored, and the client
// area (the toolbar, the tab strip and the pages, laid out as the card's panel is) is kept
// left to right as a whole: no toolbar button lies under the model's name, and the tabs
// run the way the pages do.
TEST_F(MainWindowTest, RightToLeftKeepsTheClientAreaWholeAndEveryToolbarButtonReachable) {
    // The direction is set before start() so the window is built right to left. The scope guard
    // puts it back even when an ASSERT leaves the test early.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    start();
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    auto* strip = window->findChild<TabStrip*>(QStringLiteral("SSTab1Tabs"));
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(strip, nullptr);
    // The client area is the strip's grandparent: the strip sits in the tab control, which sits in
    // the client area.
    QWidget* client = strip->parentWidget()->parentWidget();
    int buttons = 0;
    for (QAction* action : toolbar->actions()) {
        QWidget* button = toolbar->widgetForAction(action);
        if (action->isSeparator() || !button || !button->isVisible()) continue;
        ++buttons;
        // Asks what lies on top at the button's centre. A caption or frame laid over the button
        // would be hit instead, and the check would fail with that widget's name.
        QWidget* hit = client->childAt(button->mapTo(client, button->rect().center()));
        EXPECT_TRUE(hit == button || button->isAncestorOf(hit))
            << action->toolTip().toStdString() << " lies under " << (hit ? hit->objectName().toStdString() : "nothing");
    }
    // Requiring at least five visible buttons keeps the loop from passing with nothing to check.
    EXPECT_GE(buttons, 5);
    for (QWidget* inside : client->findChildren<QWidget*>())
        EXPECT_EQ(inside->layoutDirection(), Qt::LeftToRight) << inside->objectName().toStdString();
    // Tab 0 lies left of tab 1, so the strip keeps left-to-right order under a right-to-left
    // application.
    EXPECT_LT(strip->tabRect(0).x(), strip->tabRect(1).x());
    EXPECT_EQ(window->menuBar()->layoutDirection(), Qt::RightToLeft);
}

TEST_F(MainWindowTest, ALayoutSwitchFitsEachHolderOnceAndShapesNoTextTwice) {
    start();
    // Every frame, page and the client area.
    const long holders = static_cast<long>(program->form.indexes(Kind::Frame).size()) + window::kPageCount + 1;
    auto switchTo = [&](int cardType) {
        messageBox.answerNext(platform::MessageAnswer::Yes);
        menuAction(cardType == 1 ? MenuItem::CardTypeZ410 : MenuItem::CardTypeZ411)->trigger();
        // Flushes posted events so that fits queued by the switch are counted before the numbers
        // are read.
        QCoreApplication::sendPostedEvents();
    };
    // The program starts on card 1, so this switches to 2 and back to 1, and each switch is
    // measured on its own.
    for (int cardType : {2, 1}) {
        const CaptionFitCounts before = captionFitCounts();
        switchTo(cardType);
        EXPECT_LE(captionFitCounts().containersFitted - before.containersFitted, holders) << "to layout " << cardType;
    }
    // Both layouts' captions have been measured now: another round shapes no text.
    const long measured = captionFitCounts().textsMeasured;
    switchTo(2);
    switchTo(1);
    EXPECT_EQ(captionFitCounts().textsMeasured, measured);
}

TEST(WindowPlaceTest, CentredWhereItFitsElseAtTheFreeAreasTopLeft) {
    struct Case {
        const char* screen;
        QRect frame;
        QRect available;
        QPoint place;
    };
    // Centred cases round down: (1920 - 1184) / 2 = 368 and (1050 - 815) / 2 = 117. A left panel
    // shifts x to 64 + (1856 - 1184) / 2 = 400. If the frame is too big in either direction, both
    // coordinates go to the free area's top-left corner.
    const Case cases[] = {
        {"large screen", QRect(0, 0, 1184, 815), QRect(0, 0, 1920, 1050), QPoint(368, 117)},
        {"panel on the left", QRect(0, 0, 1184, 815), QRect(64, 0, 1856, 1080), QPoint(400, 132)},
        {"1024x768 at 1.5, too small both ways", QRect(0, 0, 1184, 815), QRect(0, 0, 683, 512), QPoint(0, 0)},
        {"too narrow only, panel on top", QRect(0, 0, 1184, 815), QRect(0, 28, 1024, 1000), QPoint(0, 28)},
        {"too low only, beside a panel", QRect(0, 0, 1184, 815), QRect(48, 0, 1872, 740), QPoint(48, 0)},
        {"exactly its size", QRect(0, 0, 1184, 815), QRect(10, 20, 1184, 815), QPoint(10, 20)},
    };
    for (const Case& c : cases) EXPECT_EQ(firstPlace(c.frame, c.available), c.place) << c.screen;
}

// The window and the About box show the program's icon as the desktop has it: no theme
// here has it installed, so the committed renderings built into the program, each at its
// own size. (At other scales: DesktopTest.)
TEST_F(MainWindowTest, TheWindowAndTheAboutBoxCarryTheProgramsIcon) {
    start();
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Both sides are converted to one format so that equality depends on the pixels alone.
    const auto rendering = [](int size) {
        return QImage(QStringLiteral(PANELSMITH_ICONS "/%1x%1/com.ombrix.Panelsmith.png").arg(size))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (int size : {16, 24, 32, 48, 64}) {
        ASSERT_FALSE(rendering(size).isNull()) << size;
        // The icon must give the committed file exactly at each of the five sizes, with no scaling
        // from another size.
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), rendering(size))
            << size;
    }

    menuAction(MenuItem::HelpAbout)->trigger();
    QWidget* picture = window->aboutForm()->findChild<QWidget*>(QStringLiteral("picIcon"));
    ASSERT_NE(picture, nullptr);
    // The widget is rendered onto a transparent image with only DrawChildren set, so no window
    // background is painted, and unpainted pixels match the PNG's transparency.
    QImage drawn(picture->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    picture->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(drawn == rendering(48)) << "the About box's picture is not the program's icon";
    EXPECT_EQ(picture->size(), QSize(48, 48));
}

TEST_F(MainWindowTest, AboutIsModalAndClosesThroughTheProgram) {
    start();
    menuAction(MenuItem::HelpAbout)->trigger();
    AboutForm* about = window->aboutForm();
    ASSERT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Ombrix QRL Panelsmith"));

    // No system-information tool: the notice, and the form stays.
    about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(messageBox.shown[0].icon, platform::MessageIcon::None);
    EXPECT_TRUE(about->isVisible());
    launcher.available = true;
    about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    // `starts` reaches 2 with this second click, so the first, failed attempt counted as well,
    // while the notice count stays at 1.
    EXPECT_EQ(launcher.starts, 2);
    EXPECT_EQ(messageBox.shown.size(), 1u);

    // OK closes the box through the program: the model's `about.visible` clears and the widget
    // hides.
    about->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_FALSE(program->about.visible);
    EXPECT_FALSE(about->isVisible());

    // Escape (or the close box) unloads it the same way.
    menuAction(MenuItem::HelpAbout)->trigger();
    ASSERT_TRUE(about->isVisible());
    // reject() is what a dialog's Escape key and close box call.
    about->reject();
    EXPECT_FALSE(program->about.visible);
    EXPECT_FALSE(about->isVisible());
}

// Controls of every kind, at indexes no page uses, to show that the view draws any
// catalogue from the model alone.
constexpr std::array<std::string_view, 3> kItems = {"One", "Two", "Three"};
// Indexes 500 and 501, clear of any page's controls; the Recorder reports them as, for example,
// "option 501".
constexpr int kI = 500;
// Geometry is left, top, width, height in model units, which TwipScale::px turns into pixels.
// Frame 501 is a borderless holder inside frame 500 for the two options; value 1 makes "No" the
// chosen option; and the doubled "&&" shows as a single "&".
constexpr std::array kRows = {
    window::CatalogueRow{.kind = Kind::Frame, .index = kI, .page = 2, .caption = "Test frame", .geometry = {360, 600, 6000, 3000}},
    window::CatalogueRow{.kind = Kind::Frame, .index = kI + 1, .page = 2, .parent = kI, .geometry = {1440, 240, 1935, 375}, .borderless = true},
    window::CatalogueRow{.kind = Kind::Option, .index = kI, .page = 2, .parent = kI + 1, .caption = "No", .geometry = {120, 120, 0, 0}, .value = 1},
    window::CatalogueRow{.kind = Kind::Option, .index = kI + 1, .page = 2, .parent = kI + 1, .caption = "Yes", .geometry = {1080, 120, 0, 0}},
    window::CatalogueRow{.kind = Kind::Check, .index = kI, .page = 2, .parent = kI, .caption = "Loss of audio", .geometry = {240, 720, 1800, 255}},
    window::CatalogueRow{.kind = Kind::Combo, .index = kI, .page = 2, .parent = kI, .geometry = {240, 1080, 1815, 315}, .items = kItems},
    window::CatalogueRow{.kind = Kind::Slider, .index = kI, .page = 2, .parent = kI, .geometry = {240, 1440, 255, 855}, .value = 3, .min = 0, .max = 19, .largeChange = 5, .orientation = window::Orientation::Vertical},
    window::CatalogueRow{.kind = Kind::Slider, .index = kI + 1, .page = 2, .parent = kI, .geometry = {600, 2400, 1155, 315}, .max = 39, .tickMarks = false},
    window::CatalogueRow{.kind = Kind::Text, .index = kI, .page = 2, .parent = kI, .caption = "NO SID", .geometry = {2400, 1440, 2655, 285}},
    window::CatalogueRow{.kind = Kind::Command, .index = kI, .page = 2, .parent = kI, .caption = "Click for colour", .geometry = {2400, 1920, 1575, 375}},
    window::CatalogueRow{.kind = Kind::Label, .index = kI, .page = 2, .parent = kI, .caption = "Peak && hold", .geometry = {2400, 2400, 1455, 375}, .bold = true, .fontPoints = 12, .align = window::Align::Right},
};

// Logs each form event as its kind followed by the control's index, for example "check 500", in
// the order they arrive.
struct Recorder : window::FormEvents {
    std::vector<std::string> events;
    void chkCheckBox_Click(int i) override { events.push_back("check " + std::to_string(i)); }
    void optOptionButton_Click(int i) override { events.push_back("option " + std::to_string(i)); }
    void sldSlider_Change(int i) override { events.push_back("change " + std::to_string(i)); }
    void sldSlider_Scroll(int i) override { events.push_back("scroll " + std::to_string(i)); }
    void txtTextBox_Change(int i) override { events.push_back("text " + std::to_string(i)); }
    void cmdCommandButton_Click(int i) override { events.push_back("command " + std::to_string(i)); }
    void cboComboBox_Click(int i) override { events.push_back("list " + std::to_string(i)); }
    // Returns the log and empties it, so each check sees only the events since the previous
    // take().
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

class ControlBinderTest : public MainWindowTest {
protected:
    void SetUp() override {
        // The catalogue is loaded before the window is built, so the window's controls come from
        // kRows alone.
        program->form.load(kRows);
        program->form.setEvents(&recorder);
        window = std::make_unique<MainWindow>(*program);
        program->form.selectPage(window::pages::BarGraphSettings);
        program->form.setShown(true);
        ASSERT_TRUE(window->isVisible());
    }
    // Gives the form's events back to the application, since `recorder` dies with the fixture.
    void TearDown() override { program->form.setEvents(application.get()); }
    window::Form& form() { return program->form; }
    Recorder recorder;
};

TEST_F(ControlBinderTest, ControlsSitInTheirFramesAtTheirTwipPositions) {
    const TwipScale scale = TwipScale::ofScreen();
    auto* frame = widget<QGroupBox>(Kind::Frame, kI);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("Test frame"));
    EXPECT_EQ(frame->parentWidget()->objectName(), QStringLiteral("SSTab1Page2"));
    EXPECT_EQ(frame->geometry(), QRect(scale.px(360), scale.px(600), scale.px(6000), scale.px(3000)));
    QWidget* pair = window->controlWidget(Kind::Frame, kI + 1);
    // A borderless frame is built as a plain widget that draws nothing, not as a QGroupBox.
    EXPECT_EQ(qobject_cast<QGroupBox*>(pair), nullptr);  // borderless: draws nothing
    EXPECT_EQ(window->controlWidget(Kind::Option, kI)->parentWidget(), pair);
    QWidget* yes = window->controlWidget(Kind::Option, kI + 1);
    EXPECT_EQ(yes->pos(), QPoint(scale.px(1080), scale.px(120)));
    // A pair's frame draws nothing and never cuts an option off, however narrow.
    form().fra(kI + 1).setWidth(300);
    EXPECT_GE(pair->width(), yes->geometry().right() + 1);
    EXPECT_GE(pair->height(), yes->geometry().bottom() + 1);

    auto* label = widget<QLabel>(Kind::Label, kI);
    EXPECT_EQ(label->text(), QStringLiteral("Peak & hold"));
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pointSize(), 12);

    form().sld(kI).setVisible(false);
    EXPECT_TRUE(window->controlWidget(Kind::Slider, kI)->isHidden());
    // Disabling frame 500 disables every control inside it, the text box included, as Qt does for
    // the children of a disabled widget.
    form().fra(kI).setEnabled(false);
    EXPECT_FALSE(window->controlWidget(Kind::Text, kI)->isEnabled());
    form().fra(kI).setLeft(720);
    EXPECT_EQ(frame->x(), scale.px(720));
}

TEST_F(ControlBinderTest, ACaptionNarrowerThanItsTextGrowsAwayFromItsAlignment) {
    const TwipScale scale = TwipScale::ofScreen();
    auto* label = widget<QLabel>(Kind::Label, kI);  // right-aligned
    form().lbl(kI).setTop(2880);                     // a line of its own
    form().lbl(kI).setWidth(300);
    // The width the label's text needs in its own font.
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_GE(label->width(), textWidth);
    EXPECT_EQ(label->geometry().right(), scale.px(2400) + scale.px(300) - 1);  // the edge it is aligned to stays
    EXPECT_EQ(form().lbl(kI).geometry().width, 300);                          // the model keeps its number
}

TEST_F(ControlBinderTest, OptionPairsFollowTheModelOnly) {
    auto* no = widget<QRadioButton>(Kind::Option, kI);
    auto* yes = widget<QRadioButton>(Kind::Option, kI + 1);
    EXPECT_TRUE(no->isChecked());
    EXPECT_FALSE(yes->isChecked());
    yes->click();
    EXPECT_TRUE(form().opt(kI + 1).value());
    EXPECT_FALSE(form().opt(kI).value());
    EXPECT_TRUE(yes->isChecked());
    EXPECT_FALSE(no->isChecked());
    // A click on the chosen option keeps it chosen (and clicks again, as the model says).
    yes->click();
    EXPECT_TRUE(yes->isChecked());
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"option 501", "option 501"}));
    // The program can clear both.
    form().opt(kI + 1).setValue(false);
    EXPECT_FALSE(yes->isChecked());
    EXPECT_FALSE(no->isChecked());
}

TEST_F(ControlBinderTest, CheckBoxesShowGreyAndClickToTickOrClear) {
    auto* box = widget<QCheckBox>(Kind::Check, kI);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    box->click();
    EXPECT_EQ(form().chk(kI).value(), 1);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // Value 2 shows grey. A click from grey goes to 1, and the next click goes to 0.
    form().chk(kI).setValue(2);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    box->click();
    EXPECT_EQ(form().chk(kI).value(), 1);
    box->click();
    EXPECT_EQ(form().chk(kI).value(), 0);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    // There are three clicks but four events: the program's setValue(2) above raised one too.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"check 500", "check 500", "check 500", "check 500"}));
}

TEST_F(ControlBinderTest, ListsShowNoItemAndReportTheOperatorsChoice) {
    auto* list = widget<QComboBox>(Kind::Combo, kI);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), -1);
    // activated is the signal for an operator's choice, so emitting it takes the same road as a
    // real pick from the list.
    emit list->activated(2);
    EXPECT_EQ(form().cbo(kI).listIndex(), 2);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"list 500"});
    // Program writes raise no event.
    form().cbo(kI).setListIndex(0);
    EXPECT_EQ(list->currentIndex(), 0);
    form().cbo(kI).setItem(1, "Deux");
    EXPECT_EQ(list->itemText(1), QStringLiteral("Deux"));
    form().cbo(kI).setItems({"A"});
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(ControlBinderTest, VerticalSlidersRunDownFromMinAndReportChangeAndScroll) {
    auto* slider = widget<QSlider>(Kind::Slider, kI);
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    EXPECT_TRUE(slider->invertedAppearance());  // Min at the top
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 19);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(slider->pageStep(), 5);
    // A page step goes from 3 to 3 + 5 = 8 and raises only a change event.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(form().sld(kI).value(), 8);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"change 500"});
    // With the slider held down the step counts as a drag: the value goes from 8 to 9, and both
    // change and scroll are raised.
    slider->setSliderDown(true);
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    slider->setSliderDown(false);
    EXPECT_EQ(form().sld(kI).value(), 9);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"change 500", "scroll 500"}));
    // Program writes clamp in the model and show there.
    form().sld(kI).setValue(40);
    EXPECT_EQ(slider->value(), 19);
    // Shrinking the range to 5 to 12 pulls the value, clamped to 19 above, down to 12.
    form().sld(kI).setMin(5);
    form().sld(kI).setMax(12);
    EXPECT_EQ(slider->minimum(), 5);
    EXPECT_EQ(slider->maximum(), 12);
    EXPECT_EQ(slider->value(), 12);
}

TEST_F(ControlBinderTest, SlidersDrawTickMarksOnlyWhereTheModelHasThem) {
    EXPECT_EQ(widget<QSlider>(Kind::Slider, kI)->tickPosition(), QSlider::TicksRight);
    auto* plain = widget<QSlider>(Kind::Slider, kI + 1);
    EXPECT_EQ(plain->orientation(), Qt::Horizontal);
    EXPECT_EQ(plain->tickPosition(), QSlider::NoTicks);
}

TEST_F(ControlBinderTest, TextBoxesShowWhatTheyHoldAndTakeFifteenTypedCharacters) {
    auto* edit = widget<QLineEdit>(Kind::Text, kI);
    EXPECT_EQ(edit->text(), QStringLiteral("NO SID"));
    EXPECT_EQ(edit->maxLength(), 15);
    edit->setFocus();
    edit->end(false);
    key(edit, Qt::Key_Exclam, QStringLiteral("!"));
    EXPECT_EQ(form().txt(kI).text(), "NO SID!");
    // The model holds the typed é as the single byte \xE9.
    key(edit, Qt::Key_E, QString(QChar(0xE9)));  // é is one byte
    EXPECT_EQ(form().txt(kI).text(), "NO SID!\xE9");
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"text 500", "text 500"}));
    form().txt(kI).setText("STUDIO \xC4");
    EXPECT_EQ(edit->text(), QStringLiteral("STUDIO ") + QChar(0xC4));
    // After "STUDIO \xC4", 8 characters, only 7 of the 20 typed X characters fit before the box
    // stops at 15.
    for (int i = 0; i < 20; ++i) key(edit, Qt::Key_X, QStringLiteral("X"));
    EXPECT_EQ(form().txt(kI).text().size(), 15u);

    // A 16-character text from an image is shown whole; typing never lengthens it, and
    // once shortened it stops at 15 again.
    form().txt(kI).setText("STUDIO-7 ENCODER");
    EXPECT_EQ(edit->text(), QStringLiteral("STUDIO-7 ENCODER"));
    edit->end(false);
    key(edit, Qt::Key_X, QStringLiteral("X"));
    EXPECT_EQ(form().txt(kI).text(), "STUDIO-7 ENCODER");
    // The text stood at 16 characters. Backspace leaves 15, so both X characters after it are
    // refused.
    key(edit, Qt::Key_Backspace);
    key(edit, Qt::Key_X, QStringLiteral("X"));
    key(edit, Qt::Key_X, QStringLiteral("X"));
    EXPECT_EQ(form().txt(kI).text(), "STUDIO-7 ENCODE");
    EXPECT_EQ(edit->text(), QStringLiteral("STUDIO-7 ENCODE"));

    // Pasting over a held 16-character text makes 15, whatever the box held before;
    // so does cutting the whole text and pasting it back.
    form().txt(kI).setText("STUDIO-7 ENCODER");
    QGuiApplication::clipboard()->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    edit->selectAll();
    // All 20 clipboard characters are pasted over the selection, and only the first 15 are kept.
    edit->paste();
    EXPECT_EQ(form().txt(kI).text(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(edit->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    form().txt(kI).setText("STUDIO-7 ENCODER");
    edit->selectAll();
    edit->cut();
    EXPECT_EQ(form().txt(kI).text(), "");
    // The cut put the 16-character text on the clipboard, and pasting it back keeps 15 characters.
    edit->paste();
    EXPECT_EQ(form().txt(kI).text(), "STUDIO-7 ENCODE");
    EXPECT_EQ(edit->text(), QStringLiteral("STUDIO-7 ENCODE"));
}

TEST_F(ControlBinderTest, CommandButtonsShowTheirBackColour) {
    auto* button = widget<QPushButton>(Kind::Command, kI);
    EXPECT_EQ(button->text(), QStringLiteral("Click for colour"));
    const QColor face = button->palette().color(QPalette::Button);
    // Back colours reach the button through its palette's Button role. kButtonFace below gives
    // back exactly the face read before any change.
    form().cmd(kI).setBackColor(window::rgb(191, 0, 0));
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(191, 0, 0));
    form().cmd(kI).setBackColor(window::rgb(18, 52, 86));
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(18, 52, 86));
    form().cmd(kI).setBackColor(window::kButtonFace);
    EXPECT_EQ(button->palette().color(QPalette::Button), face);
    button->click();
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"command 500"});
    form().cmd(kI).setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
}

}  // namespace
}  // namespace panelsmith::ui
