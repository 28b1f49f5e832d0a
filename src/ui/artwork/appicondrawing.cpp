/*
 * Draws the alarm clock and the app icon as vector shapes in a square of side 1. paintAppIcon()
 * has paintInUnitSquare() map that square to the target, paints the tinted background and then
 * places a smaller white clock on it with paintAlarmClock().
 */
#include "ui/artwork/appicondrawing.h"

#include "core/foundation/apptint.h"
#include "ui/artwork/unitsquare.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace brisvel::ui {

namespace {

void strokeOnly(QPainter& p, const QColor& color, double width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

} // namespace

QColor appTint() {
    return QColor::fromRgbF(static_cast<float>(core::kAppTint.red), static_cast<float>(core::kAppTint.green),
                            static_cast<float>(core::kAppTint.blue));
}

void paintAlarmClock(QPainter& p, const QColor& color, bool filled, double stroke, double centreX,
                     double scale) {
    // Maps a point of the full-size clock to its place, scaled about the middle. With centreX 0.5
    // and scale 0.5, (0.5, 0.55) becomes (0.5, 0.525). The stroke is not scaled here; the caller
    // gives its final width.
    const auto at = [&](double x, double y) {
        return QPointF(centreX + (x - 0.5) * scale, 0.5 + (y - 0.5) * scale);
    };
    const double r = 0.30 * scale;
    const QPointF centre = at(0.5, 0.55);
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Half a stroke wider, so the filled face reaches the outer edge of the ring drawn
        // otherwise: 0.30 with a stroke of 0.1 gives 0.35.
        p.drawEllipse(centre, r + stroke / 2, r + stroke / 2);
        strokeOnly(p, Qt::white, stroke * 0.9);
    } else {
        strokeOnly(p, color, stroke);
        p.drawEllipse(centre, r, r);
    }
    p.drawLine(centre, at(0.5, 0.40));
    p.drawLine(centre, at(0.61, 0.62));
    // Back to the clock's colour after the white hands: feet and bells lie outside the face.
    strokeOnly(p, color, stroke);
    p.drawLine(at(0.30, 0.86), at(0.24, 0.94));
    p.drawLine(at(0.70, 0.86), at(0.76, 0.94));
    QPainterPath left;
    left.moveTo(at(0.13, 0.28));
    left.quadTo(at(0.16, 0.10), at(0.34, 0.12));
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(at(0.87, 0.28));
    right.quadTo(at(0.84, 0.10), at(0.66, 0.12));
    p.drawPath(right);
}

void paintAppIcon(QPainter& painter, const QRectF& rect) {
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0) {
        return;
    }
    paintInUnitSquare(painter, rect, [](QPainter& unit) {
        const QRectF square(0.04, 0.04, 0.92, 0.92);
        QLinearGradient gradient(square.topLeft(), square.bottomLeft());
        gradient.setColorAt(0, appTint().lighter(112));
        gradient.setColorAt(1, appTint().darker(108));
        unit.setPen(Qt::NoPen);
        unit.setBrush(gradient);
        unit.drawRoundedRect(square, 0.22, 0.22);

        // The clock in the square's inner 0.58, a little above the middle.
        constexpr double kClockSide = 0.58;
        // Moved before scaling, so the offsets are in units of the whole icon: 0.21 is (1 - 0.58)
        // / 2, and 0.19 leaves 0.23 below.
        unit.translate(0.21, 0.19);
        unit.scale(kClockSide, kClockSide);
        paintAlarmClock(unit, Qt::white, false, 0.085);
    });
}

} // namespace brisvel::ui
