/*
 * Draws the floating capsule bars at the bottom of a list and turns input on them into signals.
 * CapsuleBar fixes the height and paints the shadow and glass; AddReminderBar and SearchBar derive
 * from it and lay their controls over that painting. The add bar fills itself with four equal
 * buttons that animate their own press, and two of its signals can also come from shortcuts. The
 * search bar forwards the text of its field and a close request, and leaves acting on them to
 * whoever is connected.
 */
#include "ui/list/bottombars.h"

#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>
#include <QVariantAnimation>

namespace brisvel::ui {

namespace {

// The capsule's height, its distance from the left and right edges, and the gap below it.
// CapsuleBar adds 6 pixels above, so a bar is 62 + 4 + 6 = 72 pixels high.
constexpr int kBarHeight = 62;
constexpr int kSideInset = 22;
constexpr int kBottomInset = 4;

// A quarter of the add bar: the symbol in the middle of all the room it gets, and a capsule in the text
// colour at 12 % opacity while it is pressed, fading in and out over 0.15 s.
class BarButton final : public QAbstractButton {
public:
    BarButton(const QString& symbol, const QString& accessibleName, QWidget* parent)
        : QAbstractButton(parent), m_symbol(symbol) {
        setAccessibleName(accessibleName);
        setToolTip(accessibleName);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Tab focus alone means that a click does not take the focus, so the ring drawn in
        // paintEvent does not appear after a mouse press.
        setFocusPolicy(Qt::TabFocus);
        m_fade.setDuration(150);
        m_fade.setEasingCurve(QEasingCurve::OutQuad);
        // The animation drives m_pressAmount from 0 to 1 and back, and each step asks for a
        // repaint; paintEvent only reads the value.
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_pressAmount = value.toDouble();
            update();
        });
        connect(this, &QAbstractButton::pressed, this, [this] { fadeTo(1.0); });
        connect(this, &QAbstractButton::released, this, [this] { fadeTo(0.0); });
    }

    QSize sizeHint() const override { return {64, 52}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor text = ListStyle::fromApplication().primary;
        if (m_pressAmount > 0.0) {
            QColor fill = text;
            // The opacity scales with the press: halfway through, at 0.5, the fill has 0.12 * 0.5
            // = 0.06.
            fill.setAlphaF(static_cast<float>(0.12 * m_pressAmount));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            // Half the height as radius makes the ends full half circles at any size. At the size
            // hint of 64 by 52, the inset of 1 leaves 62 by 50 and a radius of 25.
            const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
            painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        if (hasFocus()) {
            QColor ring = ListStyle::reminderTint();
            ring.setAlphaF(0.6F);
            painter.setPen(QPen(ring, 1.5));
            painter.setBrush(Qt::NoBrush);
            const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
            painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        const double side = 24.0;
        // The square is centred by its middle, so the symbol keeps its 24 pixels however wide the
        // layout makes the button; at 64 by 52 it starts at (20, 14).
        paintListSymbol(painter, QRectF(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side),
                        m_symbol, text);
    }

private:
    void fadeTo(double target) {
        // start() does nothing on a running animation, so it is stopped first. Starting from the
        // present amount avoids a jump when the button is released early: a release at 0.4 fades
        // from 0.4 to 0, still over the full duration.
        m_fade.stop();
        m_fade.setStartValue(m_pressAmount);
        m_fade.setEndValue(target);
        m_fade.start();
    }

    QString m_symbol;
    double m_pressAmount = 0.0;
    QVariantAnimation m_fade;
};

} // namespace

CapsuleBar::CapsuleBar(QWidget* parent) : QWidget(parent) {
    setContentsMargins(kSideInset, 0, kSideInset, kBottomInset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kBarHeight + kBottomInset + 6);
}

QSize CapsuleBar::sizeHint() const {
    return {360, kBarHeight + kBottomInset + 6};
}

QRectF CapsuleBar::capsule() const {
    const QMargins m = contentsMargins();
    // Measured up from the bottom margin, so the spare height ends up above the capsule: 72 - 4 -
    // 62 puts its top at 6. At the hinted width of 360 it is 360 - 22 - 22 = 316 wide.
    return QRectF(m.left(), height() - m.bottom() - kBarHeight, width() - m.left() - m.right(), kBarHeight);
}

void CapsuleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read on every paint instead of being stored, so a repaint picks up the application's colours
    // of that moment.
    const ListStyle style = ListStyle::fromApplication();
    const QRectF r = capsule();
    const double radius = r.height() / 2;
    // A soft shadow, then the glass: a light translucent fill with a fine edge.
    for (int i = 0; i < 6; ++i) {
        // Six overlapping layers, each one pixel larger on every side and fainter, with alpha from
        // 8 down to 3, add up to an edge that softens outwards. All are shifted down by 2, so the
        // largest starts at y = 6 - 5 + 2 = 3. The radius grows with i because the height grows by
        // 2 * i, which keeps the ends round.
        QColor shadow(0, 0, 0, 8 - i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        const QRectF s = r.adjusted(-i, -i + 2, i, i + 2);
        painter.drawRoundedRect(s, radius + i, radius + i);
    }
    QColor glass = style.card;
    glass.setAlphaF(0.94F);
    painter.setBrush(glass);
    QColor edge = style.separator;
    edge.setAlphaF(0.9F);
    // The loop leaves the painter without a pen, so the edge needs its own before the capsule is
    // drawn.
    painter.setPen(QPen(edge, 0.8));
    painter.drawRoundedRect(r, radius, radius);
}

AddReminderBar::AddReminderBar(QWidget* parent) : CapsuleBar(parent) {
    auto* layout = new QHBoxLayout(this);
    // The capsule's own padding of 5 on every edge, inside the outer insets.
    layout->setContentsMargins(kSideInset + 5, 6 + 5, kSideInset + 5, kBottomInset + 5);
    layout->setSpacing(0);
    const struct {
        const char* symbol;
        const char* name;
    } buttons[] = {{"magnifyingglass", "Buscar"},
                   {"camera", "Nuevo recordatorio con una foto"},
                   {"mic", "Nuevo recordatorio con la voz"},
                   {"square.and.pencil", "Nuevo recordatorio a mano"}};
    for (const auto& spec : buttons) {
        auto* button = new BarButton(QString::fromLatin1(spec.symbol), QString::fromUtf8(spec.name), this);
        // Equal stretch with no spacing divides the room evenly among the buttons. The order of
        // the table becomes the order in m_buttons, which the connections below and button() rely
        // on by index; reordering one requires reordering the other.
        layout->addWidget(button, 1);
        m_buttons.append(button);
    }
    connect(m_buttons[0], &QAbstractButton::clicked, this, &AddReminderBar::searchRequested);
    connect(m_buttons[1], &QAbstractButton::clicked, this, &AddReminderBar::photoRequested);
    connect(m_buttons[2], &QAbstractButton::clicked, this, &AddReminderBar::voiceRequested);
    connect(m_buttons[3], &QAbstractButton::clicked, this, &AddReminderBar::manualRequested);
    // Shortcuts of a hidden bar do not fire, so they belong to the add bar only while it shows.
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Connected straight to the signal and not to the button's click, so a shortcut asks for the
    // same action without the press animation.
    connect(search, &QShortcut::activated, this, &AddReminderBar::searchRequested);
    auto* manual = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(manual, &QShortcut::activated, this, &AddReminderBar::manualRequested);
}

QAbstractButton* AddReminderBar::button(int position) const {
    // value() gives a null pointer for a position outside the list, where operator[] would require
    // a valid index.
    return m_buttons.value(position);
}

SearchBar::SearchBar(QWidget* parent)
    : CapsuleBar(parent), m_field(new QLineEdit(this)), m_close(new QToolButton(this)) {
    const ListStyle style = ListStyle::fromApplication();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSideInset + 20, 6, kSideInset + 20, kBottomInset);
    layout->setSpacing(10);

