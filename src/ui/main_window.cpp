#include "ui/main_window.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWindow>

#include "app/program.h"
#include "platform/qt/qt_dialog_place.h"
#include "platform/qt/window_frame.h"
#include "window/accessibility.h"
#include "window/frame.h"
#include "ui/about_form.h"
#include "ui/port_assignment_form.h"
#include "ui/accessible.h"
#include "ui/caption_fit.h"
#include "ui/pictures.h"
#include "ui/reading_order.h"
#include "ui/splash_form.h"
#include "ui/tab_strip.h"
#include "ui/window_slot.h"

namespace panelsmith::ui {

using window::Form;
using window::FormPart;
using window::Kind;
using window::Menu;

namespace {

// The client area below the menu bar, and the parts the window model does not place.
constexpr int kClientWidth = 11835;
constexpr int kClientHeight = 7860;
constexpr int kToolbarHeight = 540;
constexpr int kStatusBarHeight = 375;
constexpr int kStatusPanel1Width = 3000;
constexpr int kToolbarIconSize = 28;
// The form's font, as the catalogue's geometry was drawn for.
constexpr qreal kFormFontPoints = 8.0;
// Arial runs a little wider than the face the positions were measured in.
constexpr int kFormFontStretch = 94;
// Tab captions wrap onto two lines; this size keeps the strip above the pages' first
// controls.
constexpr qreal kTabFontPoints = 7.0;
// However small the screen, the client area keeps at least this much of itself in view
// (pixels), so the scroll bars have room to work.
constexpr QSize kLeastClientView{160, 120};
// What a control brought into view keeps round it, as the scroll area's own default.
constexpr int kInViewMargin = 50;

// The page keys of a tabbed dialog; Shift+Tab arrives as Backtab on some platforms.
constexpr std::array kNextPageKeys = {QKeyCombination(Qt::ControlModifier, Qt::Key_Tab),
                                      QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown)};
constexpr std::array kPreviousPageKeys = {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Tab),
                                          QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab),
                                          QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp)};

// Frames first, parents before their children; then labels, which lie beneath the
// other controls as they did on the original form; then everything else.
constexpr std::array kCreationOrder = {Kind::Frame,  Kind::Label,  Kind::Option, Kind::Check,
                                       Kind::Combo,  Kind::Slider, Kind::Text,   Kind::Command};

ViewMetrics makeMetrics() {
    // The catalogue's positions were drawn for a narrow sans-serif face; Arial's
    // metrics (or a face made to match them) keep captions inside their places.
    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica"), font.family()});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kFormFontPoints);
    font.setStretch(kFormFontStretch);
    return ViewMetrics{TwipScale::ofScreen(), font};
}

// The screen's free area in the window's pixels. A fractional scale rounds its size to
// whole pixels, up as often as down, and a window of the rounded-up size would lose its
// last row or column of pixels off the screen's edge.
QRect freeArea(const QScreen& screen) {
    constexpr double kRoundingSlack = 1e-6;
    const double ratio = screen.devicePixelRatio();
    const auto whole = [ratio](int size) {
        const double device = std::floor(size * ratio + kRoundingSlack);
        return static_cast<int>(std::floor(device / ratio + kRoundingSlack));
    };
    QRect area = screen.availableGeometry();
    area.setSize(QSize(whole(area.width()), whole(area.height())));
    return area;
}

// The client area's holder. It scrolls by its bars, the wheel and the focus; a key no
// control takes stays unused, as it was before the holder was there.
class ClientScroller final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* event) override { QWidget::keyPressEvent(event); }
};

}  // namespace

QPoint firstPlace(const QRect& frame, const QRect& available) {
    if (frame.width() > available.width() || frame.height() > available.height()) return available.topLeft();
    QRect box = frame;
    box.moveCenter(available.center());
    return box.topLeft();
}

MainWindow::MainWindow(app::Program& program) : MainWindow(program, std::make_unique<SplashForm>(program)) {}

