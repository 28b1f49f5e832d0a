/*
 * Shows one message with an undo and a close button in a rounded capsule, and signals when it
 * should go. setChange stores the change, starts its countdown and arms a single-shot Qt timer;
 * when that fires, checkTimer either asks for dismissal or arms it again. The buttons and the
 * timer only emit signals and leave the stored change alone until the next setChange. Measuring
 * and painting wrap the message with the same helper and font, so their widths have to stay in
 * step.
 */
#include "ui/list/undotoast.h"

#include "platform/foundation/continuousclock.h"
#include "ui/foundation/accessibilitynotice.h"
#include "ui/foundation/drawnicon.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>
#include <cmath>

namespace brisvel::ui {

namespace {

constexpr int kOuterSide = 16; // the platform's default spacing at the sides
constexpr int kOuterBottom = 8;
constexpr int kPadX = 16;
constexpr int kPadY = 12;
constexpr int kSpacing = 12;

// For assistive technology the banner is a notification named by its message.
QAccessibleInterface* undoToastAccessibleFactory(const QString& className, QObject* object) {
    // Qt passes the meta-object's name, namespace included, so a rename or move of the class has
    // to be repeated in this string.
    if (className == QLatin1String("brisvel::ui::UndoToast") && object != nullptr && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    // Null tells Qt that this factory does not know the object, and it goes on to ask the others.
    return nullptr;
}

// Used for measuring and for painting alike; with two different fonts the lines drawn would not
// match the height reserved.
QFont messageFont() {
    return ListStyle::fromApplication().subheadline;
}

// The message laid out in at most two lines of `width`, the second elided when more would be needed.
QStringList twoLines(const QString& text, const QFont& font, double width) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // A line has no text range until it has a width, so this comes before textStart and
        // textLength are read.
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // On the second line, any text left over means eliding from that line's start to the end
        // of the message. With breaks at characters 40 and 80 in a text of 90, 80 is less than 90,
        // so everything from 40 on is elided to one width.
        if (lines.size() == 1 && line.textStart() + line.textLength() < text.size()) {
            const QFontMetricsF metrics(font);
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
        } else {
            // Drops the space left at the wrap point.
            lines.append(part.trimmed());
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

UndoToast::UndoToast(const platform::ContinuousClock& clock, QWidget* parent)
    : QWidget(parent), m_undo(new QToolButton(this)), m_close(new QToolButton(this)), m_clock(clock) {
    // A function-local static, so the factory is installed once per process, by the first toast
    // built.
    static const bool factory = [] {
        QAccessible::installFactory(&undoToastAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factory);
    const ListStyle style = ListStyle::fromApplication();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    QFont undoFont = style.subheadline;
    undoFont.setWeight(QFont::DemiBold);
    m_undo->setFont(undoFont);
    m_undo->setText(QStringLiteral("Deshacer"));
    m_undo->setIcon(listSymbolIcon(QStringLiteral("arrow.uturn.backward"), ListStyle::reminderTint()));
    const int undoSide = symbolSide(undoFont, 0.9, 15);
    m_undo->setIconSize(QSize(undoSide, undoSide));
    m_undo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_undo->setAutoRaise(true);
    m_undo->setCursor(Qt::PointingHandCursor);
    // Has to follow setText, which replaces a button's shortcut with the mnemonic of its text. The
    // shortcut clicks the button, so Ctrl+Z also arrives as undoRequested.
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undo->setAccessibleName(QStringLiteral("Deshacer"));
    // Read after the message when the banner is announced: how to undo without finding the button.
    setAccessibleDescription(QStringLiteral("Deshacer (Ctrl+Z)"));
    QPalette palette = m_undo->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, ListStyle::reminderTint());
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, ListStyle::reminderTint());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, style.disabled);
    m_undo->setPalette(palette);
    connect(m_undo, &QToolButton::clicked, this, &UndoToast::undoRequested);

    m_close->setIcon(listSymbolIcon(QStringLiteral("xmark"), style.secondary));
    const int closeSide = symbolSide(undoFont, 0.75, 12);
    m_close->setIconSize(QSize(closeSide, closeSide));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAccessibleName(QStringLiteral("Cerrar"));
    m_close->setToolTip(QStringLiteral("Cerrar"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        // With no change set there is no id to send, and the click does nothing.
        if (m_id) {
            emit dismissRequested(*m_id);
        }
    });

    // The keyboard's focus shows as a ring in the tint.
    const QString focusRing =
        QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 6px; }"
                       "QToolButton:focus { border-color: %1; }")
            .arg(style.focus.name());
    // The border is there at rest too, only transparent, so gaining focus changes a colour and
    // does not shift the content.
    m_undo->setStyleSheet(focusRing);
    m_close->setStyleSheet(focusRing);

    m_wake.setSingleShot(true);
    // A coarse timer may be off by 5 %, which is half a second in ten.
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &UndoToast::checkTimer);
}

void UndoToast::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_id) {
        announce();
    }
}

// The message and its undo button, read as they appear.
void UndoToast::announce() {
    QAccessibleEvent alert(this, QAccessible::Alert);
    notifyAccessibility(alert);
}

double UndoToast::now() const {
    return m_clock.seconds();
}

