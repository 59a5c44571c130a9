#pragma once

#include <functional>

#include <QWidget>

namespace panelsmith::app {
class Program;
}

class QLabel;

namespace panelsmith::ui {

/// frmSplash: the maker, a notice, the product and its version. Any click or key on
/// it closes it (through the program, which then shows the main window).
class SplashForm final : public QWidget {
public:
    explicit SplashForm(app::Program& program);
    /// Shows or hides the form as the program's splash state says.
    void sync();

    /// Called once, when the form has first been painted (its own picture; its parts
    /// follow in the same pass).
    std::function<void()> onFirstPainted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dismiss();
    app::Program& m_program;
    QLabel* m_version = nullptr;
    QLabel* m_maker = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_product = nullptr;
    bool m_painted = false;
};

}  // namespace panelsmith::ui
