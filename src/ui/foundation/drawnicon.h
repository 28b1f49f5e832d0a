#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <functional>

class QFont;
class QPainter;

namespace brisvel::ui {

// Paints a symbol in the colour into the rectangle.
using SymbolPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// An icon drawn by us at any size and pixel ratio in one colour, so that it looks the same on every
// desktop and icon theme. A disabled icon is drawn in the colour at `disabledAlpha`. With a
// `cacheKey` naming the symbol, its pixmaps are kept in the application's pixmap cache by symbol,
// colour, size, ratio and mode, so icons made anew for every window are drawn once.
QIcon drawnIcon(SymbolPainter paint, const QColor& color, float disabledAlpha, const QString& cacheKey = {});

// The side in pixels of a symbol shown beside text in `font`: `ratio` times the font's line height, and
// never less than `least`, so a symbol keeps its size with ordinary text and grows with large text.
int symbolSide(const QFont& font, double ratio, int least);

} // namespace brisvel::ui
