#pragma once

#include <QProxyStyle>

namespace panelsmith::ui {

/// The style the window is drawn in (`base`, owned), with what it does not see to on a
/// palette whose colours lie close together, as a dark desktop's do:
/// - text of a disabled control (a withdrawn page's tab, a greyed caption) is made to
///   stand out from its backgrounds by kLeastTextContrast, the bar for text to be read,
///   in the palette the desktop gives (its disabled colours drawn nearer the text's own);
/// - the edge of a check box or an option button stands out from the window by
///   kLeastEdgeContrast, drawn in `edgeColour` over Fusion's, a shade of the background
///   that vanishes on a dark palette and hardly shows on a light one. Another style keeps
///   its own edges.
class ReadableStyle final : public QProxyStyle {
public:
    explicit ReadableStyle(QStyle* base);

    using QProxyStyle::polish;
    void polish(QPalette& palette) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    bool m_fusion;  ///< the base is Fusion, whose edges are drawn over
};

}  // namespace panelsmith::ui