void UndoToast::setChange(std::optional<core::Uuid> id, const QString& message) {
    // Compared before the members are overwritten. A hidden banner is not announced here, since
    // showEvent does it when the banner appears.
    const bool changed = id != m_id || message != m_message;
    m_id = id;
    m_message = message;
    setAccessibleName(message);
    if (changed && m_id && isVisible()) {
        announce();
    }
    m_timer.show(id, now());
    armTimer();
    updateGeometry();
    // A new message may leave the size as it was, and then no resizeEvent comes to place the
    // buttons.
    placeButtons();
    update();
}

void UndoToast::armTimer() {
    const auto deadline = m_timer.deadline();
    if (!deadline) {
        m_wake.stop();
        return;
    }
    // A deadline already past gives 0, so the timer fires on the next pass of the event loop.
    // Rounding up avoids waking just short of the deadline: 9.9994 s becomes 10000 ms, not 9999.
    const double wait = std::max(0.0, *deadline - now());
    m_wake.start(static_cast<int>(std::ceil(wait * 1000.0)));
}

void UndoToast::checkTimer() {
    // The signal carries the id that the timer expired, not m_id. An early look finds nothing
    // expired and waits for the remainder.
    if (const auto expired = m_timer.expire(now())) {
        emit dismissRequested(*expired);
        return;
    }
    armTimer();
}

int UndoToast::messageWidth(int width) const {
    // At a width of 400 this leaves 400 - 32 - 32 - 24 = 312, less the two buttons; the result can
    // be negative, so the caller sets a floor.
    return width - 2 * kOuterSide - 2 * kPadX - m_undo->sizeHint().width() - m_close->sizeHint().width() -
           2 * kSpacing;
}

int UndoToast::heightForWidth(int width) const {
    const QFont font = messageFont();
    const QStringList lines = twoLines(m_message, font, std::max(40, messageWidth(width)));
    const double text =
        QFontMetricsF(font).lineSpacing() * static_cast<double>(std::max<qsizetype>(1, lines.size()));
    const double content = std::max<double>(text, m_undo->sizeHint().height());
    // Has to mirror capsule(), which takes the outer 8 + 4 off again: content of 36 gives a widget
    // of 72 and a capsule of 60, which is the content plus 12 above and below.
    return static_cast<int>(std::ceil(content)) + 2 * kPadY + kOuterBottom + 4;
}

QSize UndoToast::sizeHint() const {
    return {400, heightForWidth(400)};
}

void UndoToast::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

// The buttons at the trailing end of the capsule, vertically centred.
void UndoToast::placeButtons() {
    const QRectF r = capsule();
    const QSize close = m_close->sizeHint();
    const QSize undo = m_undo->sizeHint();
    const int cy = static_cast<int>(r.center().y());
    m_close->setGeometry(static_cast<int>(r.right()) - kPadX - close.width() + 4, cy - close.height() / 2,
                         close.width(), close.height());
    // Placed from the close button's x, so the close button's geometry has to be set first.
    m_undo->setGeometry(m_close->x() - kSpacing + 4 - undo.width(), cy - undo.height() / 2, undo.width(),
                        undo.height());
}

QRectF UndoToast::capsule() const {
    // Starts 2 down and leaves 10 below, which holds the shadow: its widest ring reaches 2 above
    // the capsule and 6 below.
    return QRectF(kOuterSide, 2, width() - 2 * kOuterSide, height() - kOuterBottom - 4);
}

void UndoToast::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ListStyle style = ListStyle::fromApplication();
    const QRectF r = capsule();
    // A capsule up to 52 high gets fully round ends; a taller one keeps corners of 26.
    const double radius = std::min(r.height() / 2, 26.0);
    // Shadow: black at 15 % with a radius of 8, two points down.
    for (int i = 8; i > 0; --i) {
        painter.setPen(Qt::NoPen);
        // The rings overlap and add up towards the capsule. Their alphas run from 1 for the
        // outermost to 8 for the innermost, 36 in all, close to the 38 that is 15 % of 255.
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(38.0 / 8.0 * (9 - i) / 4.5)));
        painter.drawRoundedRect(r.adjusted(-i / 2.0, -i / 2.0 + 2, i / 2.0, i / 2.0 + 2), radius + i / 2.0,
                                radius + i / 2.0);
    }
    QColor material = style.card;
    material.setAlphaF(0.97F);
    painter.setBrush(material);
    painter.setPen(QPen(style.separator, 0.6));
    painter.drawRoundedRect(r, radius, radius);

    const QFont font = messageFont();
    // The two 4 pixel shifts in placeButtons make this 8 wider than messageWidth, so text that
    // fitted when measured also fits when painted.
    const double width = m_undo->x() - kSpacing - (r.left() + kPadX);
    const QStringList lines = twoLines(m_message, font, std::max(40.0, width));
    const double lineSpacing = QFontMetricsF(font).lineSpacing();
    // Centres the block of lines: two lines of 18 around a centre of 35 start at 17 and 35.
    double y = r.center().y() - lineSpacing * static_cast<double>(lines.size()) / 2;
    painter.setFont(font);
    painter.setPen(style.primary);
    for (const QString& line : lines) {
        painter.drawText(QRectF(r.left() + kPadX, y, width, lineSpacing), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += lineSpacing;
    }
}

} // namespace brisvel::ui
