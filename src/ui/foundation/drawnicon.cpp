/*
 * Draws icons from a painter callback instead of image files. drawnIcon() wraps the callback in an
 * icon engine that the QIcon then owns; paint() draws straight onto a target, while both pixmap
 * calls end in scaledPixmap(), which looks in the shared pixmap cache and renders through paint()
 * on a miss. Without a cache key each request is rendered anew.
 */
#include "ui/foundation/drawnicon.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>

namespace brisvel::ui {

namespace {

class DrawnIconEngine final : public QIconEngine {
public:
    DrawnIconEngine(SymbolPainter paint, QColor color, float disabledAlpha, QString cacheKey)
        : m_paint(std::move(paint)), m_color(color), m_disabledAlpha(disabledAlpha),
          m_cacheKey(std::move(cacheKey)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = m_color;
        if (mode == QIcon::Disabled) {
            color.setAlphaF(m_disabledAlpha);
        }
        m_paint(*painter, QRectF(rect), color);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QString key;
        if (!m_cacheKey.isEmpty()) {
            // Whatever changes the pixels must be in the key. Modes other than disabled are
            // painted alike, so they share the entry with alpha 1.
            key = QStringLiteral("brisvel-drawn-icon:%1:%2:%3x%4@%5:%6")
                      .arg(m_cacheKey)
                      .arg(m_color.rgba(), 8, 16, QLatin1Char('0'))
                      .arg(size.width())
                      .arg(size.height())
                      .arg(scale)
                      .arg(mode == QIcon::Disabled ? m_disabledAlpha : 1.0F);
            QPixmap cached;
            if (QPixmapCache::find(key, &cached)) {
                return cached;
            }
        }
        QPixmap pixmap(size * scale);
        // A 16x16 icon at scale 2 gets 32x32 device pixels, still painted in 16x16 coordinates.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        {
            // The block ends the painter before the pixmap is shared with the cache.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        if (!key.isEmpty()) {
            QPixmapCache::insert(key, pixmap);
        }
        return pixmap;
    }
    QIconEngine* clone() const override {
        return new DrawnIconEngine(m_paint, m_color, m_disabledAlpha, m_cacheKey);
    }

private:
    SymbolPainter m_paint;
    QColor m_color;
    float m_disabledAlpha;
    QString m_cacheKey;
};

} // namespace

QIcon drawnIcon(SymbolPainter paint, const QColor& color, float disabledAlpha, const QString& cacheKey) {
    return QIcon(new DrawnIconEngine(std::move(paint), color, disabledAlpha, cacheKey));
}

// With ratio 0.8 and least 18, a height of 20 gives 16, raised to 18; 30 gives 24.
int symbolSide(const QFont& font, double ratio, int least) {
    return std::max(least, static_cast<int>(std::lround(QFontMetricsF(font).height() * ratio)));
}

} // namespace brisvel::ui
