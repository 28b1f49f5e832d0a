#pragma once

#include "services/assistant/dictationsession.h"

#include <QAbstractButton>
#include <QVariantAnimation>

namespace brisvel::ui {

class ActivitySpinner;

// The voice screen's large round record button: a 96-point disc (red while recording, the app's tint
// otherwise) with a white microphone, stop square or spinner, over a halo that breathes with the
// level while recording. Disabled while transcribing. The halo reaches 217.5 points at full level, so
// the widget is that large; its centre is the button's.
class RecordButton : public QAbstractButton {
    Q_OBJECT

public:
    using Phase = services::DictationSession::Phase;

    explicit RecordButton(QWidget* parent = nullptr);

    void setPhase(Phase phase);
    void setLevel(double level);
    Phase phase() const { return m_phase; }
    double level() const { return m_level; }

    // The halo's diameter in points for a phase and level: 120 when not recording, 150 × (1 + 0.45 × level)
    // while recording.
    static double haloDiameter(Phase phase, double level);
    // The disc's colour in a phase.
    static QColor discColor(Phase phase);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Phase m_phase = Phase::idle;
    double m_level = 0.0;
    double m_shownHalo = 120.0;
    QVariantAnimation m_haloAnimation;
    ActivitySpinner* m_spinner;
};

} // namespace brisvel::ui
