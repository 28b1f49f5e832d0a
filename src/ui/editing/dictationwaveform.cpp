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

void DictationWaveform::drawBars(QPainter& painter, const QSizeF& size, const std::deque<double>& samples,
                                 const QColor& color) {
    const double width = size.width();
    const double height = size.height();
    const auto barSlots = static_cast<std::size_t>(std::max(std::floor(width / 5.0), 0.0));
    const std::size_t count = std::min(barSlots, samples.size());
    if (count == 0) {
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (std::size_t k = 0; k < count; ++k) {
        const double value = samples[samples.size() - 1 - k];
        const double bar = std::max(value * height, 3.0);
        const double x = width - 5.0 * static_cast<double>(k + 1) + 2.0;
        painter.drawRoundedRect(QRectF(x, (height - bar) / 2.0, 3.0, bar), 1.5, 1.5);
    }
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
    sample();
    m_timer.start();
}

void DictationWaveform::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace brisvel::ui
