#pragma once

#include "core/editing/slidetoconfirmstate.h"

#include <QColor>
#include <QWidget>

namespace brisvel::ui {

// A capsule that confirms after a full slide: the knob is dragged from the left end to the right end;
// released at 90 % or beyond it confirms, anything less springs back. It confirms at most once. With
// the keyboard, Return or Space confirms while it has the focus; assistive technology gets one "press"
// action that confirms. A disabled control (setConfirmEnabled(false)) neither moves nor confirms.
class SlideToConfirm final : public QWidget {
    Q_OBJECT

public:
    SlideToConfirm(const QString& title, const QColor& tint, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    const core::SlideToConfirmState& state() const { return m_state; }
    bool isConfirmed() const { return m_state.isConfirmed(); }
    void setConfirmEnabled(bool enabled);
    bool isConfirmEnabled() const { return m_state.isEnabled(); }

    // The knob's drag, in the control's coordinates (also used by tests and the screenshots).
    void dragTo(double translation);
    void releaseDrag();
    // Confirms without moving the knob; the accessibility action.
    void confirm();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void confirmed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void animateOffset(double from, double to);
    QRectF knobRect() const;

    QString m_title;
    QColor m_tint;
    core::SlideToConfirmState m_state;
    double m_shownOffset = 0.0; // the drawn offset, animated toward the state's
    bool m_pressedOnKnob = false;
    bool m_dragging = false;
    double m_pressX = 0.0;
};

} // namespace brisvel::ui
