#include "ui/alarms/alarmsymbols.h"

#include "ui/artwork/unitsquare.h"
#include "ui/foundation/drawnicon.h"
#include "ui/look/listsymbols.h"

#include <QPainter>
#include <QPainterPath>

namespace brisvel::ui {

namespace {

enum class Symbol { snooze, openApp, stop, bell };

// Draws one symbol into a square of side 1 (the painter is scaled to the icon's size).
void drawSymbol(QPainter& p, Symbol symbol, const QColor& color) {
    QPen pen(color, 0.085, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::snooze: {
        // Three Zs climbing to the upper right, each smaller than the last.
        const auto z = [&](double x, double y, double size) { p.drawPath(snoozeLetter(x, y, size)); };
        z(0.10, 0.52, 0.38);
        pen.setWidthF(0.075);
        p.setPen(pen);
        z(0.50, 0.30, 0.25);
        pen.setWidthF(0.065);
        p.setPen(pen);
        z(0.76, 0.12, 0.16);
        break;
    }
    case Symbol::openApp: {
        // A rounded square open at its upper right, with an arrow leaving through the gap.
        QPainterPath frame;
        frame.moveTo(0.50, 0.12);
        frame.lineTo(0.28, 0.12);
        frame.quadTo(0.12, 0.12, 0.12, 0.28);
        frame.lineTo(0.12, 0.72);
        frame.quadTo(0.12, 0.88, 0.28, 0.88);
        frame.lineTo(0.72, 0.88);
        frame.quadTo(0.88, 0.88, 0.88, 0.72);
        frame.lineTo(0.88, 0.50);
        p.drawPath(frame);
        p.drawLine(QPointF(0.42, 0.58), QPointF(0.86, 0.14));
        QPainterPath head;
        head.moveTo(0.58, 0.14);
        head.lineTo(0.86, 0.14);
        head.lineTo(0.86, 0.42);
        p.drawPath(head);
        break;
    }
    case Symbol::stop:
        // A ring with a filled square inside.
        p.drawEllipse(QRectF(0.08, 0.08, 0.84, 0.84));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(0.34, 0.34, 0.32, 0.32), 0.05, 0.05);
        break;
    case Symbol::bell: {
        // A filled bell with its clapper.
        QPainterPath body;
        body.moveTo(0.50, 0.10);
        body.cubicTo(0.28, 0.10, 0.24, 0.30, 0.24, 0.46);
        body.lineTo(0.24, 0.62);
        body.lineTo(0.12, 0.76);
        body.lineTo(0.88, 0.76);
        body.lineTo(0.76, 0.62);
        body.lineTo(0.76, 0.46);
        body.cubicTo(0.76, 0.30, 0.72, 0.10, 0.50, 0.10);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(body);
        p.drawEllipse(QRectF(0.40, 0.78, 0.20, 0.14));
        p.drawEllipse(QRectF(0.45, 0.04, 0.10, 0.10));
        break;
    }
    }
}

} // namespace

QIcon alarmSymbol(const QString& systemImageName, const QColor& color) {
    Symbol symbol{};
    if (systemImageName == u"zzz") {
        symbol = Symbol::snooze;
    } else if (systemImageName == u"arrow.up.forward.app") {
        symbol = Symbol::openApp;
    } else if (systemImageName == u"stop.circle") {
        symbol = Symbol::stop;
    } else if (systemImageName == u"bell") {
        symbol = Symbol::bell;
    } else {
        return {};
    }
    return drawnIcon(
        [symbol](QPainter& painter, const QRectF& rect, const QColor& drawn) {
            paintInUnitSquare(painter, rect, [&](QPainter& unit) { drawSymbol(unit, symbol, drawn); });
        },
        color, 0.4F);
}

} // namespace brisvel::ui
