/*
 * Draws a row of rounded bars whose heights ease toward a target level: setLevel starts the
 * animation, each animated value lands in m_shownLevel and requests a repaint, and paintEvent
 * turns that value into bar heights.
 */
#include "ui/assistant/levelindicator.h"

#include "ui/foundation/colorscheme.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brisvel::ui {

namespace {
constexpr double kBarWidth = 4.0;
constexpr double kSpacing = 3.0;
constexpr int kHeight = 24;
} // namespace

LevelIndicator::LevelIndicator(std::vector<double> weights, QWidget* parent)
    : QWidget(parent), m_weights(std::move(weights)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString());
    m_animation.setDuration(100);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownLevel = value.toDouble();
        update();
    });
}

// The factor 1.3 fills a bar before full level: weight 0.8 at level 0.5 gives 6 + 18 × 0.52 =
// 15.36, while weight 1.0 reaches 24 from a level of about 0.77.
double LevelIndicator::barHeight(double weight, double level) {
    return 6.0 + 18.0 * std::min(weight * level * 1.3, 1.0);
}

void LevelIndicator::setLevel(double level) {
    if (m_level == level) {
        return;
    }
    m_level = level;
    m_animation.stop();
    // Starting from the value on screen, not from the previous target, keeps the bars from jumping
    // when a new level interrupts a running animation.
    m_animation.setStartValue(m_shownLevel);
    m_animation.setEndValue(level);
    m_animation.start();
}

QSize LevelIndicator::sizeHint() const {
    const auto count = static_cast<double>(m_weights.size());
    // Five weights give 5 × 4 + 4 × 3 = 32; the max keeps an empty list at zero width.
    const double width = count * kBarWidth + std::max(count - 1.0, 0.0) * kSpacing;
    return {static_cast<int>(std::ceil(width)), kHeight};
}

void LevelIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorScheme::forPalette(palette()).red);
    double x = 0.0;
    for (const double weight : m_weights) {
        const double height = barHeight(weight, m_shownLevel);
        painter.drawRoundedRect(QRectF(x, (kHeight - height) / 2.0, kBarWidth, height), kBarWidth / 2,
                                kBarWidth / 2);
        x += kBarWidth + kSpacing;
    }
}

} // namespace brisvel::ui
