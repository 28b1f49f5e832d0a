/*
 * Builds and paints the card of a ringing alarm. The constructor lays out, from top to bottom, a
 * bell with the ring time, the title, the stop button and an optional second button, reading all
 * of it from the configuration the card keeps. A click is only passed on as a signal, so whoever
 * holds the card decides what answering does. `paintEvent` draws the tinted background under these
 * widgets, and the button fills are translucent so that the tint shows through.
 */
#include "ui/alarms/alarmcard.h"

#include "core/foundation/dateformat.h"
#include "core/foundation/hostenvironment.h"
#include "ui/alarms/alarmsymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

const platform::AlarmButton AlarmCard::kOwnStopButton{
    QStringLiteral("Detener"), QStringLiteral("stop.circle"), {1.0, 1.0, 1.0}};

namespace {

constexpr int kRadius = 20;

// Clamps each component to the range 0 to 1 first, so 1.2 counts as 1.0 and gives 255.
QColor toColor(const platform::RgbColor& c) {
    return QColor::fromRgbF(static_cast<float>(qBound(0.0, c.red, 1.0)),
                            static_cast<float>(qBound(0.0, c.green, 1.0)),
                            static_cast<float>(qBound(0.0, c.blue, 1.0)));
}

// `arg` without the L flag formats numbers in the C locale, so the alpha has a decimal point even
// where the user's locale writes a comma: white at 0.26 gives "rgba(255, 255, 255, 0.26)".
QString rgba(const QColor& color, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha, 0, 'f', 2);
}

} // namespace

// The parameter is moved into the member first, so the body must read `m_configuration`. The
// labels and buttons are created without a parent; adding them to the card's layout makes them its
// children, deleted with it.
AlarmCard::AlarmCard(core::Uuid id, platform::AlarmConfiguration configuration, QWidget* parent)
    : QFrame(parent), m_id(id), m_configuration(std::move(configuration)) {
    setObjectName(QStringLiteral("alarmCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 20);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* bell = new QLabel;
    bell->setPixmap(alarmSymbol(QStringLiteral("bell"), QColor(255, 255, 255, 220)).pixmap(QSize(18, 18)));
    header->addWidget(bell);
    m_time = new QLabel(QString::fromStdString(
        core::formatShortTime(m_configuration.fireDate, core::hostLocaleId(), core::hostTimeZoneId())));
    m_time->setObjectName(QStringLiteral("alarmTime"));
    QFont timeFont = m_time->font();
    timeFont.setPointSizeF(timeFont.pointSizeF() * 1.05);
    timeFont.setWeight(QFont::DemiBold);
    m_time->setFont(timeFont);
    m_time->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.85);"));
    header->addWidget(m_time);
    header->addStretch();
    layout->addLayout(header);
    layout->addSpacing(10);

    // Plain text: a title is the user's words, never markup.
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("alarmTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(m_configuration.title);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    // Scaled from the label's own font, so the title follows the base text size: 10 points become
    // 19.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.9);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(m_title);
    layout->addSpacing(20);

    m_stopButton = makeButton(m_configuration.stopButton.value_or(kOwnStopButton), true);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    connect(m_stopButton, &QPushButton::clicked, this, &AlarmCard::stopPressed);
    layout->addWidget(m_stopButton);
    if (m_configuration.secondaryButton) {
        layout->addSpacing(10);
        m_secondaryButton = makeButton(*m_configuration.secondaryButton, false);
        m_secondaryButton->setObjectName(QStringLiteral("secondaryButton"));
        connect(m_secondaryButton, &QPushButton::clicked, this, &AlarmCard::secondaryPressed);
        layout->addWidget(m_secondaryButton);
    }
}

QColor AlarmCard::tint() const {
    return toColor(m_configuration.tint);
}

QPushButton* AlarmCard::makeButton(const platform::AlarmButton& button, bool primary) {
    auto* push = new QPushButton(button.text);
    const QColor text = toColor(button.textColor);
    push->setIcon(alarmSymbol(button.systemImageName, text));
    push->setIconSize(QSize(20, 20));
    push->setCursor(Qt::PointingHandCursor);
    // The style's 24px corner radius is half of this height, which gives the button fully round
    // ends; change the two together.
    push->setMinimumHeight(48);
    QFont font = push->font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    font.setWeight(QFont::DemiBold);
    push->setFont(font);
    const QColor fill = primary ? QColor(255, 255, 255) : QColor(0, 0, 0);
    // The other states derive from this resting opacity: the primary button goes from 0.26 to 0.36
    // on hover, 0.44 when pressed and 0.13 when disabled; the other from 0.20 to 0.30, 0.38 and
    // 0.10.
    const double rest = primary ? 0.26 : 0.20;
    push->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 24px;"
                       " padding: 0 18px; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:pressed { background: %4; }"
                       "QPushButton:focus { border: 2px solid rgba(255, 255, 255, 0.55); }"
                       "QPushButton:disabled { color: rgba(255, 255, 255, 0.38); background: %5; }")
            .arg(text.name(), rgba(fill, rest), rgba(fill, rest + 0.10), rgba(fill, rest + 0.18),
                 rgba(fill, rest / 2)));
    return push;
}

// The tint as a soft vertical gradient on a rounded card.
void AlarmCard::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = tint();
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, base.lighter(112));
    gradient.setColorAt(1.0, base.darker(118));
    QPainterPath shape;
    // Inset by half a pixel, so the one-pixel outline, centred on the path, stays inside the
    // widget instead of being cut off at its edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    // The painter has no brush set, so this adds only the faint outline and leaves the gradient as
    // it is.
    painter.drawPath(shape);
}

} // namespace brisvel::ui
