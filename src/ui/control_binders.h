#pragma once

#include <memory>

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/model_text.h"
#include "ui/twips.h"
#include "window/form.h"

namespace panelsmith::ui {

/// What every widget of the window is measured and lettered with.
struct ViewMetrics {
    TwipScale scale;
    QFont formFont;  ///< the window's font; a control's own size and weight go on top
};

/// Binds one control of the window model to one widget. `attach` makes the widget and
/// connects the operator's actions to the form's operator entry points; `refresh`
/// copies the model into the widget with the widget's signals blocked, so only the
/// operator's own actions ever reach the model. The kind of widget follows the
/// control's array, never its values.
class ControlBinder {
public:
    ControlBinder(window::Form& form, window::Kind kind, int index, const ViewMetrics& metrics);
    virtual ~ControlBinder();
    ControlBinder(const ControlBinder&) = delete;
    ControlBinder& operator=(const ControlBinder&) = delete;

    /// Makes the widget inside `parent` (which owns it) and shows the model's state.
    void attach(QWidget* parent);
    /// Model to widget.
    void refresh();

    QWidget* widget() const { return m_widget; }
    window::Kind kind() const { return m_kind; }
    int index() const { return m_index; }

protected:
    /// Makes the kind's widget and connects its operator path, with `guard()` as the
    /// connections' context.
    virtual QWidget* make(QWidget* parent) = 0;
    /// Caption and value.
    virtual void refreshContent() = 0;
    /// The box the widget takes: the model's size, where the kind needs it no smaller
    /// than its text.
    virtual QRect place() const;

    const window::Control& model() const { return m_form.control(m_kind, m_index); }
    window::Form& form() const { return m_form; }
    const TwipScale& scale() const { return m_metrics.scale; }
    QObject* guard() { return &m_guard; }

private:
    window::Form& m_form;
    window::Kind m_kind;
    int m_index;
    ViewMetrics m_metrics;
    QObject m_guard;  // dies with the binder, and its connections with it
    QPointer<QWidget> m_widget;
};

std::unique_ptr<ControlBinder> makeBinder(window::Form& form, window::Kind kind, int index,
                                          const ViewMetrics& metrics);

}  // namespace panelsmith::ui
