#pragma once

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <deque>

class QPainter;

namespace brisvel::services {
class AudioRecorder;
}

namespace brisvel::ui {

// The live bars of the microphone level while a note is dictated: every 0.07 s the recorder's level
// becomes a bar value, the newest at the right edge, the oldest leaving at the left; at most 200 are
// kept. Silence draws a row of 3-point dots. Hidden from accessibility.
class DictationWaveform : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t kMaxSamples = 200;
    static constexpr int kSampleMilliseconds = 70;

    explicit DictationWaveform(const services::AudioRecorder& recorder, QWidget* parent = nullptr);

    const std::deque<double>& samples() const { return m_samples; }
    // Takes one sample of the recorder's level (the timer does it every 0.07 s).
    void sample();

    // A level as a bar value: (level − 0.2) / 0.7 limited to 0...1.
    static double barValue(double level);
    // Draws the newest samples that fit, 3-point bars 2 points apart, ending at the right edge.
    static void drawBars(QPainter& painter, const QSizeF& size, const std::deque<double>& samples,
                         const QColor& color);

protected:
    // A 3-point disc in the colour at the display's pixel ratio.
    static QImage roundEnd(const QColor& color, qreal ratio);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const services::AudioRecorder& m_recorder;
    std::deque<double> m_samples;
    QTimer m_timer;
};

} // namespace brisvel::ui
