#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace brisvel::ui {

// The app's tint (core::kAppTint) as a Qt colour: the colour of its icon and of every tinted control.
QColor appTint();

// Draws the alarm clock (a ring, two hands, two bells, two feet) into the square of side 1 at the
// painter's origin, with a round pen of width `stroke`. `filled` fills the face in the colour and draws
// the hands in white. `centreX` and `scale` place a smaller clock within the square.
void paintAlarmClock(QPainter& painter, const QColor& color, bool filled, double stroke, double centreX = 0.5,
                     double scale = 1.0);

// Draws the app's icon, a white alarm clock on a rounded square in the app's tint, into the square
// centred in `rect`. Leaves the painter's state as it found it.
void paintAppIcon(QPainter& painter, const QRectF& rect);

} // namespace brisvel::ui
