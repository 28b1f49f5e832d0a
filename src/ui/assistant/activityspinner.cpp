/*
 * Draws a ring of fading spokes whose brightest one moves on with a timer. The timer advances
 * m_step and asks for a repaint, and paintEvent() derives the opacity of the spokes from it. Show
 * and hide events start and stop the timer, so a hidden spinner causes no wake-ups.
 */
#include "ui/assistant/activityspinner.h"

#include <QPainter>
#include <cmath>

namespace brisvel::ui {

namespace {
constexpr int kSpokes = 8;
}

ActivitySpinner::ActivitySpinner(int diameter, QWidget* parent) : QWidget(parent) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Eight steps of 90 ms make a turn of 720 ms.
    m_timer.setInterval(90);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ActivitySpinner::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ActivitySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void ActivitySpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        QColor color = base;
        // Steps since the spoke was the brightest; adding kSpokes keeps it from going negative. At
        // step 2, spoke 2 has age 0 and full opacity, spoke 3 has age 7 and opacity 0.3.
        const int age = (m_step - i + kSpokes) % kSpokes;
        color.setAlphaF(static_cast<float>(1.0 - 0.8 * age / kSpokes));
        painter.setPen(QPen(color, radius * 0.22, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2.0 * M_PI * i / kSpokes;
        // Sine for x and negated cosine for y put spoke 0 at the top and go clockwise, as y grows
        // downwards.
        painter.drawLine(QPointF(radius * 0.45 * std::sin(angle), -radius * 0.45 * std::cos(angle)),
                         QPointF(radius * 0.85 * std::sin(angle), -radius * 0.85 * std::cos(angle)));
    }
}

} // namespace brisvel::ui
