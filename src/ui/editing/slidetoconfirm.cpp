/*
 * Turns mouse drags, keys and the accessibility press into the confirmed() signal, and paints the
 * capsule. The mouse handlers work out a translation and pass it through dragTo() to m_state,
 * which settles the offset; releaseDrag() then asks m_state how the drag ended and animates the
 * knob to match. Keys and assistive technology go through confirm() instead. m_shownOffset is the
 * offset on screen, used for painting and for hit tests, and can differ from the state's while an
 * animation runs.
 */
#include "ui/editing/slidetoconfirm.h"

#include "ui/foundation/roundedrect.h"
#include "ui/look/listsymbols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace brisvel::ui {

namespace {

constexpr double kMinimumDragDistance = 4.0;

// One element for assistive technology: the title as its name, a button, with "press" confirming.
class SlideAccessible final : public QAccessibleWidget {
public:
    explicit SlideAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        const auto* slide = static_cast<SlideToConfirm*>(widget());
        if (t == QAccessible::Name) {
            return slide->title();
        }
        if (t == QAccessible::Description) {
            return QStringLiteral("Desliza a la derecha hasta el final para confirmar");
        }
        return QAccessibleWidget::text(t);
    }
    // Offers no action while disabled or once confirmed. The base class's own action, setting the
    // focus, is left out too.
    QStringList actionNames() const override {
        const auto* slide = static_cast<SlideToConfirm*>(widget());
        return slide->isConfirmEnabled() && !slide->isConfirmed() ? QStringList{pressAction()}
                                                                  : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            static_cast<SlideToConfirm*>(widget())->confirm();
        }
    }
};

