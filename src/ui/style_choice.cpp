/*
 * Picks the window style from the operator's choice, else Fusion.
 */
#include "ui/style_choice.h"

namespace panelsmith::ui {

QString windowStyle(const QString& chosen, const QString& overridden, const QStringList& available) {
    const QString wanted = chosen.isEmpty() ? overridden : chosen;
    for (const QString& style : available)
        if (!wanted.isEmpty() && style.compare(wanted, Qt::CaseInsensitive) == 0) return style;
    return QStringLiteral("Fusion");
}

}  // namespace panelsmith::ui
