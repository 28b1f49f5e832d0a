#include "ui/foundation/drawnicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace brisvel::ui {

namespace {

class DrawnIconEngine final : public QIconEngine {
public:
    DrawnIconEngine(SymbolPainter paint, QColor color, float disabledAlpha)
        : m_paint(std::move(paint)), m_color(color), m_disabledAlpha(disabledAlpha) {}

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
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(m_paint, m_color, m_disabledAlpha); }

private:
    SymbolPainter m_paint;
    QColor m_color;
    float m_disabledAlpha;
};

} // namespace

QIcon drawnIcon(SymbolPainter paint, const QColor& color, float disabledAlpha) {
    return QIcon(new DrawnIconEngine(std::move(paint), color, disabledAlpha));
}

} // namespace brisvel::ui
