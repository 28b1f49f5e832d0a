/*
 * Draws a sound level over time as a row of round-ended bars, the newest at the right edge. While
 * the widget is shown, a timer calls sample, which scales the recorder's level with barValue,
 * appends it to m_samples and asks for a repaint; paintEvent then passes the samples to drawBars.
 * Showing the widget starts a new row and hiding it stops the timer.
 */
#include "ui/editing/dictationwaveform.h"

#include "services/assistant/audiorecorder.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brisvel::ui {

DictationWaveform::DictationWaveform(const services::AudioRecorder& recorder, QWidget* parent)
    : QWidget(parent), m_recorder(recorder) {
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_timer.setInterval(kSampleMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &DictationWaveform::sample);
}

// Maps levels from 0.2 to 0.9 onto 0 to 1, so 0.55 gives 0.5. The negated test also turns NaN into
// 0.
double DictationWaveform::barValue(double level) {
    const double v = (level - 0.2) / 0.7;
    if (!(v > 0.0)) {
        return 0.0;
    }
    return std::min(v, 1.0);
}

void DictationWaveform::sample() {
    m_samples.push_back(barValue(m_recorder.level()));
    while (m_samples.size() > kMaxSamples) {
        m_samples.pop_front();
    }
    update();
}

QImage DictationWaveform::roundEnd(const QColor& color, qreal ratio) {
    // The last one drawn is kept: every frame of a recording asks for the same.
    static QImage cached;
    static QColor cachedColor;
    static qreal cachedRatio = 0.0;
    if (cached.isNull() || cachedColor != color || cachedRatio != ratio) {
        // Rounded up so the 3 px circle fits at fractional scales: a ratio of 1.5 needs 4.5, so 5
        // device pixels.
        const int side = static_cast<int>(std::ceil(3.0 * ratio));
        cached = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        cached.setDevicePixelRatio(ratio);
        cached.fill(Qt::transparent);
        QPainter painter(&cached);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 0, 3.0, 3.0));
        cachedColor = color;
        cachedRatio = ratio;
    }
    return cached;
}

void DictationWaveform::drawBars(QPainter& painter, const QSizeF& size, const std::deque<double>& samples,
                                 const QColor& color) {
    const double width = size.width();
    const double height = size.height();
    // A slot is 5 px, a 3 px bar and a 2 px gap. A negative width must become 0 before the cast to
    // an unsigned type.
    const auto barSlots = static_cast<std::size_t>(std::max(std::floor(width / 5.0), 0.0));
    const std::size_t count = std::min(barSlots, samples.size());
    if (count == 0) {
        return;
    }
    // A bar is a rectangle between two round ends; the end is drawn once, smoothed, and stamped, which
    // costs far less than smoothing every bar's outline.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage end = roundEnd(color, ratio);
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t k = 0; k < count; ++k) {
        const double value = samples[samples.size() - 1 - k];
        const double bar = std::max(value * height, 3.0);
        // Counts from the right: at width 23 the newest bar starts at 20 and ends on the edge, the
        // next starts at 15.
        const double x = width - 5.0 * static_cast<double>(k + 1) + 2.0;
        const double top = (height - bar) / 2.0;
        // At height 28 a value of 0.5 gives a 14 px bar from 7, with its rectangle from 8.5 to
        // 19.5 and its ends at 7 and 18. At the 3 px minimum both ends coincide as a dot.
        if (bar > 3.0) {
            painter.fillRect(QRectF(x, top + 1.5, 3.0, bar - 3.0), color);
        }
        painter.drawImage(QPointF(x, top), end);
        painter.drawImage(QPointF(x, top + bar - 3.0), end);
    }
    painter.setRenderHint(QPainter::Antialiasing, smooth);
}

void DictationWaveform::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBars(painter, size(), m_samples, palette().color(QPalette::WindowText));
}

void DictationWaveform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each recording row starts with no bars.
    m_samples.clear();
    // Gives the first bar at once, without waiting for the timer's first tick.
    sample();
    m_timer.start();
}

void DictationWaveform::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace brisvel::ui
