/*
 * Draws one widget in its round, card or one-line form and turns a click, a key or a screen
 * reader's press into one request to open its link. drawnFamily() picks the form, and the
 * constructor, size, layout and painting branch on it, so their cases must agree. Mouse events
 * pass through m_drag, whose release() tells a click from a drag; the ways to open the link then
 * meet in activate(). The views share s_keyboardUsed, which holds back the focus ring until a key
 * press has reached one of them.
 */
#include "widgets/widgetview.h"

#include "widgets/widgetsymbols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brisvel::widgets {

namespace {

const QColor kForeground = Qt::white;
const QColor kSecondaryForeground = QColor(255, 255, 255, 200);
// The translucent disc behind the round form.
const QColor kRoundBackground = QColor(255, 255, 255, 40);
const QColor kFocusRing = QColor(255, 196, 170);

// The parent owns the label. Mouse events pass through it, so a press on the text reaches the
// WidgetView and can become a click or a drag like a press beside it.
QLabel* makeLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A widget is a link: its one action opens it.
class WidgetViewAccessible final : public QAccessibleWidget {
public:
    explicit WidgetViewAccessible(WidgetView* view) : QAccessibleWidget(view, QAccessible::Link) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            static_cast<WidgetView*>(widget())->activate();
        }
    }
};

// Qt asks with an object's class name and then with those of its base classes, so subclasses of
// WidgetView get this interface too. The null return leaves other classes to other factories.
QAccessibleInterface* widgetViewAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(WidgetView::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new WidgetViewAccessible(static_cast<WidgetView*>(object));
    }
    return nullptr;
}

} // namespace

// Never set back to false: once a key has been pressed, the ring also shows for focus gained by
// other means.
bool WidgetView::s_keyboardUsed = false;

void installWidgetViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&widgetViewAccessible);
        return true;
    }();
    (void)installed;
}

