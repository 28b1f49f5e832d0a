/*
 * Lets the widgets draw the app's own icon through a plain painter-and-area function.
 */
#include "widgets/logoglyph.h"

#include "ui/artwork/appicondrawing.h"

namespace brisvel::widgets {

void LogoGlyph::paint(QPainter& painter, const QRectF& area) {
    ui::paintAppIcon(painter, area);
}

} // namespace brisvel::widgets