// The class name must match the full name with its namespaces, as the meta-object reports it; the
// casts to SlideToConfirm above rest on this test. A null result lets Qt go on to its other
// factories.
QAccessibleInterface* slideAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("brisvel::ui::SlideToConfirm") && object != nullptr &&
        object->isWidgetType()) {
        return new SlideAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

SlideToConfirm::SlideToConfirm(const QString& title, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_title(title), m_tint(tint) {
    // The static initialiser runs once per process, at the first construction, so the factory is
    // in place before a slide can be asked for its interface.
    static const bool installed = [] {
        QAccessible::installFactory(&slideAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("slideToConfirm"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("Desliza a la derecha hasta el final para confirmar"));
    setFixedHeight(static_cast<int>(m_state.height()));
}

void SlideToConfirm::setTitle(const QString& title) {
    m_title = title;
    setAccessibleName(title);
    update();
}

void SlideToConfirm::setConfirmEnabled(bool enabled) {
    m_state.setEnabled(enabled);
    setCursor(enabled ? Qt::OpenHandCursor : Qt::ArrowCursor);
    // A confirmed slide keeps its knob where it is; otherwise the drawn offset goes to 0 directly,
    // without animation.
    if (!enabled && !m_state.isConfirmed()) {
        m_state.dragChanged(0.0);
        m_shownOffset = 0.0;
    }
    update();
}

QSize SlideToConfirm::sizeHint() const {
    return {320, static_cast<int>(m_state.height())};
}

QSize SlideToConfirm::minimumSizeHint() const {
    return {static_cast<int>(m_state.height()) + 1, static_cast<int>(m_state.height())};
}

void SlideToConfirm::resizeEvent(QResizeEvent* event) {
    m_state.setWidth(width());
    // A confirmed knob takes the state's offset for the new width; otherwise it would stay at the
    // place worked out for the old one.
    if (m_state.isConfirmed()) {
        m_shownOffset = m_state.offset();
    }
    QWidget::resizeEvent(event);
}

QRectF SlideToConfirm::knobRect() const {
    const double inset = m_state.inset();
    return {inset + m_shownOffset, inset, m_state.knob(), m_state.knob()};
}

void SlideToConfirm::dragTo(double translation) {
    // The width is handed over first, so that the drag is measured against the current size even
    // when no resize event has come yet.
    m_state.setWidth(width());
    m_state.dragChanged(translation);
    m_shownOffset = m_state.offset();
    update();
}

void SlideToConfirm::releaseDrag() {
    // Read before dragEnded(), so the animation starts where the knob is drawn now. confirmed()
    // goes out as soon as the animation has started, not after its 300 ms.
    const double from = m_shownOffset;
    switch (m_state.dragEnded()) {
    case core::SlideToConfirmState::Release::confirmed:
        animateOffset(from, m_state.offset());
        emit confirmed();
        break;
    case core::SlideToConfirmState::Release::springBack:
        animateOffset(from, 0.0);
        break;
    case core::SlideToConfirmState::Release::none:
        break;
    }
    update();
}

void SlideToConfirm::confirm() {
    // The state decides whether this call confirms, so a refused one emits nothing. m_shownOffset
    // stays as it is; only the symbol on the knob changes.
    if (m_state.confirm()) {
        update();
        emit confirmed();
    }
}

void SlideToConfirm::animateOffset(double from, double to) {
    // Owned by the widget, so it cannot outlive the object its lambda writes to, and it deletes
    // itself when it stops.
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(300);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownOffset = value.toDouble();
        update();
    });
    m_shownOffset = to; // the end state holds even when no frame is ever drawn
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlideToConfirm::mousePressEvent(QMouseEvent* event) {
    // The hit test uses the drawn knob, so a press during an animation counts where the knob
    // appears. A press elsewhere on the capsule starts no drag.
    m_pressedOnKnob = event->button() == Qt::LeftButton && knobRect().contains(event->position());
    m_dragging = false;
    m_pressX = event->position().x();
    if (m_pressedOnKnob && m_state.isEnabled()) {
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void SlideToConfirm::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressedOnKnob) {
        return;
    }
    const double translation = event->position().x() - m_pressX;
    // The threshold only holds back the start of a drag. Pressed at x = 30, a move to 33 is
    // ignored and one to 34 starts it; going back to 31 still drags, with a translation of 1.
    if (!m_dragging && std::abs(translation) < kMinimumDragDistance) {
        return;
    }
    m_dragging = true;
    dragTo(translation);
}

void SlideToConfirm::mouseReleaseEvent(QMouseEvent* event) {
    // A click that never became a drag skips releaseDrag(), so it neither confirms nor animates.
    if (m_pressedOnKnob && m_dragging) {
        releaseDrag();
    }
    m_pressedOnKnob = false;
    m_dragging = false;
    setCursor(m_state.isEnabled() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    event->accept();
}

void SlideToConfirm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        confirm();
        // Accepted even when nothing was confirmed, so the key does not travel on to the parent,
        // such as a dialog with a default button.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SlideToConfirm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = m_state.isEnabled();
    const double h = m_state.height();
    const double radius = h / 2;
    // Dims every tint below: the track's 0.15, for example, becomes 0.0675 when disabled.
    const double alpha = enabled ? 1.0 : 0.45;
    QColor track = m_tint;
    track.setAlphaF(static_cast<float>(0.15 * alpha));
    fillRoundedRect(painter, QRectF(0, 0, width(), h), radius, track);

    QColor fill = m_tint;
    fill.setAlphaF(static_cast<float>(0.35 * alpha));
    // At offset 0 the fill is a circle as wide as the capsule is high; it grows with the knob and
    // stops at the right edge.
    fillRoundedRect(painter, QRectF(0, 0, std::min<double>(width(), m_shownOffset + h), h), radius, fill);

    const double travel = m_state.travel();
    const double progress = std::clamp(m_shownOffset / travel, 0.0, 1.0);
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    QColor text = m_tint;
    // The title fades as the knob advances: halfway along it has half its opacity, at the end
    // none.
    text.setAlphaF(static_cast<float>((1.0 - progress) * alpha));
    painter.setPen(text);
    const QRectF textArea(m_state.knob(), 0, std::max(0.0, width() - m_state.knob()), h);
    // The painter already has the semi-bold font here, so the title is cut by the widths it is
    // really drawn with.
    painter.drawText(
        textArea, Qt::AlignCenter,
        painter.fontMetrics().elidedText(m_title, Qt::ElideRight, static_cast<int>(textArea.width())));

    QColor knob = m_tint;
    knob.setAlphaF(static_cast<float>(alpha));
    const QRectF knobArea = knobRect();
    fillRoundedRect(painter, knobArea, knobArea.width() / 2, knob); // a circle
    const double symbol = m_state.knob() * 0.38;
    paintListSymbol(
        painter,
        QRectF(knobArea.center().x() - symbol / 2, knobArea.center().y() - symbol / 2, symbol, symbol),
        m_state.isConfirmed() ? QStringLiteral("checkmark") : QStringLiteral("chevron.right.2"), Qt::white);

    if (hasFocus()) {
        QPen focus(palette().color(QPalette::Highlight), 2);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so the 1 pixel inset keeps the whole ring
        // inside the widget; the radius shrinks by the same 1 to stay parallel to the capsule.
        painter.drawRoundedRect(QRectF(1, 1, width() - 2, h - 2), radius - 1, radius - 1);
    }
}

} // namespace brisvel::ui
