#include "ui/app/appicon.h"

#include "ui/list/liststyle.h"
#include "ui/list/listsymbols.h"

#include <QPainter>
#include <QPixmap>

namespace brisvel::ui {

namespace {

QPixmap drawIcon(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(side * 0.04, side * 0.04, side * 0.92, side * 0.92);
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, ListStyle::reminderTint().lighter(112));
    gradient.setColorAt(1, ListStyle::reminderTint().darker(108));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(square, side * 0.22, side * 0.22);
    paintListSymbol(painter, square.adjusted(side * 0.17, side * 0.15, -side * 0.17, -side * 0.19),
                    QStringLiteral("alarm"), Qt::white);
    return pixmap;
}

} // namespace

QIcon appIcon() {
    QIcon drawn;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        drawn.addPixmap(drawIcon(side));
    }
    return QIcon::fromTheme(QStringLiteral("brisvel-reminders"), drawn);
}

} // namespace brisvel::ui
