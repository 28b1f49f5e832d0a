#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace brisvel::widgets {

// The microphone of the widgets, as an outline in the square of side 1: a capsule, the cup around it,
// the stem and the foot.
QPainterPath microphoneShape();

// "mic.fill": the microphone filled in the colour, in the square centred in `rect`.
void paintMicFill(QPainter& painter, const QRectF& rect, const QColor& color);

// "mic.circle.fill": a disc in the colour with the microphone cut out of it (see-through), in the square
// centred in `rect`.
void paintMicCircleFill(QPainter& painter, const QRectF& rect, const QColor& color);

} // namespace brisvel::widgets
