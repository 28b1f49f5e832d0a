#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <vector>

namespace brisvel::ui {

// A small level meter: one red bar per weight, 4 points wide and 3 apart, each 6 + 18 × min(weight ×
// level × 1.3, 1) points tall, centred in a 24-point strip. Hidden from accessibility.
class LevelIndicator : public QWidget {
    Q_OBJECT

public:
    // The dictation row's five weights.
    static std::vector<double> rowWeights() { return {0.55, 0.8, 1.0, 0.8, 0.55}; }

    explicit LevelIndicator(std::vector<double> weights, QWidget* parent = nullptr);

    void setLevel(double level);
    double level() const { return m_level; }
    const std::vector<double>& weights() const { return m_weights; }

    // The height of a bar in points.
    static double barHeight(double weight, double level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> m_weights;
    double m_level = 0.0;
    double m_shownLevel = 0.0;
    QVariantAnimation m_animation;
};

} // namespace brisvel::ui