    auto* glass = new QLabel(this);
    glass->setPixmap(listSymbolIcon(QStringLiteral("magnifyingglass"), style.secondary).pixmap(20, 20));
    layout->addWidget(glass);

    QFont font = m_field->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_field->setFont(font);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("Buscar"));
    m_field->setAccessibleName(QStringLiteral("Buscar"));
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The field paints no frame and no background of its own, so the capsule painted by the base
    // class shows through behind the text.
    m_field->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(palette);
    layout->addWidget(m_field, 1);
    // QLineEdit sends this signal for changes made by code as well as for typing, so a call to
    // setText() with a new text is reported too.
    connect(m_field, &QLineEdit::textChanged, this, &SearchBar::textChanged);

    m_close->setIcon(listSymbolIcon(QStringLiteral("xmark.circle.fill"), style.secondary));
    m_close->setIconSize(QSize(22, 22));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAccessibleName(QStringLiteral("Cerrar búsqueda"));
    m_close->setToolTip(QStringLiteral("Cerrar búsqueda"));
    // Escape acts as a click on this button, so key and mouse both arrive at closeRequested
    // through the one connection below.
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    // The border is present but transparent without focus, so gaining focus changes its colour and
    // does not move the icon. The radius follows from the sizes: a 22 pixel icon with 2 pixels of
    // border on each side is 26 across, and half of that is 13.
    m_close->setStyleSheet(
        QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 13px; }"
                       "QToolButton:focus { border-color: %1; }")
            .arg(style.focus.name()));
    layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &SearchBar::closeRequested);
}

QAbstractButton* SearchBar::closeButton() const {
    return m_close;
}

void SearchBar::setText(const QString& text) {
    // Setting an equal text again would move the cursor to the end and clear the selection and the
    // undo history. Skipping it lets a listener of textChanged write the same text back without
    // disturbing someone who is typing.
    if (m_field->text() != text) {
        m_field->setText(text);
    }
}

void SearchBar::showEvent(QShowEvent* event) {
    CapsuleBar::showEvent(event);
    // Takes the focus each time the bar is shown, not just once at construction, so that typing
    // can start at once.
    m_field->setFocus(Qt::OtherFocusReason);
}

} // namespace brisvel::ui
