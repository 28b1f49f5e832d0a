#pragma once

#include <QRectF>

class QPainter;

namespace brisvel::widgets {

// The app's logo: its icon, drawn by the same code as the app's, fitted into the square centred in the
// area. A drawing only, never an accessibility element.
struct LogoGlyph {
    static void paint(QPainter& painter, const QRectF& area);
};

} // namespace brisvel::widgets
