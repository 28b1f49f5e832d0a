/*
 * Draws symbols as vector shapes from their names. A name goes first through `isOwnSymbol`: those
 * listed there are painted by `paintUnit` in unit coordinates, which `paintInUnitSquare` maps onto
 * the target rectangle, and other names are handed to the list's symbols. The icon version wraps
 * the same painting function, so an icon and a directly painted symbol share their shapes.
 */
#include "ui/assistant/assistantsymbols.h"

#include "ui/artwork/unitsquare.h"
#include "ui/foundation/drawnicon.h"
#include "ui/look/listsymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace brisvel::ui {

namespace {

// A four-pointed star centred at (x, y) with radius r, in unit coordinates.
QPainterPath sparkle(double x, double y, double r) {
    QPainterPath path;
    // The control points sit close to the centre, which bends each side inwards and leaves thin
    // points. With r = 0.36, w is 0.1008 and the control points lie about 0.03 from the centre on
    // each axis.
    const double w = r * 0.28;
    path.moveTo(x, y - r);
    path.quadTo(x + w * 0.3, y - w * 0.3, x + r, y);
    path.quadTo(x + w * 0.3, y + w * 0.3, x, y + r);
    path.quadTo(x - w * 0.3, y + w * 0.3, x - r, y);
    path.quadTo(x - w * 0.3, y - w * 0.3, x, y - r);
    path.closeSubpath();
    return path;
}

// Coordinates run from 0 to 1 with y growing downwards, and pen widths use the same unit, so
// strokes scale with the symbol. Filled shapes use the brush set here; stroked ones swap it for a
// pen. Each name handled here must also be in `isOwnSymbol`: without that entry its branch is not
// reached, and an entry without a branch paints nothing.
void paintUnit(QPainter& p, const QString& name, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (name == QLatin1String("mic.fill")) {
        p.drawRoundedRect(QRectF(0.34, 0.06, 0.32, 0.54), 0.16, 0.16);
        QPen pen(c, 0.08, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Without this the open cup would be filled, because a brush closes open paths implicitly.
        // The curve bottoms out at y = 0.74, so the stem starting at 0.76 overlaps its 0.08 stroke
        // and leaves no gap.
        p.setBrush(Qt::NoBrush);
        QPainterPath cup;
        cup.moveTo(0.22, 0.44);
        cup.cubicTo(0.22, 0.84, 0.78, 0.84, 0.78, 0.44);
        p.drawPath(cup);
        p.drawLine(QPointF(0.5, 0.76), QPointF(0.5, 0.92));
    } else if (name == QLatin1String("stop.fill")) {
        p.drawRoundedRect(QRectF(0.18, 0.18, 0.64, 0.64), 0.12, 0.12);
    } else if (name == QLatin1String("stop.circle.fill")) {
        QPainterPath path;
        path.addEllipse(QRectF(0.06, 0.06, 0.88, 0.88));
        QPainterPath square;
        square.addRoundedRect(QRectF(0.34, 0.34, 0.32, 0.32), 0.05, 0.05);
        // Subtracting cuts a real hole, so the background shows through and one colour is enough.
        p.drawPath(path.subtracted(square));
    } else if (name == QLatin1String("sparkles")) {
        p.drawPath(sparkle(0.42, 0.56, 0.36));
        p.drawPath(sparkle(0.78, 0.22, 0.16));
        p.drawPath(sparkle(0.80, 0.80, 0.10));
    } else if (name == QLatin1String("key")) {
        QPen pen(c, 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0.30, 0.34), 0.18, 0.18);
        p.drawLine(QPointF(0.43, 0.47), QPointF(0.86, 0.90));
        // Both teeth start on the shaft, whose points satisfy y = x + 0.04, and run at right
        // angles to it.
        p.drawLine(QPointF(0.66, 0.70), QPointF(0.76, 0.60));
        p.drawLine(QPointF(0.76, 0.80), QPointF(0.86, 0.70));
    } else if (name == QLatin1String("checkmark.seal.fill")) {
        QPainterPath seal;
        constexpr int kPoints = 12;
        // Places 24 vertices 15 degrees apart, clockwise from the top, alternating outer and inner
        // radius. For i = 0 the point is (0.5, 0.04); for i = 1 it is about (0.60, 0.12).
        for (int i = 0; i < kPoints * 2; ++i) {
            const double angle = M_PI * i / kPoints;
            const double r = (i % 2 == 0) ? 0.46 : 0.39;
            const QPointF point(0.5 + r * std::sin(angle), 0.5 - r * std::cos(angle));
            i == 0 ? seal.moveTo(point) : seal.lineTo(point);
        }
        seal.closeSubpath();
        QPainterPath check;
        check.moveTo(0.32, 0.50);
        check.lineTo(0.45, 0.63);
        check.lineTo(0.69, 0.37);
        QPainterPathStroker stroker;
        stroker.setWidth(0.09);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The tick is an open line, so the stroker first turns it into an area 0.09 wide;
        // subtracting the bare path would cut out the triangle it encloses.
        p.drawPath(seal.subtracted(stroker.createStroke(check)));
    } else if (name == QLatin1String("exclamationmark.triangle.fill")) {
        QPainterPath triangle;
        triangle.moveTo(0.5, 0.08);
        triangle.lineTo(0.95, 0.88);
        triangle.lineTo(0.05, 0.88);
        triangle.closeSubpath();
        QPainterPath mark;
        mark.addRoundedRect(QRectF(0.455, 0.34, 0.09, 0.30), 0.04, 0.04);
        mark.addEllipse(QPointF(0.5, 0.75), 0.055, 0.055);
        p.drawPath(triangle.subtracted(mark));
    }
}

bool isOwnSymbol(const QString& name) {
    static const QStringList own{QStringLiteral("mic.fill"),
                                 QStringLiteral("stop.fill"),
                                 QStringLiteral("stop.circle.fill"),
                                 QStringLiteral("sparkles"),
                                 QStringLiteral("key"),
                                 QStringLiteral("checkmark.seal.fill"),
                                 QStringLiteral("exclamationmark.triangle.fill")};
    return own.contains(name);
}

} // namespace

void paintAssistantSymbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    if (!isOwnSymbol(name)) {
        paintListSymbol(painter, rect, name, color);
        return;
    }
    // The lambda captures by reference, so it may only run during this call.
    paintInUnitSquare(painter, rect, [&](QPainter& unit) { paintUnit(unit, name, color); });
}

QIcon assistantSymbolIcon(const QString& name, const QColor& color) {
    // Captures the name by value, so the function doesn't depend on the caller's string, and
    // paints with the colour it is handed at drawing time.
    return drawnIcon([name](QPainter& painter, const QRectF& rect,
                            const QColor& drawn) { paintAssistantSymbol(painter, rect, name, drawn); },
                     color, 0.35F);
}

} // namespace brisvel::ui
