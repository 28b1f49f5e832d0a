/*
 * Draws named one-colour symbols from vector shapes and wraps them as icons. A table built on
 * first use maps each name to a function that draws in a square of side 1, with y growing
 * downwards; paintListSymbol looks the name up and has the function run in that square fitted into
 * the target rectangle, and listSymbolIcon goes through paintListSymbol in turn. The drawing
 * functions switch the shared painter between outline and solid mode as they go, so the order of
 * their steps matters. The small shape helpers mostly draw with whatever pen and brush are
 * current, and their caller has to set these first.
 */
#include "ui/look/listsymbols.h"

#include "ui/artwork/appicondrawing.h"
#include "ui/artwork/unitsquare.h"
#include "ui/foundation/drawnicon.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace brisvel::ui {

namespace {

// A share of the symbol's side, not pixels: at 24 pixels it gives a line of about 2 (24 * 0.085 =
// 2.04).
constexpr double kStroke = 0.085;

// Each symbol draws into a square of side 1; the pen is already set to the colour and stroke width.
using Drawer = std::function<void(QPainter&, const QColor&)>;

// Solid mode. It removes the pen, so a line drawn after it stays invisible until strokeOnly sets a
// pen again.
void fill(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

// Outline mode. Clearing the brush matters as much as setting the pen: with a brush left over from
// fill, drawPath would also fill open paths such as a tick or a chevron. The round caps reach half
// the width beyond each end point, so shapes need that much room to the edge of the square.
void strokeOnly(QPainter& p, const QColor& color, double width = kStroke) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// A tick in three points, placed as shares of a box of side `size` at (x, y). With 0.14, 0.18 and
// 0.72 it starts at (0.14, 0.554), turns at (0.399, 0.799) and ends at (0.86, 0.266). It needs
// outline mode.
void checkmarkPath(QPainter& p, double x, double y, double size) {
    QPainterPath path;
    path.moveTo(x, y + size * 0.52);
    path.lineTo(x + size * 0.36, y + size * 0.86);
    path.lineTo(x + size, y + size * 0.12);
    p.drawPath(path);
}

// Two arcs on each side of the centre, the outer one taller. It sets its own pen, so it doesn't
// depend on the state that the clock drawn before it leaves in the painter.
void waves(QPainter& p, const QColor& color) {
    strokeOnly(p, color, 0.075);
    for (const double side : {-1.0, 1.0}) {
        for (const auto& [reach, half] : {std::pair{0.34, 0.13}, std::pair{0.46, 0.20}}) {
            QPainterPath arc;
            // `side` mirrors the arc. A quadratic curve gets only halfway to its control point, so
            // the arc's outermost point is exactly x: for side -1 and reach 0.34 it starts at
            // 0.20, aims at 0.12 and touches 0.16.
            const double x = 0.5 + side * reach;
            arc.moveTo(x - side * 0.04, 0.55 - half);
            arc.quadTo(x + side * 0.04, 0.55, x - side * 0.04, 0.55 + half);
            p.drawPath(arc);
        }
    }
}

// Draws with the current pen, so the caller picks the width and can add more lines in the same
// one.
void bell(QPainter& p) {
    QPainterPath body;
    body.moveTo(0.5, 0.12);
    body.cubicTo(0.30, 0.12, 0.26, 0.30, 0.26, 0.46);
    body.lineTo(0.26, 0.62);
    body.lineTo(0.15, 0.76);
    body.lineTo(0.85, 0.76);
    body.lineTo(0.74, 0.62);
    body.lineTo(0.74, 0.46);
    body.cubicTo(0.74, 0.30, 0.70, 0.12, 0.5, 0.12);
    p.drawPath(body);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from the right. From 180
    // degrees over another 180 this is the lower half of the ellipse, hanging just under the rim
    // at 0.76.
    p.drawArc(QRectF(0.41, 0.74, 0.18, 0.16), 180 * 16, 180 * 16);
}

// The corner radius is absolute, so it stays 0.18 whatever the inset; an inset of 0.08 leaves a
// side of 0.84.
void roundedSquare(QPainter& p, double inset) {
    p.drawRoundedRect(QRectF(inset, inset, 1 - 2 * inset, 1 - 2 * inset), 0.18, 0.18);
}

// The tray and the shaft are the same for both directions; only the head moves, to the lower end
// of the shaft at 0.64 or the upper one at 0.08. The tray's rim is open between 0.30 and 0.70 to
// let the shaft through.
void trayArrow(QPainter& p, bool down) {
    QPainterPath tray;
    tray.moveTo(0.30, 0.42);
    tray.lineTo(0.18, 0.42);
    tray.lineTo(0.18, 0.90);
    tray.lineTo(0.82, 0.90);
    tray.lineTo(0.82, 0.42);
    tray.lineTo(0.70, 0.42);
    p.drawPath(tray);
    p.drawLine(QPointF(0.5, 0.08), QPointF(0.5, 0.64));
    QPainterPath head;
    if (down) {
        head.moveTo(0.34, 0.48);
        head.lineTo(0.5, 0.64);
        head.lineTo(0.66, 0.48);
    } else {
        head.moveTo(0.34, 0.24);
        head.lineTo(0.5, 0.08);
        head.lineTo(0.66, 0.24);
    }
    p.drawPath(head);
}

// The table is built once, on the first call, and is constant from then on, so iterators into it
// stay valid. A new symbol needs only an insert here; inserting a name twice would silently
// replace the earlier drawing.
const QHash<QString, Drawer>& drawers() {
    static const QHash<QString, Drawer> table = [] {
        QHash<QString, Drawer> d;
        d.insert(QStringLiteral("magnifyingglass"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.09);
            p.drawEllipse(QRectF(0.12, 0.12, 0.54, 0.54));
            // The lens has its centre at 0.39 and a radius of 0.27, so its edge on the diagonal
            // lies at about 0.58; the handle starts at 0.59, inside the width of the stroke, and
            // leaves no gap.
            p.drawLine(QPointF(0.59, 0.59), QPointF(0.88, 0.88));
        });
        d.insert(QStringLiteral("camera"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            QPainterPath body;
            body.moveTo(0.08, 0.36);
            body.quadTo(0.08, 0.28, 0.16, 0.28);
            body.lineTo(0.30, 0.28);
            body.lineTo(0.38, 0.16);
            body.lineTo(0.62, 0.16);
            body.lineTo(0.70, 0.28);
            body.lineTo(0.84, 0.28);
            body.quadTo(0.92, 0.28, 0.92, 0.36);
            body.lineTo(0.92, 0.76);
            body.quadTo(0.92, 0.84, 0.84, 0.84);
            body.lineTo(0.16, 0.84);
            body.quadTo(0.08, 0.84, 0.08, 0.76);
            body.closeSubpath();
            p.drawPath(body);
            p.drawEllipse(QPointF(0.5, 0.55), 0.16, 0.16);
        });
        d.insert(QStringLiteral("mic"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            // A radius of 0.14 is half the width of 0.28, which makes both ends full half circles.
            p.drawRoundedRect(QRectF(0.36, 0.08, 0.28, 0.52), 0.14, 0.14);
            QPainterPath cup;
            cup.moveTo(0.22, 0.44);
            cup.cubicTo(0.22, 0.84, 0.78, 0.84, 0.78, 0.44);
            p.drawPath(cup);
            // The lowest point of the cup is (0.44 + 3 * 0.84 + 3 * 0.84 + 0.44) / 8 = 0.74, just
            // where the stem begins. Changing the curve means moving the stem too.
            p.drawLine(QPointF(0.5, 0.74), QPointF(0.5, 0.92));
        });
        d.insert(QStringLiteral("square.and.pencil"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            QPainterPath frame;
            // The frame is left open from (0.52, 0.16) round to (0.84, 0.48), so that the pencil
            // can cross the missing corner.
            frame.moveTo(0.52, 0.16);
            frame.lineTo(0.24, 0.16);
            frame.quadTo(0.10, 0.16, 0.10, 0.30);
            frame.lineTo(0.10, 0.76);
            frame.quadTo(0.10, 0.90, 0.24, 0.90);
            frame.lineTo(0.70, 0.90);
            frame.quadTo(0.84, 0.90, 0.84, 0.76);
            frame.lineTo(0.84, 0.48);
            p.drawPath(frame);
            QPainterPath pencil;
            pencil.moveTo(0.40, 0.62);
            pencil.lineTo(0.44, 0.48);
            pencil.lineTo(0.80, 0.12);
            pencil.lineTo(0.90, 0.22);
            pencil.lineTo(0.54, 0.58);
            pencil.closeSubpath();
            p.drawPath(pencil);
        });
        d.insert(QStringLiteral("xmark"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.11);
            p.drawLine(QPointF(0.24, 0.24), QPointF(0.76, 0.76));
            p.drawLine(QPointF(0.76, 0.24), QPointF(0.24, 0.76));
        });
        d.insert(QStringLiteral("xmark.circle.fill"), [](QPainter& p, const QColor& c) {
            fill(p, c);
            p.drawEllipse(QRectF(0.06, 0.06, 0.88, 0.88));
            // The cross is white whatever the symbol's colour, and comes after the disc, which
            // would otherwise cover it. The pen has to be set again because fill removed it.
            strokeOnly(p, Qt::white, 0.09);
            p.drawLine(QPointF(0.35, 0.35), QPointF(0.65, 0.65));
            p.drawLine(QPointF(0.65, 0.35), QPointF(0.35, 0.65));
        });
        d.insert(QStringLiteral("arrow.uturn.backward"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            QPainterPath path;
            path.moveTo(0.16, 0.38);
            path.lineTo(0.62, 0.38);
            path.cubicTo(0.92, 0.38, 0.92, 0.84, 0.62, 0.84);
            path.lineTo(0.40, 0.84);
            p.drawPath(path);
            QPainterPath head;
            // The tip at (0.14, 0.38) lies on the height of the upper line, so the head and the
            // line meet.
            head.moveTo(0.34, 0.18);
            head.lineTo(0.14, 0.38);
            head.lineTo(0.34, 0.58);
            p.drawPath(head);
        });
        d.insert(QStringLiteral("ellipsis.circle"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            p.drawEllipse(QRectF(0.07, 0.07, 0.86, 0.86));
            // Solid mode starts only after the ring; before it, the ring would come out as a full
            // disc that hides the dots.
            fill(p, c);
            for (const double x : {0.30, 0.5, 0.70}) {
                p.drawEllipse(QPointF(x, 0.5), 0.055, 0.055);
            }
        });
        d.insert(QStringLiteral("square.and.arrow.down"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            trayArrow(p, true);
        });
        d.insert(QStringLiteral("square.and.arrow.up"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            trayArrow(p, false);
        });
        d.insert(QStringLiteral("gear"), [](QPainter& p, const QColor& c) {
            QPainterPath gear;
            const int teeth = 8;
            for (int i = 0; i < teeth * 4; ++i) {
                // There are 32 corners, 11.25 degrees apart, four to a tooth: two on the outer
                // radius and two on the inner one. The half step back puts corners 0 and 1 at
                // -5.625 and +5.625 degrees, so the first tooth points straight to the right.
                const double angle = (i - 0.5) * M_PI / (teeth * 2);
                const double radius = (i % 4 == 0 || i % 4 == 1) ? 0.44 : 0.33;
                const QPointF point(0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle));
                i == 0 ? gear.moveTo(point) : gear.lineTo(point);
            }
            gear.closeSubpath();
            QPainterPath hole;
            hole.addEllipse(QPointF(0.5, 0.5), 0.14, 0.14);
            fill(p, c);
            // The hole is cut out of the shape, not painted over it, so whatever lies behind the
            // symbol shows through.
            p.drawPath(gear.subtracted(hole));
        });
        d.insert(QStringLiteral("trash"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            p.drawLine(QPointF(0.14, 0.24), QPointF(0.86, 0.24));
            p.drawLine(QPointF(0.38, 0.24), QPointF(0.40, 0.12));
            p.drawLine(QPointF(0.40, 0.12), QPointF(0.60, 0.12));
            p.drawLine(QPointF(0.60, 0.12), QPointF(0.62, 0.24));
            // The can narrows from 0.56 at the top to 0.46 near the bottom, and the two ribs below
            // lean inwards with its sides.
            QPainterPath can;
            can.moveTo(0.22, 0.24);
            can.lineTo(0.27, 0.84);
            can.quadTo(0.28, 0.92, 0.36, 0.92);
            can.lineTo(0.64, 0.92);
            can.quadTo(0.72, 0.92, 0.73, 0.84);
            can.lineTo(0.78, 0.24);
            p.drawPath(can);
            p.drawLine(QPointF(0.42, 0.40), QPointF(0.43, 0.76));
            p.drawLine(QPointF(0.58, 0.40), QPointF(0.57, 0.76));
        });
        d.insert(QStringLiteral("alarm"),
                 [](QPainter& p, const QColor& c) { paintAlarmClock(p, c, false, kStroke); });
        d.insert(QStringLiteral("alarm.waves.left.and.right"), [](QPainter& p, const QColor& c) {
            // The waves come after the clock and reach to 0.04 and 0.96 at the sides.
            paintAlarmClock(p, c, false, kStroke, 0.5, 0.62);
            waves(p, c);
        });
        d.insert(QStringLiteral("alarm.waves.left.and.right.fill"), [](QPainter& p, const QColor& c) {
            paintAlarmClock(p, c, true, kStroke, 0.5, 0.62);
            waves(p, c);
        });
        d.insert(QStringLiteral("bell.slash"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            bell(p);
            // Crosses the bell in the same pen, which bell leaves unchanged.
            p.drawLine(QPointF(0.12, 0.10), QPointF(0.88, 0.92));
        });
        d.insert(QStringLiteral("arrow.clockwise"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            // Starts at 70 degrees and runs 300 counter-clockwise to 370, which is 10 degrees,
            // leaving a gap at the upper right. The arrow head sits at the start of the arc, near
            // (0.61, 0.18), so the arrow reads clockwise although the arc is drawn the other way.
            p.drawArc(QRectF(0.14, 0.16, 0.70, 0.70), 70 * 16, 300 * 16);
            fill(p, c);
            QPainterPath head;
            head.moveTo(0.52, 0.02);
            head.lineTo(0.74, 0.17);
            head.lineTo(0.52, 0.32);
            head.closeSubpath();
            p.drawPath(head);
        });
        d.insert(QStringLiteral("checkmark"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.1);
            checkmarkPath(p, 0.14, 0.18, 0.72);
        });
        d.insert(QStringLiteral("checkmark.circle"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            p.drawEllipse(QRectF(0.07, 0.07, 0.86, 0.86));
            checkmarkPath(p, 0.29, 0.31, 0.42);
        });
        d.insert(QStringLiteral("checkmark.square.fill"), [](QPainter& p, const QColor& c) {
            fill(p, c);
            // The solid box has its edge at 0.08. The outlined "square" has an inset of 0.11 less
            // half its stroke, about 0.07, so the two look nearly the same size.
            roundedSquare(p, 0.08);
            strokeOnly(p, Qt::white, 0.1);
            checkmarkPath(p, 0.27, 0.30, 0.46);
        });
        d.insert(QStringLiteral("square"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            roundedSquare(p, 0.11);
        });
        d.insert(QStringLiteral("repeat"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            QPainterPath top;
            top.moveTo(0.12, 0.52);
            top.lineTo(0.12, 0.42);
            top.quadTo(0.12, 0.30, 0.24, 0.30);
            top.lineTo(0.84, 0.30);
            p.drawPath(top);
            QPainterPath bottom;
            // The lower half is the upper one turned by 180 degrees about the centre: (x, y)
            // becomes (1 - x, 1 - y), so (0.12, 0.52) becomes (0.88, 0.48). Change both halves
            // together, and the two heads below as well.
            bottom.moveTo(0.88, 0.48);
            bottom.lineTo(0.88, 0.58);
            bottom.quadTo(0.88, 0.70, 0.76, 0.70);
            bottom.lineTo(0.16, 0.70);
            p.drawPath(bottom);
            QPainterPath heads;
            heads.moveTo(0.70, 0.16);
            heads.lineTo(0.84, 0.30);
            heads.lineTo(0.70, 0.44);
            // A second moveTo starts a separate piece, so no line joins the two heads.
            heads.moveTo(0.30, 0.56);
            heads.lineTo(0.16, 0.70);
            heads.lineTo(0.30, 0.84);
            p.drawPath(heads);
        });
        d.insert(QStringLiteral("chevron.down"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.1);
            QPainterPath path;
            path.moveTo(0.22, 0.36);
            path.lineTo(0.5, 0.64);
            path.lineTo(0.78, 0.36);
            p.drawPath(path);
        });
        d.insert(QStringLiteral("chevron.up"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.1);
            QPainterPath path;
            path.moveTo(0.22, 0.64);
            path.lineTo(0.5, 0.36);
            path.lineTo(0.78, 0.64);
            p.drawPath(path);
        });
        d.insert(QStringLiteral("exclamationmark.triangle"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            QPainterPath triangle;
            triangle.moveTo(0.5, 0.10);
            triangle.lineTo(0.92, 0.86);
            triangle.lineTo(0.08, 0.86);
            triangle.closeSubpath();
            p.drawPath(triangle);
            p.drawLine(QPointF(0.5, 0.38), QPointF(0.5, 0.60));
            // The dot is solid, so the mode changes only once the triangle's outline is drawn; a
            // brush set earlier would fill the triangle.
            fill(p, c);
            p.drawEllipse(QPointF(0.5, 0.73), 0.05, 0.05);
        });
        d.insert(QStringLiteral("calendar"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            p.drawRoundedRect(QRectF(0.10, 0.16, 0.80, 0.74), 0.12, 0.12);
            p.drawLine(QPointF(0.10, 0.36), QPointF(0.90, 0.36));
            p.drawLine(QPointF(0.32, 0.08), QPointF(0.32, 0.22));
            p.drawLine(QPointF(0.68, 0.08), QPointF(0.68, 0.22));
            fill(p, c);
            for (int row = 0; row < 2; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // Three columns at 0.30, 0.50 and 0.70 and two rows at 0.52 and 0.72, all
                    // below the line at 0.36.
                    p.drawEllipse(QPointF(0.30 + col * 0.2, 0.52 + row * 0.2), 0.045, 0.045);
                }
            }
        });
        d.insert(QStringLiteral("pencil"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c);
            QPainterPath pencil;
            pencil.moveTo(0.16, 0.84);
            pencil.lineTo(0.22, 0.62);
            pencil.lineTo(0.68, 0.16);
            pencil.lineTo(0.84, 0.32);
            pencil.lineTo(0.38, 0.78);
            pencil.closeSubpath();
            p.drawPath(pencil);
            // Both ends lie on the long edges of the pencil, where x + y is 0.84 on one side and
            // 1.16 on the other; keep that when moving the line.
            p.drawLine(QPointF(0.58, 0.26), QPointF(0.74, 0.42));
        });
        d.insert(QStringLiteral("zzz"), [](QPainter& p, const QColor& c) {
            const auto z = [&](double x, double y, double size, double width) {
                strokeOnly(p, c, width);
                p.drawPath(snoozeLetter(x, y, size));
            };
            // The letters shrink and climb to the right, and the pen thins with them so that the
            // small ones don't clog.
            z(0.10, 0.52, 0.36, 0.085);
            z(0.50, 0.30, 0.24, 0.075);
            z(0.76, 0.12, 0.15, 0.065);
        });
        d.insert(QStringLiteral("questionmark.circle"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            p.drawEllipse(QRectF(0.07, 0.07, 0.86, 0.86));
            QPainterPath hook;
            hook.moveTo(0.36, 0.38);
            hook.cubicTo(0.36, 0.20, 0.64, 0.20, 0.64, 0.38);
            hook.cubicTo(0.64, 0.50, 0.5, 0.50, 0.5, 0.62);
            p.drawPath(hook);
            fill(p, c);
            p.drawEllipse(QPointF(0.5, 0.76), 0.05, 0.05);
        });
        d.insert(QStringLiteral("plus"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.1);
            p.drawLine(QPointF(0.5, 0.16), QPointF(0.5, 0.84));
            p.drawLine(QPointF(0.16, 0.5), QPointF(0.84, 0.5));
        });
        d.insert(QStringLiteral("note.text"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            p.drawRoundedRect(QRectF(0.14, 0.08, 0.72, 0.84), 0.1, 0.1);
            for (int line = 0; line < 3; ++line) {
                // The lines lie at 0.32, 0.50 and 0.68; the last stops at 0.56 to look like the
                // end of a paragraph.
                p.drawLine(QPointF(0.30, 0.32 + line * 0.18),
                           QPointF(line == 2 ? 0.56 : 0.70, 0.32 + line * 0.18));
            }
        });
        d.insert(QStringLiteral("checklist"), [](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.075);
            for (int row = 0; row < 2; ++row) {
                const double y = 0.14 + row * 0.42;
                // Each tick is centred roughly on its line: in the first row the line is at 0.28
                // and the tick's box runs from 0.18 to 0.42. The third line, drawn after the loop,
                // has no tick.
                checkmarkPath(p, 0.06, y + 0.04, 0.24);
                p.drawLine(QPointF(0.44, y + 0.14), QPointF(0.94, y + 0.14));
            }
            p.drawLine(QPointF(0.44, 0.86), QPointF(0.80, 0.86));
        });
        // The tip is at x when it points left and at x + size when it points right, always at half
        // height; the arms reach `size` above and below. So 0.36 to the right and 0.34 to the
        // left, both with size 0.3, are mirror images about 0.5.
        const auto chevron = [](QPainter& p, double x, double size, bool left) {
            QPainterPath path;
            path.moveTo(left ? x + size : x, 0.5 - size);
            path.lineTo(left ? x : x + size, 0.5);
            path.lineTo(left ? x + size : x, 0.5 + size);
            p.drawPath(path);
        };
        // The helper is captured by value because it is a local of the function that builds the
        // table and is gone by the time a symbol is drawn.
        d.insert(QStringLiteral("chevron.right"), [chevron](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.11);
            chevron(p, 0.36, 0.3, false);
        });
        d.insert(QStringLiteral("chevron.left"), [chevron](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.11);
            chevron(p, 0.34, 0.3, true);
        });
        d.insert(QStringLiteral("chevron.right.2"), [chevron](QPainter& p, const QColor& c) {
            strokeOnly(p, c, 0.12);
            chevron(p, 0.16, 0.3, false);
            chevron(p, 0.50, 0.3, false);
        });
        return d;
    }();
    return table;
}

} // namespace

QPainterPath snoozeLetter(double x, double y, double size) {
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + size, y);
    path.lineTo(x, y + size);
    path.lineTo(x + size, y + size);
    return path;
}

// The name must match exactly, including upper and lower case.
bool hasListSymbol(const QString& name) {
    return drawers().contains(name);
}

void paintListSymbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    const auto it = drawers().constFind(name);
    if (it == drawers().constEnd()) {
        return;
    }
    paintInUnitSquare(painter, rect, [&](QPainter& unit) { (*it)(unit, color); });
}

QIcon listSymbolIcon(const QString& name, const QColor& color) {
    // Checked here because paintListSymbol draws nothing for an unknown name, which would give an
    // icon that looks empty but isn't null.
    if (!hasListSymbol(name)) {
        return {};
    }
    // The drawing function keeps its own copy of the name and paints in the colour handed to it,
    // which need not be `color`. The prefixed text differs for each symbol, as in
    // "list-symbol:trash".
    return drawnIcon([name](QPainter& painter, const QRectF& rect,
                            const QColor& drawn) { paintListSymbol(painter, rect, name, drawn); },
                     color, 0.35F, QStringLiteral("list-symbol:") + name);
}

} // namespace brisvel::ui
