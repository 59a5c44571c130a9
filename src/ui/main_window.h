#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QMainWindow>

#include "ui/control_binders.h"
#include "window/form.h"

namespace panelsmith::app {
class Program;
}

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace panelsmith::ui {

/// Where the window's frame (`frame`, its size with the title bar) goes when it is
/// first shown on a screen whose free area is `available`: in the middle of it, or,
/// where it does not fit, with its top left corner at the area's top left, so that
/// the menus and the page tabs can always be reached.
QPoint firstPlace(const QRect& frame, const QRect& available);

class AboutForm;
class PortAssignmentForm;
class SplashForm;
class TabStrip;
class WindowSlot;

/// The main window Form1 drawn from the window model: menus, toolbar, the page
/// control, every catalogued control at its place, the status bar, and the splash and
/// About forms. Everything shown comes from the model, and every operator action goes
/// back through the form's operator entry points, so the program decides what changes.
/// The window draws the form from the moment it is built: it takes the form's change
/// reports over from whoever had them.
class MainWindow final : public QMainWindow {
public:
    /// Builds the window with a splash of its own.
    explicit MainWindow(app::Program& program);
    /// Builds the window around a splash that already exists (and may be showing);
    /// the window owns it from now on. `splash` must not be null.
    MainWindow(app::Program& program, std::unique_ptr<SplashForm> splash);
    ~MainWindow() override;

    // For tests: the widgets that show the model.
    QWidget* controlWidget(window::Kind kind, int index) const;
    TabStrip* tabStrip() const { return m_tabStrip; }
    QWidget* tabControl() const { return m_tabControl; }
    QAction* menuAction(window::Menu menu, int index) const;
    QAction* menuAction(window::MenuItem item) const;
    QAction* toolbarAction(window::ToolbarButton button) const;
    QString statusText(int panel) const;
    SplashForm* splashForm() const { return m_splash.get(); }
    AboutForm* aboutForm() const { return m_about; }
    PortAssignmentForm* portAssignmentForm() const { return m_portAssignment; }

    /// Fits the window into a screen's free area `available` (its frame included). Where
    /// it fits, the window keeps its one size and shows no scroll bars; where it does not,
    /// it takes what the area leaves and its client area (toolbar, page tabs and pages)
    /// scrolls inside, so that every control can still be brought into view.
    void fitInto(const QRect& available);
    QWidget* clientArea() const { return m_client; }
    QScrollArea* clientScroller() const { return m_scroller; }
    /// The toolbar and the controls that lie over it, across the client area's top. Where
    /// the pages scroll, it goes along sideways but stays at the top of the view.
    QWidget* toolbarBand() const { return m_band; }

    /// For measurements: off, every caption stays where the model puts it, however it
    /// meets its neighbours; on again, all of them are fitted once more.
    void setCaptionFitting(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct MenuView {
        QMenu* menu = nullptr;              ///< nullptr for the headings (the menu bar)
        std::vector<QAction*> actions;      ///< one per model item, by index
        std::vector<std::string> structure; ///< what the actions were built from
    };

    void buildToolbar();
    void buildTabControl();
    void buildControls();
    QWidget* containerFor(const window::Control& control);
    QWidget* frameWidget(int index);
    void bind(window::Kind kind, int index);

    void rebuildMenu(window::Menu menu);
    void refreshMenus();
    void refreshToolbar();
    void refreshTabs();
    void refreshStatus();
    void refreshWindow();
    void refreshForms();
    void onFormChanged(window::FormPart part);
    void onControlChanged(const window::Control& control);
    void refreshHolder(const window::Control& control);
    void captionsMayMoveAround(QWidget* widget, bool frame);
    /// Every frame, page and the client area: their captions are fitted on the next tidy.
    void markAllUnfitted();
    bool bordered(const QWidget* holder) const;
    void buildPageKeys();
    /// Fits the window to the free area of the screen it is on; that area, or none.
    std::optional<QRect> fitToOwnScreen();
    void fitToScreen();
    /// On another screen: the size fitted to its free area, the place kept unless the
    /// window is still larger than the area.
    void followScreen();
    /// What the window system puts round the window, in the window's pixels: the window
    /// manager's own word where it gives one, else what Qt has seen.
    QMargins frameAround();
    /// Puts the window's frame (as it was last fitted with) at `topLeft`.
    void placeFrameAt(QPoint topLeft);
    void keepInView(QWidget* widget);
    /// Scrolls sideways so that `page`'s left edge is in view.
    void showLeftEdge(const QWidget* page);
    void stepPage(int direction);
    void tidyLater();
    void tidy();
    void orderTabStops();
    void nameControls();

    app::Program& m_program;
    ViewMetrics m_metrics;
    QWidget* m_client = nullptr;
    QScrollArea* m_scroller = nullptr;  ///< holds the client area; scrolls only on a small screen
    QWidget* m_band = nullptr;  ///< holds the toolbar and what lies over it; stays in view
    QToolBar* m_toolbar = nullptr;
    std::array<QAction*, window::kToolbarButtons> m_toolbarActions{};
    QWidget* m_tabControl = nullptr;
    TabStrip* m_tabStrip = nullptr;
    std::array<QWidget*, window::kPageCount> m_pages{};
    std::array<QLabel*, 2> m_statusPanels{};
    std::array<MenuView, window::kMenuCount> m_menus;
    std::map<std::pair<window::Kind, int>, std::unique_ptr<ControlBinder>> m_binders;
    std::vector<int> m_framesInProgress;
    std::unique_ptr<SplashForm> m_splash;
    AboutForm* m_about = nullptr;
    PortAssignmentForm* m_portAssignment = nullptr;
    bool m_placed = false;
    int m_pageShown = -1;  ///< the page shown when the tabs were last refreshed
    bool m_keysOnTabs = false;  ///< a page is being chosen by the keyboard on the page tabs
    std::unique_ptr<WindowSlot> m_slot;  ///< the window's place among the program's windows
    QMargins m_fittedFrame;    ///< what the window system put round the window at the last fit
    QSize m_seenDecorations;   ///< what Qt had seen round it then
    // What waits for the next pass of the event loop (`tidy`): the model's writes come
    // by the hundred in a layout switch or an Open, and each would move the same
    // captions and lay the same tab chain again.
    bool m_tidyQueued = false;
    bool m_focusOrderStale = true;   ///< controls moved, showed or hid since the tab chain was laid
    bool m_namesStale = true;        ///< a caption or the input shown changed since the controls were named
    std::set<QWidget*> m_unfitted;   ///< holders whose captions may meet their neighbours
    bool m_captionFitting = true;
    std::vector<const QWidget*> m_readByColumn;  ///< frames Tab goes through column by column
};

}  // namespace panelsmith::ui