MainWindow::MainWindow(app::Program& program, std::unique_ptr<SplashForm> splash)
    : m_program(program), m_metrics(makeMetrics()), m_splash(std::move(splash)) {
    installAccessibility();
    // Every dialog and box of the program belongs to this window.
    platform::qt::setMainWindow(this);
    Form& form = m_program.form;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(fromModel(form.title()));
    setContextMenuPolicy(Qt::NoContextMenu);
    // The installed icon, which the menu and the task bar show too; the same artwork
    // built in where none is installed.
    setWindowIcon(programIcon());

    const TwipScale& scale = m_metrics.scale;
    m_client = new QWidget;
    m_client->setFont(m_metrics.formFont);
    m_client->setFixedSize(scale.px(kClientWidth), scale.px(kClientHeight - kStatusBarHeight));
    // The client area lies in a borderless scroll area exactly its size, which shrinks
    // only where the screen is smaller than the window (fitInto).
    m_scroller = new ClientScroller(this);
    m_scroller->setObjectName(QStringLiteral("Form1Client"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);  // a holder, not a stop of the tab chain
    // The client area is the card's panel, placed control by control: right to left it
    // stays as it is, whole (a mirrored toolbar ran under the model's name, and the pages'
    // controls would mirror inside places that do not), while the menus and the status
    // bar around it mirror.
    m_scroller->setLayoutDirection(Qt::LeftToRight);
    m_scroller->setWidget(m_client);
    m_scroller->setFixedSize(m_client->size());
    setCentralWidget(m_scroller);
    // Whatever takes the focus, by Tab, an access key or the program, comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepInView(now); });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->setFixedHeight(scale.px(kStatusBarHeight));
    status->setFont(m_metrics.formFont);
    for (std::size_t i = 0; i < m_statusPanels.size(); ++i) {
        auto* panel = new QLabel(status);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        m_statusPanels[i] = panel;
    }
    m_statusPanels[0]->setFixedWidth(scale.px(kStatusPanel1Width));
    status->addWidget(m_statusPanels[0]);
    status->addWidget(m_statusPanels[1], 1);
    setStatusBar(status);

    for (int i = 0; i < window::kMenuCount; ++i) {
        const auto menu = static_cast<Menu>(i);
        if (menu != Menu::Headings) m_menus[static_cast<std::size_t>(i)].menu = new QMenu(this);
    }
    for (int i = 0; i < window::kMenuCount; ++i) rebuildMenu(static_cast<Menu>(i));

    buildToolbar();
    buildTabControl();
    buildControls();
    buildPageKeys();
    // The pages scroll under the toolbar's band, which stays at the top of the view: the
    // commands can be reached wherever the pages stand. Sideways it goes along with them,
    // over the pages it belongs to.
    m_band->raise();
    connect(m_scroller->verticalScrollBar(), &QScrollBar::valueChanged, m_band,
            [this](int top) { m_band->move(m_band->x(), top); });

    m_about = new AboutForm(m_program, this);
    m_portAssignment = new PortAssignmentForm(m_program, this);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The window has one size: no maximise button, which would do nothing (window managers
    // that read the size hints leave it out themselves; others need telling).
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    form.onControlChanged = [this](const window::Control& control) { onControlChanged(control); };
    form.onFormChanged = [this](FormPart part) { onFormChanged(part); };
    refreshMenus();
    refreshToolbar();
    refreshTabs();
    refreshStatus();
    refreshForms();
    tidy();
    refreshWindow();
}

MainWindow::~MainWindow() {
    // Taking the window apart moves the focus; that must not reach a half-destroyed window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_program.form.onControlChanged = nullptr;
    m_program.form.onFormChanged = nullptr;
    m_binders.clear();
}

// ----- building -----

void MainWindow::buildToolbar() {
    const Form& form = m_program.form;
    const QRect band(0, 0, m_metrics.scale.px(kClientWidth), m_metrics.scale.px(kToolbarHeight));
    m_band = new QWidget(m_client);
    m_band->setObjectName(QStringLiteral("Toolbar1Band"));
    m_band->setGeometry(band);
    // Opaque, as the client area is, so that pages scrolled under it do not show through.
    m_band->setAutoFillBackground(true);
    m_toolbar = new QToolBar(m_band);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setGeometry(band);
    for (int number = 1; number <= window::kToolbarButtons; ++number) {
        const window::ToolbarEntry& entry = form.toolbarButton(number);
        QAction* action = nullptr;
        if (const auto button = window::toolbarButtonAt(number); !button) {
            action = m_toolbar->addSeparator();
        } else {
            // The text shows as the button's tool tip; the picture is the button.
            action = m_toolbar->addAction(toolbarIcon(*button), fromModel(entry.text));
            action->setToolTip(fromModel(entry.text));
            connect(action, &QAction::triggered, this, [this, button = *button] {
                m_program.form.operatorClickToolbar(button);
                refreshToolbar();
            });
        }
        action->setObjectName(QStringLiteral("Toolbar1Button%1").arg(number));
        m_toolbarActions[static_cast<std::size_t>(number - 1)] = action;
    }
}

void MainWindow::buildTabControl() {
    const Form& form = m_program.form;
    m_tabControl = new QWidget(m_client);
    m_tabControl->setObjectName(QStringLiteral("SSTab1"));
    const QRect box = m_metrics.scale.rect(form.tabGeometry());
    m_tabControl->setGeometry(box);

    m_tabStrip = new TabStrip(m_tabControl);
    m_tabStrip->setObjectName(QStringLiteral("SSTab1Tabs"));
    QFont tabFont = m_metrics.formFont;
    tabFont.setPointSizeF(kTabFontPoints);
    m_tabStrip->setFont(tabFont);
    std::vector<QString> captions;
    for (int page = 0; page < window::kPageCount; ++page) captions.push_back(fromModel(form.pageCaption(page)));
    m_tabStrip->setCaptions(captions);
    const int barHeight = m_tabStrip->sizeHint().height();
    m_tabStrip->setGeometry(0, 0, box.width(), barHeight);

    // The panel under the pages; the pages themselves measure from the control's top
    // left corner, tab strip included, as the catalogue's positions do.
    auto* panel = new QFrame(m_tabControl);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    panel->setGeometry(0, barHeight - 1, box.width(), box.height() - barHeight + 1);
    for (int page = 0; page < window::kPageCount; ++page) {
        auto* widget = new QWidget(m_tabControl);
        widget->setObjectName(QStringLiteral("SSTab1Page%1").arg(page));
        widget->setGeometry(0, 0, box.width(), box.height());
        m_pages[static_cast<std::size_t>(page)] = widget;
    }
    m_tabStrip->raise();

    m_tabStrip->onOperatorSelect = [this](int page) {
        // The operator asks; the model decides (a withdrawn page stays shut).
        m_keysOnTabs = QGuiApplication::mouseButtons() == Qt::NoButton && m_tabStrip->hasFocus();
        const int before = m_program.form.selectedPage();
        m_program.form.operatorSelectPage(page);
        // A page the model took has been drawn already; a refusal puts the tab back.
        if (m_program.form.selectedPage() == before) refreshTabs();
        m_keysOnTabs = false;
    };
}

void MainWindow::bind(Kind kind, int index) {
    const auto key = std::make_pair(kind, index);
    if (m_binders.contains(key)) return;
    const bool frame = kind == Kind::Frame;
    if (frame) {
        if (std::find(m_framesInProgress.begin(), m_framesInProgress.end(), index) != m_framesInProgress.end()) return;
        m_framesInProgress.push_back(index);
    }
    QWidget* parent = containerFor(m_program.form.control(kind, index));
    if (frame) m_framesInProgress.pop_back();
    auto binder = makeBinder(m_program.form, kind, index, m_metrics);
    ControlBinder& made = *binder;
    m_binders.emplace(key, std::move(binder));
    made.attach(parent);
}

QWidget* MainWindow::frameWidget(int index) {
    // A frame that (through others) holds itself would never end: such a frame is
    // drawn where its page is instead.
    bind(Kind::Frame, index);
    auto it = m_binders.find(std::make_pair(Kind::Frame, index));
    return it == m_binders.end() ? nullptr : it->second->widget();
}

QWidget* MainWindow::containerFor(const window::Control& control) {
    if (control.parent() >= 0 && m_program.form.has(Kind::Frame, control.parent())) {
        if (QWidget* frame = frameWidget(control.parent())) return frame;
    }
    if (control.page() >= 0 && control.page() < window::kPageCount) return m_pages[static_cast<std::size_t>(control.page())];
    // Outside the pages: over the toolbar, in the client area's coordinates (the band
    // lies at the client area's top left).
    return m_band;
}

void MainWindow::buildControls() {
    for (Kind kind : kCreationOrder)
        for (int index : m_program.form.indexes(kind)) bind(kind, index);
    for (auto& [key, binder] : m_binders) {
        // Whatever lies over the toolbar stays above it.
        if (binder->widget() && binder->widget()->parentWidget() == m_band) binder->widget()->raise();
        refreshHolder(m_program.form.control(key.first, key.second));
    }
    markAllUnfitted();
    for (int frame : window::framesReadByColumn())
        if (QWidget* widget = controlWidget(Kind::Frame, frame)) m_readByColumn.push_back(widget);
}

bool MainWindow::bordered(const QWidget* holder) const {
    return qobject_cast<const QGroupBox*>(holder) || std::find(m_pages.begin(), m_pages.end(), holder) != m_pages.end();
}

void MainWindow::buildPageKeys() {
    auto* next = new QShortcut(this);
    auto* previous = new QShortcut(this);
    next->setKeys(QList<QKeySequence>(kNextPageKeys.begin(), kNextPageKeys.end()));
    previous->setKeys(QList<QKeySequence>(kPreviousPageKeys.begin(), kPreviousPageKeys.end()));
    // A platform may match one key press against two of the sequences (Tab and
    // Backtab); Qt then reports it as ambiguous, and it is still one press.
    for (QShortcut* keys : {next, previous}) {
        const int direction = keys == next ? 1 : -1;
        connect(keys, &QShortcut::activated, this, [this, direction] { stepPage(direction); });
        connect(keys, &QShortcut::activatedAmbiguously, this, [this, direction] { stepPage(direction); });
    }
}

void MainWindow::stepPage(int direction) {
    Form& form = m_program.form;
    if (!form.tabVisible()) return;
    // Round the pages as a tabbed dialog does, past a withdrawn page; the model decides.
    for (int step = 1; step < window::kPageCount; ++step) {
        const int page = ((form.selectedPage() + direction * step) % window::kPageCount + window::kPageCount) %
                         window::kPageCount;
        if (!form.pageAvailable(page)) continue;
        // Focus on the page that goes away waits on the page tabs, marked there as
        // reached by the keyboard.
        if (QWidget* focus = focusWidget(); focus && m_tabControl->isAncestorOf(focus))
            m_tabStrip->setFocus(Qt::ShortcutFocusReason);
        m_keysOnTabs = m_tabStrip->hasFocus();
        form.operatorSelectPage(page);
        refreshTabs();
        m_keysOnTabs = false;
        return;
    }
}

// ----- menus -----

void MainWindow::rebuildMenu(Menu menu) {
    MenuView& view = m_menus[static_cast<std::size_t>(menu)];
    const std::vector<window::MenuEntry>& items = m_program.form.menu(menu);
    std::vector<std::string> structure;
    for (const auto& item : items) structure.push_back(item.caption + '\t' + item.shortcut);
    if (!view.actions.empty() && structure == view.structure) return;

    // Take the old entries out. They are deleted only once control is back in the
    // event loop: one of them may be the item whose click is running right now.
    QWidget* holder = view.menu ? static_cast<QWidget*>(view.menu) : static_cast<QWidget*>(menuBar());
    for (std::size_t i = 0; i < view.actions.size(); ++i) {
        QAction* action = view.actions[i];
        holder->removeAction(action);
        if (!window::submenuAt(menu, static_cast<int>(i))) action->deleteLater();
    }
    view.actions.clear();

    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const window::MenuEntry& item = items[static_cast<std::size_t>(i)];
        QAction* action = nullptr;
        if (const auto sub = window::submenuAt(menu, i)) {
            QMenu* child = m_menus[static_cast<std::size_t>(*sub)].menu;
            child->setTitle(fromModel(item.caption));
            action = child->menuAction();
        } else {
            action = new QAction(holder);
            if (item.separator()) {
                action->setSeparator(true);
            } else {
                action->setText(fromModel(item.caption));
                if (!item.shortcut.empty()) action->setShortcut(QKeySequence(fromModel(item.shortcut)));
                connect(action, &QAction::triggered, this, [this, menu, i] {
                    m_program.form.operatorClickMenu(menu, i);
                    // Qt ticks or unticks a checkable item by itself; only the program
                    // may, so the marks are put back as the model has them.
                    refreshMenus();
                });
            }
        }
        action->setObjectName(QStringLiteral("menu%1_%2").arg(static_cast<int>(menu)).arg(i));
        holder->addAction(action);
        view.actions.push_back(action);
    }
    view.structure = std::move(structure);
}

void MainWindow::refreshMenus() {
    for (int m = 0; m < window::kMenuCount; ++m) {
        const auto menu = static_cast<Menu>(m);
        rebuildMenu(menu);
        const MenuView& view = m_menus[static_cast<std::size_t>(m)];
        const auto& items = m_program.form.menu(menu);
        for (std::size_t i = 0; i < items.size() && i < view.actions.size(); ++i) {
            const window::MenuEntry& item = items[i];
            QAction* action = view.actions[i];
            const QSignalBlocker blocker(action);
            action->setVisible(item.visible);
            action->setEnabled(item.enabled);
            if (!item.separator() && !window::submenuAt(menu, static_cast<int>(i))) {
                action->setCheckable(item.checked);
                action->setChecked(item.checked);
            }
        }
    }
}

QAction* MainWindow::menuAction(Menu menu, int index) const {
    const MenuView& view = m_menus[static_cast<std::size_t>(menu)];
    if (index < 0 || index >= static_cast<int>(view.actions.size())) return nullptr;
    return view.actions[static_cast<std::size_t>(index)];
}

// ----- the rest of the form -----

void MainWindow::refreshToolbar() {
    for (int number = 1; number <= window::kToolbarButtons; ++number)
        m_toolbarActions[static_cast<std::size_t>(number - 1)]->setEnabled(m_program.form.toolbarButton(number).enabled);
}

QAction* MainWindow::menuAction(window::MenuItem item) const {
    const window::MenuItemRow& row = window::menuItemRow(item);
    return menuAction(row.menu, row.position);
}

QAction* MainWindow::toolbarAction(window::ToolbarButton button) const {
    return m_toolbarActions[static_cast<std::size_t>(window::toolbarButtonRow(button).number - 1)];
}

void MainWindow::refreshTabs() {
    const Form& form = m_program.form;
    m_tabControl->setGeometry(m_metrics.scale.rect(form.tabGeometry()));
    m_tabControl->setVisible(form.tabVisible());
    std::vector<QString> captions;
    for (int page = 0; page < window::kPageCount; ++page) {
        captions.push_back(fromModel(form.pageCaption(page)));
        m_tabStrip->setAvailable(page, form.pageAvailable(page));
    }
    m_tabStrip->setCaptions(captions);
    m_tabStrip->setCurrent(form.selectedPage());
    if (m_tabStrip->hasFocus()) keepInView(m_tabStrip);
    // A page chosen on a view narrower than the pages shows from its left edge, where
    // its rows' captions are, even when its tab lies far to the right; only the keyboard
    // on the page tabs keeps its tab in view, to go on from there.
    if (form.selectedPage() != m_pageShown) {
        m_pageShown = form.selectedPage();
        if (!m_keysOnTabs) showLeftEdge(m_pages[static_cast<std::size_t>(m_pageShown)]);
    }
    // Focus in a page that goes away moves to the page tabs, where the keyboard user
    // sees which page came instead; Qt would pass it on to whatever control is next.
    const QWidget* shown = m_pages[static_cast<std::size_t>(form.selectedPage())];
    if (QWidget* focus = focusWidget(); focus && form.tabVisible() && focus != m_tabStrip &&
                                        m_tabControl->isAncestorOf(focus) && !shown->isAncestorOf(focus))
        m_tabStrip->setFocus(Qt::OtherFocusReason);
    // The pages come after the window may have become active with nothing to take the
    // focus (start-up shows the window before it lays it out): the page tabs take it,
    // as they would have on activation.
    if (form.tabVisible() && isActiveWindow() && !focusWidget()) m_tabStrip->setFocus(Qt::ActiveWindowFocusReason);
    for (int page = 0; page < window::kPageCount; ++page)
        m_pages[static_cast<std::size_t>(page)]->setVisible(page == form.selectedPage());
    m_focusOrderStale = true;
    tidyLater();
}

void MainWindow::refreshStatus() {
    for (int panel = 1; panel <= 2; ++panel)
        m_statusPanels[static_cast<std::size_t>(panel - 1)]->setText(fromModel(m_program.form.statusPanel(panel)));
}

QString MainWindow::statusText(int panel) const {
    if (panel < 1 || panel > 2) return {};
    return m_statusPanels[static_cast<std::size_t>(panel - 1)]->text();
}

void MainWindow::refreshWindow() {
    setWindowTitle(fromModel(m_program.form.title()));
    if (!m_program.form.shown()) {
        hide();
        return;
    }
    if (isVisible()) return;
    if (!m_placed) {
        m_placed = true;
        adjustSize();
        // Made, not shown: the window manager can say what it will put round it.
        winId();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = freeArea(*screen);
            fitInto(area);
            // A second window of the program comes up beside the first, not over it.
            m_slot = std::make_unique<WindowSlot>();
            const QRect whole = geometry().marginsAdded(m_fittedFrame);
            placeFrameAt(cascaded(firstPlace(whole, area), whole.size(), area, m_slot->index()));
        }
    }
    show();
    raise();
    activateWindow();
    // Moved to another screen, the window fits its size to that one.
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &MainWindow::followScreen, Qt::UniqueConnection);
}

