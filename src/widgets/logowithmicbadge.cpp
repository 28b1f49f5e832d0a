#include "widgets/logowithmicbadge.h"

#include "widgets/logoglyph.h"
#include "widgets/widgetsymbols.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brisvel::widgets {

LogoWithMicBadge::Geometry LogoWithMicBadge::geometry(const QSizeF& area) {
    Geometry g;
    g.side = std::max(0.0, std::min(area.width(), area.height()));
    g.badge = 0.36 * g.side;
    g.ring = 0.07 * g.side;
    g.square = QRectF((area.width() - g.side) / 2, (area.height() - g.side) / 2, g.side, g.side);
    g.badgeRect = QRectF(g.square.right() - g.badge, g.square.bottom() - g.badge, g.badge, g.badge);
    // A circle of badge + 2 × ring put in the square's bottom-right corner, then moved right and down by
    // the ring: it reaches past the square, centred on the badge.
    const double hole = g.badge + 2 * g.ring;
    g.hole = QRectF(g.square.right() - hole + g.ring, g.square.bottom() - hole + g.ring, hole, hole);
    return g;
}

void LogoWithMicBadge::paint(QPainter& painter, const QRectF& area, const QColor& badgeColor) {
    const Geometry g = geometry(area.size());
    if (g.side <= 0) {
        return;
    }
    // The logo goes into a layer of its own so that the hole clears the logo only, not what is behind.
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(area.width() * ratio)),
                       static_cast<int>(std::ceil(area.height() * ratio)));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        LogoGlyph::paint(p, g.square);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(g.hole);
    }
    painter.drawImage(area.topLeft(), layer);
    paintMicCircleFill(painter, g.badgeRect.translated(area.topLeft()), badgeColor);
}

} // namespace brisvel::widgets
