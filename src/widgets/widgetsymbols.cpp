/*
 * Draws the microphone symbol, alone or cut out of a disc. The shape is defined once in a unit
 * square, then scaled and moved into the largest centred square of the target, so it keeps its
 * proportions in any rectangle. Both painting functions save and restore the painter, leaving the
 * caller's settings untouched.
 */
#include "widgets/widgetsymbols.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>

namespace brisvel::widgets {

namespace {

// The square of side `side` centred in `rect`.
QRectF centredSquare(const QRectF& rect) {
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

// Points are scaled first and moved second, the reverse of the call order: with a square at x = 10
// and 20 wide, 0.5 lands on 20.
QPainterPath placed(const QPainterPath& unitPath, const QRectF& square) {
    QTransform transform;
    transform.translate(square.x(), square.y());
    transform.scale(square.width(), square.height());
    return transform.map(unitPath);
}

} // namespace

QPainterPath microphoneShape() {
    QPainterPath capsule;
    // The radius is half the 0.34 width, which makes both ends semicircles.
    capsule.addRoundedRect(QRectF(0.33, 0.04, 0.34, 0.58), 0.17, 0.17);

    QPainterPath lines;
    lines.moveTo(0.18, 0.44);
    lines.cubicTo(0.18, 0.88, 0.82, 0.88, 0.82, 0.44);
    // The stem starts where the curve above is lowest: 0.25 × 0.44 + 0.75 × 0.88 = 0.77.
    lines.moveTo(0.5, 0.77);
    lines.lineTo(0.5, 0.94);
    lines.moveTo(0.33, 0.94);
    lines.lineTo(0.67, 0.94);
    QPainterPathStroker stroker;
    stroker.setWidth(0.09);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);

    QPainterPath shape = capsule.united(stroker.createStroke(lines));
    shape.setFillRule(Qt::WindingFill);
    return shape.simplified();
}

void paintMicFill(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(placed(microphoneShape(), centredSquare(rect)));
    painter.restore();
}

void paintMicCircleFill(QPainter& painter, const QRectF& rect, const QColor& color) {
    const QRectF square = centredSquare(rect);
    QPainterPath disc;
    disc.addEllipse(square);
    // The microphone takes the middle 56 % of the disc.
    const double inset = square.width() * 0.22;
    const QPainterPath microphone = placed(microphoneShape(), square.adjusted(inset, inset, -inset, -inset));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The microphone is a real hole, so whatever was painted before shows through it.
    painter.drawPath(disc.subtracted(microphone));
    painter.restore();
}

} // namespace brisvel::widgets
