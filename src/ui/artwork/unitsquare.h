#pragma once

#include <QRectF>
#include <functional>

class QPainter;

namespace brisvel::ui {

// Draws `drawing`, made for a square of side 1 at the origin, antialiased into the square centred in
// `rect` (as large as the rectangle's shorter side). Leaves the painter's state as it found it.
void paintInUnitSquare(QPainter& painter, const QRectF& rect, const std::function<void(QPainter&)>& drawing);

} // namespace brisvel::ui
