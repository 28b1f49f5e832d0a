/*
 * Paints and handles a checkable switch on top of QAbstractButton, which keeps the checked state
 * and the clicks. The focus events record how focus arrived, and paintEvent() draws track, knob
 * and ring from that flag, the checked and enabled states and the palette.
 */
#include "ui/foundation/toggleswitch.h"

#include "ui/foundation/colorscheme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace brisvel::ui {

namespace {
constexpr int kWidth = 46;
constexpr int kHeight = 28;
constexpr int kInset = 2;
} // namespace

ToggleSwitch::ToggleSwitch(const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent), m_onColor(0x34, 0xC7, 0x59) {
    setCheckable(true);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    return {kWidth + 4, kHeight + 4}; // room for the focus ring
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void ToggleSwitch::focusInEvent(QFocusEvent* event) {
    // Focus gained by mouse leaves the flag off, so a click shows no ring.
    m_showsFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                   event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ToggleSwitch::focusOutEvent(QFocusEvent* event) {
    m_showsFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The two-pixel offset matches the four extra pixels in sizeHint() and leaves the ring its
    // space.
    const QRectF track(2, 2, kWidth, kHeight);
    const bool dark = isDarkPalette(palette());
    QColor off = dark ? QColor(0x39, 0x39, 0x3D) : QColor(0xE3, 0xE3, 0xE8);
    QColor on = m_onColor;
    if (!isEnabled()) {
        on.setAlphaF(0.45F);
        off.setAlphaF(0.6F);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? on : off);
    painter.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);

    const double knob = kHeight - 2.0 * kInset;
    // The knob is 24 wide; its left edge is 4 when off and 48 - 2 - 24 = 22 when on.
    const double x = isChecked() ? track.right() - kInset - knob : track.left() + kInset;
    const QRectF knobRect(x, track.top() + kInset, knob, knob);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The shadow goes first, so the knob covers all but its lower edge.
    painter.drawEllipse(knobRect.translated(0, 0.8));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);

    if (hasFocus() && m_showsFocus) {
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // One pixel outside the track, the two-pixel pen just touches it and stays inside the
        // widget.
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), kHeight / 2.0 + 1, kHeight / 2.0 + 1);
    }
}

} // namespace brisvel::ui
