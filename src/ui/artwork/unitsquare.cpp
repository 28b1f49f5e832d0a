/*
 * Maps a unit square to the largest centred square of a rectangle for a drawing callback.
 */
#include "ui/artwork/unitsquare.h"

#include <QPainter>
#include <algorithm>

namespace brisvel::ui {

void paintInUnitSquare(QPainter& painter, const QRectF& rect, const std::function<void(QPainter&)>& drawing) {
    const double side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 40 by 20 rectangle at the origin gives side 20 and an offset of (10, 0).
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side, side);
    drawing(painter);
    painter.restore();
}

} // namespace brisvel::ui
