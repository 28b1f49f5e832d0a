/*
 * Fills a rounded rectangle either as one anti-aliased path or as four cached corner images and up
 * to three plain rectangles. fillRoundedRect() first decides whether the edges fall on whole
 * device pixels and the corners fit; only then does it ask corners() for the images, which come
 * from the shared pixmap cache or are drawn and stored there.
 */
#include "ui/foundation/roundedrect.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <array>
#include <cmath>

namespace brisvel::ui {

namespace {

// The tolerance absorbs floating-point rounding, so 3.0000000001 still counts as whole.
bool whole(double value) {
    return std::abs(value - std::round(value)) < 1e-9;
}

// The four corners (top left, top right, bottom left, bottom right) of a rounded rectangle of
// `radius`, each `side` logical pixels square, at `ratio` device pixels per logical pixel.
std::array<QPixmap, 4> corners(double radius, int side, const QColor& color, int ratio) {
    const QString key = QStringLiteral("brisvel-rounded-corner:%1:%2:%3:%4")
                            .arg(radius)
                            .arg(side)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(ratio);
    std::array<QPixmap, 4> pieces;
    bool cached = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The cache may drop entries singly, so one miss is enough to redraw all four.
        cached = cached && QPixmapCache::find(key + QString::number(i), &pieces[i]);
    }
    if (cached) {
        return pieces;
    }
    // A rounded rectangle two corners wide and high: its quarters are the corners of any larger one.
    QImage whole(2 * side * ratio, 2 * side * ratio, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(0, 0, 2 * side, 2 * side), radius, radius);
    }
    const int s = side * ratio;
    const std::array<QPoint, 4> origins{QPoint(0, 0), QPoint(s, 0), QPoint(0, s), QPoint(s, s)};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        QImage piece = whole.copy(QRect(origins[i], QSize(s, s)));
        // At ratio 2 and side 8 a piece has 16 pixels a side but still covers 8 logical ones.
        piece.setDevicePixelRatio(ratio);
        pieces[i] = QPixmap::fromImage(std::move(piece));
        QPixmapCache::insert(key + QString::number(i), pieces[i]);
    }
    return pieces;
}

} // namespace

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    if (color.alpha() == 0 || rect.isEmpty()) {
        return;
    }
    const QPaintDevice* device = painter.device();
    const double ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
    const QTransform& world = painter.worldTransform();
    // Rounded up so that the square holds the whole curve: radius 7.5 gives side 8.
    const int side = static_cast<int>(std::ceil(radius));
    // Scaling, rotation or a ratio such as 1.5 could put edges between device pixels, where the
    // images would be resampled.
    const bool onWholePixels = world.type() <= QTransform::TxTranslate && whole(world.dx()) &&
                               whole(world.dy()) && whole(rect.x()) && whole(rect.y()) &&
                               whole(rect.width()) && whole(rect.height()) && whole(ratio) && ratio >= 1;
    // Corners wider than half the rectangle would overlap and blend a translucent colour twice.
    if (!onWholePixels || radius <= 0 || rect.width() < 2 * side || rect.height() < 2 * side) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(rect, radius, radius);
        painter.restore();
        return;
    }
    const auto pieces = corners(radius, side, color, static_cast<int>(std::lround(ratio)));
    const QRect r = rect.toRect();
    painter.drawPixmap(r.topLeft(), pieces[0]);
    painter.drawPixmap(QPoint(r.x() + r.width() - side, r.y()), pieces[1]);
    painter.drawPixmap(QPoint(r.x(), r.y() + r.height() - side), pieces[2]);
    painter.drawPixmap(QPoint(r.x() + r.width() - side, r.y() + r.height() - side), pieces[3]);
    // Between the corners: the top and bottom bands, then the full-width middle.
    if (r.width() > 2 * side) {
        // For 100x40 with side 8, the bands are 84x8 each and the middle is 100x24. Nothing
        // overlaps, so a translucent colour is blended once everywhere.
        painter.fillRect(QRect(r.x() + side, r.y(), r.width() - 2 * side, side), color);
        painter.fillRect(QRect(r.x() + side, r.y() + r.height() - side, r.width() - 2 * side, side), color);
    }
    if (r.height() > 2 * side) {
        painter.fillRect(QRect(r.x(), r.y() + side, r.width(), r.height() - 2 * side), color);
    }
}

} // namespace brisvel::ui