std::optional<QRect> MainWindow::fitToOwnScreen() {
    const QScreen* on = screen();
    if (!on) return std::nullopt;
    const QRect area = freeArea(*on);
    fitInto(area);
    return area;
}

void MainWindow::fitToScreen() {
    const std::optional<QRect> area = fitToOwnScreen();
    const QRect whole = geometry().marginsAdded(m_fittedFrame);
    if (area && !area->contains(whole)) placeFrameAt(firstPlace(whole, *area));
}

void MainWindow::followScreen() {
    // The screen changes while the operator drags the window across: the window takes
    // the new screen's size but stays under the pointer, across two screens if so. Only
    // a window still larger than the free area goes to its corner.
    const std::optional<QRect> area = fitToOwnScreen();
    if (!area) return;
    const QSize frame = size().grownBy(m_fittedFrame);
    if (frame.width() > area->width() || frame.height() > area->height()) placeFrameAt(area->topLeft());
}

void MainWindow::fitInto(const QRect& available) {
    const QSize client = m_client->size();
    // What the window takes round its client area (menu bar, status bar), measured with
    // the client area whole, and what the window system puts round the window, as far as
    // it has told.
    m_scroller->setFixedSize(client);
    const QSize around = layout()->totalSizeHint() - client;
    m_fittedFrame = frameAround();
    m_seenDecorations = frameGeometry().size() - size();
    const QSize room = available.size() - around - QSize(0, 0).grownBy(m_fittedFrame);
    // A scroll bar takes its room from the other direction, so one may call for the other.
    const int bar = m_scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroller);
    bool narrow = client.width() > room.width();
    bool low = client.height() > room.height();
    for (int pass = 0; pass < 2; ++pass) {
        narrow = narrow || (low && client.width() + bar > room.width());
        low = low || (narrow && client.height() + bar > room.height());
    }
    const QSize view(narrow ? room.width() : client.width() + (low ? bar : 0),
                     low ? room.height() : client.height() + (narrow ? bar : 0));
    m_scroller->setFixedSize(view.expandedTo(kLeastClientView.boundedTo(client)));
    layout()->activate();
    adjustSize();
}

