#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace brisvel::ui {

// Fills `rect` in `color` with its corners rounded by `radius`, anti-aliased, as
// QPainter::drawRoundedRect with anti-aliasing and no pen would. On whole pixels the four corners come
// from small images kept per radius, colour and pixel ratio, and the rest is filled as plain
// rectangles: a large anti-aliased path is rasterised in slices handed to worker threads, which costs
// more than its pixels in screens that open and animate often. Elsewhere (a rotated or scaled painter,
// fractional pixels, a rectangle narrower than its corners) the path is filled as usual. The painter's
// pen and brush are left as they were.
void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color);

} // namespace brisvel::ui
