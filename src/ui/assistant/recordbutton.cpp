/*
 * Paints a round record button whose look follows a phase and a sound level. Both setters store
 * their value and go through refresh, which updates the enabled state, accessible name and spinner
 * and starts a short animation towards the new halo size. The animation writes the shown diameter
 * and asks for a repaint, so paintEvent reads only the shown value, not the level.
 */
#include "ui/assistant/recordbutton.h"

#include "ui/assistant/activityspinner.h"
#include "ui/assistant/assistantsymbols.h"
#include "ui/foundation/colorscheme.h"

#include <QPainter>
#include <algorithm>

namespace brisvel::ui {

namespace {
constexpr int kSide = 218; // the halo at full level
constexpr double kDisc = 96.0;
constexpr double kGlyph = 40.0;
} // namespace

RecordButton::RecordButton(QWidget* parent)
    : QAbstractButton(parent), m_spinner(new ActivitySpinner(36, this)) {
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    m_spinner->setColor(Qt::white);
    // Placed once: the widget's size is fixed, so the centre does not move.
    m_spinner->move((kSide - m_spinner->width()) / 2, (kSide - m_spinner->height()) / 2);
    m_haloAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_haloAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownHalo = value.toDouble();
        update();
    });
    refresh();
}

double RecordButton::haloDiameter(Phase phase, double level) {
    if (phase != Phase::recording) {
        return 150.0 * 0.8;
    }
    // Level 0.5 gives 150 × 1.225 = 183.75. A level of 1.7 is clamped to 1 and gives 217.5, which
    // still fits in the widget's 218.
    return 150.0 * (1.0 + 0.45 * std::clamp(level, 0.0, 1.0));
}

QColor RecordButton::discColor(Phase phase) {
    return phase == Phase::recording ? ColorScheme::light().red : ColorScheme::reminderTint();
}

void RecordButton::setPhase(Phase phase) {
    if (m_phase == phase) {
        return;
    }
    m_phase = phase;
    refresh();
}

void RecordButton::setLevel(double level) {
    // An unchanged level must not restart a running animation.
    if (m_level == level) {
        return;
    }
    m_level = level;
    refresh();
}

void RecordButton::refresh() {
    setEnabled(m_phase != Phase::transcribing);
    setAccessibleName(m_phase == Phase::recording ? QStringLiteral("Terminar de grabar")
                                                  : QStringLiteral("Empezar a grabar"));
    m_spinner->setVisible(m_phase == Phase::transcribing);
    const double target = haloDiameter(m_phase, m_level);
    m_haloAnimation.stop();
    m_haloAnimation.setDuration(120);
    // Starting from the diameter now on screen keeps the halo from jumping when a new level
    // arrives midway: shown at 170 with a target of 200, it can turn towards 160 from 170.
    m_haloAnimation.setStartValue(m_shownHalo);
    m_haloAnimation.setEndValue(target);
    m_haloAnimation.start();
    // The disc's colour and the glyph can change even when the halo's size does not.
    update();
}

QSize RecordButton::sizeHint() const {
    return {kSide, kSide};
}

void RecordButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    QColor color = discColor(m_phase);
    QColor halo = color;
    halo.setAlphaF(0.18F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    // The halo goes first, so the opaque disc covers its middle; drawEllipse takes radii, hence
    // the halves.
    painter.drawEllipse(centre, m_shownHalo / 2, m_shownHalo / 2);
    painter.setBrush(color);
    painter.drawEllipse(centre, kDisc / 2, kDisc / 2);
    if (m_phase != Phase::transcribing) {
        const QString glyph =
            m_phase == Phase::recording ? QStringLiteral("stop.fill") : QStringLiteral("mic.fill");
        // The stop square is drawn at 32 points, the microphone at 40.
        const double side = m_phase == Phase::recording ? kGlyph * 0.8 : kGlyph;
        paintAssistantSymbol(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), glyph,
                             Qt::white);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The ring is 104 points wide, just outside the disc of 96.
        painter.drawEllipse(centre, kDisc / 2 + 4, kDisc / 2 + 4);
    }
}

} // namespace brisvel::ui
