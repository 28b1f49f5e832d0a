#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace brisvel::widgets {

// The logo with a microphone badge in its bottom-right corner, set apart from the logo by a see-through
// ring. A drawing only, never an accessibility element.
struct LogoWithMicBadge {
    // Where the parts go in an area of the given size (origin at its top left).
    struct Geometry {
        double side = 0;  // the shorter side of the area
        double badge = 0; // 0.36 × side: the badge's diameter
        double ring = 0;  // 0.07 × side: the gap around the badge
        QRectF square;    // side × side, centred in the area: the logo
        QRectF badgeRect; // badge × badge in the square's bottom-right corner
        QRectF hole;      // the circle cut out of the logo: concentric with the badge, badge + 2 × ring wide
    };
    static Geometry geometry(const QSizeF& area);

    // Draws the logo with its hole, then the badge in `badgeColor`.
    static void paint(QPainter& painter, const QRectF& area, const QColor& badgeColor);
};

} // namespace brisvel::widgets