void MainWindow::placeFrameAt(QPoint topLeft) {
    // Placed by its client area: where Qt takes a window's place to stand for its frame's
    // depends on whether it knows the frame yet, and a window made but not yet framed
    // would be placed as if it had none, its title bar above where it was put.
    setGeometry(QRect(topLeft + QPoint(m_fittedFrame.left(), m_fittedFrame.top()), size()));
}

QMargins MainWindow::frameAround() {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins seen(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    QWindow* handle = windowHandle();
    const std::optional<QMargins> said = handle ? platform::qt::windowManagerFrame(*handle) : std::nullopt;
    if (!said) return seen;
    // In the window's pixels, each side rounded up: a frame taken a pixel too narrow
    // would put the window's edge that pixel past the screen's.
    constexpr double kRoundingSlack = 1e-6;
    const double ratio = devicePixelRatioF();
    const auto up = [ratio](int pixels) { return static_cast<int>(std::ceil(pixels / ratio - kRoundingSlack)); };
    return {up(said->left()), up(said->top()), up(said->right()), up(said->bottom())};
}

void MainWindow::keepInView(QWidget* widget) {
    if (!widget || !m_client->isAncestorOf(widget)) return;
    // A widget that shows where in it the keyboard works (the page tabs: the current
    // tab) says so through its cursor rectangle; the scroll area follows that.
    m_scroller->ensureWidgetVisible(widget);
    if (m_band->isAncestorOf(widget)) return;
    // The scroll area counts the rows under the toolbar's band as in view; a widget
    // there comes down below it.
    const QRect cursor = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect part = cursor != widget->QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect() ? cursor : widget->rect();
    const QRect area(widget->mapTo(m_client, part.topLeft()), part.size());
    QScrollBar* bar = m_scroller->verticalScrollBar();
    const int firstUncovered = bar->value() + m_band->height();
    if (area.top() >= firstUncovered) return;
    const int room = m_scroller->viewport()->height() - m_band->height() - area.height();
    bar->setValue(area.top() - m_band->height() - std::clamp(room / 2, 0, kInViewMargin));
}

void MainWindow::showLeftEdge(const QWidget* page) {
    QScrollBar* bar = m_scroller->horizontalScrollBar();
    const int left = page->mapTo(m_client, QPoint(0, 0)).x();
    if (left < bar->value() || left >= bar->value() + m_scroller->viewport()->width()) bar->setValue(left);
}

void MainWindow::refreshForms() {
    m_splash->sync();
    m_about->sync();
    m_portAssignment->sync();
}

void MainWindow::onFormChanged(FormPart part) {
    switch (part) {
        case FormPart::Window: refreshWindow(); return;
        case FormPart::Tabs: refreshTabs(); return;
        case FormPart::Menus: refreshMenus(); return;
        case FormPart::Toolbar: refreshToolbar(); return;
        case FormPart::StatusBar: refreshStatus(); return;
        case FormPart::Forms: refreshForms(); return;
    }
}

void MainWindow::onControlChanged(const window::Control& control) {
    auto it = m_binders.find(std::make_pair(control.kind(), control.index()));
    // Names come from captions, frames and the input shown (a selector button's colour).
    // A check box or a button changes far more often than its caption does (ticked,
    // enabled, coloured), and every control is named again for any of them.
    auto* button = it != m_binders.end() ? qobject_cast<QAbstractButton*>(it->second->widget()) : nullptr;
    const QString captionBefore = button ? button->text() : QString();
    if (it != m_binders.end()) it->second->refresh();
    refreshHolder(control);
    if (it != m_binders.end()) captionsMayMoveAround(it->second->widget(), control.kind() == Kind::Frame);
    if (control.kind() == Kind::Label || control.kind() == Kind::Frame) m_namesStale = true;
    if (control.kind() == Kind::Check || control.kind() == Kind::Command) {
        const bool inputShown = control.kind() == Kind::Command && window::isInputSelectorButton(control.index());
        if (!button || inputShown || button->text() != captionBefore) m_namesStale = true;
    }
    m_focusOrderStale = true;
    tidyLater();
}

void MainWindow::captionsMayMoveAround(QWidget* widget, bool frame) {
    if (!widget) return;
    // A frame's own captions, and those of every holder up to the page: a control that
    // moves or grows may crowd a caption of its frame, and an option pair's frame grows
    // with its buttons.
    if (frame) m_unfitted.insert(widget);
    for (QWidget* holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        m_unfitted.insert(holder);
        if (holder == m_client || holder->parentWidget() == m_tabControl) break;
    }
}

void MainWindow::tidyLater() {
    if (m_tidyQueued) return;
    m_tidyQueued = true;
    // A posted call, not a timer: it comes before the paint the writes asked for, so
    // no caption is ever drawn where it meets its neighbour. Tab itself never waits
    // for it (focusNextPrevChild).
    QMetaObject::invokeMethod(this, [this] { tidy(); }, Qt::QueuedConnection);
}

void MainWindow::tidy() {
    m_tidyQueued = false;
    if (m_captionFitting)
        for (QWidget* holder : m_unfitted) fitCaptions(holder, bordered(holder));
    m_unfitted.clear();
    if (m_namesStale) nameControls();
    if (m_focusOrderStale) orderTabStops();
}

void MainWindow::setCaptionFitting(bool on) {
    m_captionFitting = on;
    if (!on) return;
    markAllUnfitted();
    tidy();
}

void MainWindow::markAllUnfitted() {
    for (const auto& [key, binder] : m_binders)
        if (key.first == Kind::Frame && binder->widget()) m_unfitted.insert(binder->widget());
    m_unfitted.insert(m_pages.begin(), m_pages.end());
    m_unfitted.insert(m_client);
}

void MainWindow::orderTabStops() {
    m_focusOrderStale = false;
    applyFocusOrder(focusOrder(m_client, m_readByColumn));
}

void MainWindow::nameControls() {
    m_namesStale = false;
    for (const window::Spoken& spoken : window::spokenNames(m_program.form)) {
        QWidget* widget = controlWidget(spoken.control.kind, spoken.control.index);
        if (!widget) continue;
        // A list speaks through the label of its row when that label says just what
        // the list is.
        const window::SpokenName* row = window::findSpokenName(spoken.control.kind, spoken.control.index);
        QLabel* caption = row && row->caption.kind == Kind::Label && row->suffix.empty()
                              ? qobject_cast<QLabel*>(controlWidget(Kind::Label, row->caption.index))
                              : nullptr;
        setSpokenName(*widget, plainCaption(spoken.name), caption);
    }
}

bool MainWindow::focusNextPrevChild(bool next) {
    if (m_focusOrderStale) orderTabStops();
    return QMainWindow::focusNextPrevChild(next);
}

void MainWindow::refreshHolder(const window::Control& control) {
    // A borderless frame sizes itself to what it holds.
    if (control.parent() < 0 || !m_program.form.has(Kind::Frame, control.parent())) return;
    if (!m_program.form.fra(control.parent()).borderless()) return;
    if (auto it = m_binders.find(std::make_pair(Kind::Frame, control.parent())); it != m_binders.end())
        it->second->refresh();
}

QWidget* MainWindow::controlWidget(Kind kind, int index) const {
    auto it = m_binders.find(std::make_pair(kind, index));
    return it == m_binders.end() ? nullptr : it->second->widget();
}

bool MainWindow::event(QEvent* event) {
    // The status bar's panels belong to the program; hovering a menu or a toolbar
    // button must not blank them with a (empty) status tip.
    if (event->type() == QEvent::StatusTip) return true;
    // A window manager frames the window as it shows, and may frame it otherwise than it
    // said it would (or say nothing before): the window fits itself again with the
    // frame it has.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_placed && isVisible() &&
        frameGeometry().size() - size() != m_seenDecorations)
        fitToScreen();
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The unload asks nothing and is never cancelled: the program ends.
    if (!m_program.ended()) m_program.form.operatorClose();
    event->accept();
}

}  // namespace panelsmith::ui
