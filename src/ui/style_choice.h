#pragma once

#include <QString>
#include <QStringList>

namespace panelsmith::ui {

/// The style the window is drawn in: the one the operator chose (`chosen`, from -style,
/// or else `overridden`, from QT_STYLE_OVERRIDE) where `available` (QStyleFactory::keys())
/// has it, in any case of its letters; otherwise Fusion, which the window is laid out for,
/// whatever the desktop's own default.
QString windowStyle(const QString& chosen, const QString& overridden, const QStringList& available);

}  // namespace panelsmith::ui
