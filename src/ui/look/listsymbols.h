#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace brisvel::ui {

// The symbols of the list screen ("alarm", "bell.slash", "magnifyingglass", "trash"...), drawn by us in
// one colour at any size, so they look the same on every desktop and icon theme.

// True when the name is one of the drawn symbols.
bool hasListSymbol(const QString& name);
// Draws the symbol into the square centred in `rect`. An unknown name draws nothing.
void paintListSymbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// The symbol as an icon; a null icon for an unknown name.
QIcon listSymbolIcon(const QString& name, const QColor& color);

// One Z of a "zzz" symbol, to be stroked: along the top, down the diagonal and along the bottom of the
// square of side `size` whose top-left corner is (x, y).
QPainterPath snoozeLetter(double x, double y, double size);

} // namespace brisvel::ui
