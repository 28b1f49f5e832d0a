#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace brisvel::ui {

// The symbols of the assistant's controls ("mic.fill", "stop.fill", "sparkles", "key"...), drawn by us
// in one colour; the list's symbols ("mic", "xmark", "checkmark"...) are available under their names.

// Draws the symbol into the square centred in `rect`. An unknown name draws nothing.
void paintAssistantSymbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// The symbol as an icon.
QIcon assistantSymbolIcon(const QString& name, const QColor& color);

} // namespace brisvel::ui
