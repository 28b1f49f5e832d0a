/*
 * Draws the icon separately at each pixel size instead of scaling one picture, then returns the
 * set alone or as the theme icon's fallback.
 */
#include "ui/app/appicon.h"

#include "ui/artwork/appicondrawing.h"

#include <QPainter>
#include <QPixmap>

namespace brisvel::ui {

namespace {

QPixmap drawIcon(int side) {
    QPixmap pixmap(side, side);
    // A new pixmap's pixels are uninitialised, so the corners need this clearing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintAppIcon(painter, QRectF(0, 0, side, side));
    return pixmap;
}

} // namespace

QIcon appIcon(IconSizes sizes) {
    constexpr int kLargestSmall = 48;
    QIcon drawn;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Ascending order matters: small stops at 64, keeping 16 to 48.
        if (sizes == IconSizes::small && side > kLargestSmall) {
            break;
        }
        drawn.addPixmap(drawIcon(side));
    }
    if (sizes == IconSizes::small) {
        return drawn;
    }
    return QIcon::fromTheme(QStringLiteral("brisvel-reminders"), drawn);
}

} // namespace brisvel::ui