WidgetView::WidgetView(WidgetFamily family, QUrl url, Content content, QWidget* parent)
    : QWidget(parent), m_family(family), m_url(std::move(url)), m_content(std::move(content)) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the widgets; a click does not leave a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    switch (drawnFamily()) {
    case WidgetFamily::rectangular:
        m_title = makeLine(QStringLiteral("Brisvel"), headlineFont(), kForeground, this);
        m_subtitle = makeLine(m_content.secondLine, captionFont(), kSecondaryForeground, this);
        break;
    case WidgetFamily::circular:
        setAccessibleName(m_content.accessibilityLabel);
        break;
    case WidgetFamily::inlineText:
        setAccessibleName(m_content.inlineTitle);
        break;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Family and content do not change after construction, so the answer holds for the view's life.
// sizeHint() relies on this when it uses the card's labels without a null check.
WidgetFamily WidgetView::drawnFamily() const {
    if (m_family == WidgetFamily::inlineText && m_content.inlineTitle.isEmpty()) {
        return WidgetFamily::circular;
    }
    return m_family;
}

QFont WidgetView::headlineFont() const {
    QFont font = this->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont WidgetView::captionFont() const {
    QFont font = this->font();
    font.setPixelSize(12);
    return font;
}

QFont WidgetView::inlineFont() const {
    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    return font;
}

QSize WidgetView::sizeHint() const {
    const QSize margins(2 * kFocusMargin, 2 * kFocusMargin);
    switch (drawnFamily()) {
    case WidgetFamily::circular:
        return QSize(kRoundSide, kRoundSide) + margins;
    case WidgetFamily::rectangular: {
        // The longer line sets the width: a line of 150 gives 44 + 8 + 150 + 2 = 204, plus 8 of
        // margins, 212. Below a line width of 118 the minimum of 172 takes over.
        const int lines = std::max(m_title->sizeHint().width(), m_subtitle->sizeHint().width());
        return QSize(std::max(kCardMinimumWidth, kLogoSide + kLogoSpacing + lines + 2), kCardHeight) +
               margins;
    }
    case WidgetFamily::inlineText: {
        const QFontMetrics metrics(inlineFont());
        return QSize(kInlineHeight + metrics.horizontalAdvance(m_content.inlineTitle) + 2, kInlineHeight) +
               margins;
    }
    }
    return {};
}

QRectF WidgetView::contentRect() const {
    return QRectF(rect()).adjusted(kFocusMargin, kFocusMargin, -kFocusMargin, -kFocusMargin);
}

QRectF WidgetView::logoRect() const {
    const QRectF content = contentRect();
    switch (drawnFamily()) {
    case WidgetFamily::circular: {
        // A view of 84 by 84 leaves 76 for the disc and, less the padding of 10 on each side, 56
        // for the logo.
        const double side = std::min(content.width(), content.height());
        return QRectF(content.center().x() - side / 2, content.center().y() - side / 2, side, side)
            .adjusted(kRoundPadding, kRoundPadding, -kRoundPadding, -kRoundPadding);
    }
    case WidgetFamily::rectangular:
        return QRectF(content.left(), content.center().y() - kLogoSide / 2.0, kLogoSide, kLogoSide);
    case WidgetFamily::inlineText:
        break;
    }
    return {};
}

void WidgetView::placeLines() {
    if (m_title == nullptr) {
        return;
    }
    const int x = kFocusMargin + kLogoSide + kLogoSpacing;
    const int lineWidth = std::max(0, width() - kFocusMargin - x);
    const QSize title = m_title->sizeHint();
    const QSize subtitle = m_subtitle->sizeHint();
    // Centres both lines and the gap of 2 as one block: heights of 21 and 15 in a view 84 high
    // start at (84 - 38) / 2 = 23.
    const int top = (height() - (title.height() + 2 + subtitle.height())) / 2;
    m_title->setGeometry(x, top, lineWidth, title.height());
    m_subtitle->setGeometry(x, top + title.height() + 2, lineWidth, subtitle.height());
}

void WidgetView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLines();
}

void WidgetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (drawnFamily()) {
    case WidgetFamily::circular: {
        const QRectF content = contentRect();
        const double side = std::min(content.width(), content.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(kRoundBackground);
        painter.drawEllipse(
            QRectF(content.center().x() - side / 2, content.center().y() - side / 2, side, side));
        m_content.logo(painter, logoRect());
        break;
    }
    case WidgetFamily::rectangular:
        m_content.logo(painter, logoRect());
        break;
    case WidgetFamily::inlineText: {
        const QRectF content = contentRect();
        const double symbol = content.height() * 0.72;
        paintMicFill(painter, QRectF(content.left(), content.center().y() - symbol / 2, symbol, symbol),
                     kForeground);
        painter.setFont(inlineFont());
        painter.setPen(kForeground);
        painter.drawText(content.adjusted(content.height(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_content.inlineTitle);
        break;
    }
    }
    if (hasFocus() && s_keyboardUsed) {
        painter.setPen(QPen(kFocusRing, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the stroke in the
        // outer 2 pixels, clear of the form, which starts at 4.
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (drawnFamily() == WidgetFamily::circular) {
            painter.drawEllipse(ring);
        } else {
            painter.drawRoundedRect(ring, 8, 8);
        }
    }
}

void WidgetView::activate() {
    emit openRequested(m_url);
}

void WidgetView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Global positions are used because the window moves under the mouse during a drag, which
    // would shift local ones.
    m_drag.press(window(), event->globalPosition().toPoint());
}

void WidgetView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        m_drag.move(window(), event->globalPosition().toPoint());
    }
}

void WidgetView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // release() comes first because it also resets the drag: tested after the position, it would
    // be skipped when the button is let go outside the view.
    if (m_drag.release() && rect().contains(event->position().toPoint())) {
        activate();
    }
}

bool WidgetView::event(QEvent* event) {
    // Tab moves the focus before a key press reaches keyPressEvent.
    if (event->type() == QEvent::KeyPress && !s_keyboardUsed) {
        // Set before QWidget::event() handles Tab, so the view that receives the focus already
        // paints its ring. The update() is for this view, which may hold the focus without showing
        // a ring yet.
        s_keyboardUsed = true;
        update();
    }
    return QWidget::event(event);
}

void WidgetView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void WidgetView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void WidgetView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

} // namespace brisvel::widgets
