/*
 * Turns the model's UTF-8 captions into the text labels show, so "&&File" becomes "&File" and
 * "&File" becomes "File".
 */
#include "ui/model_text.h"

namespace panelsmith::ui {

QString fromModel(const std::string& text) { return QString::fromStdString(text); }

QString plainCaption(const std::string& caption) {
    const QString text = fromModel(caption);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // A trailing single ampersand is dropped too.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace panelsmith::ui
