/*
 * Builds the whole alert in the constructor: title, message, dividing line and button, stacked in
 * one column of fixed width. The labels keep the texts, and title() and message() read them back
 * from there. The button ends the dialog through reject(), as Escape does, so both give the same
 * result.
 */
#include "ui/foundation/alertdialog.h"

#include "ui/foundation/colorscheme.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

AlertDialog::AlertDialog(const QString& title, const QString& message, const QString& buttonText,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("alertDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(320);

    auto* layout = new QVBoxLayout(this);
    // No side margins, so the line and the button reach both edges. The labels bring their own 20
    // on each side, which leaves 320 - 40 = 280 for text.
    layout->setContentsMargins(0, 20, 0, 0);
    layout->setSpacing(6);

    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("alertTitle"));
    // Set before the text, so that a title that looks like markup is shown as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.08);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setContentsMargins(20, 0, 20, 0);
    // The layout makes the dialog the label's parent, which then deletes it; the other widgets are
    // owned the same way.
    layout->addWidget(m_title);

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setText(message);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(m_message);
    layout->addSpacing(16);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    layout->addWidget(line);

    // The cancel role: it only closes the alert.
    m_button = new QPushButton(buttonText);
    m_button->setObjectName(QStringLiteral("alertButton"));
    m_button->setFlat(true);
    m_button->setDefault(true);
    m_button->setMinimumHeight(40);
    QFont buttonFont = m_button->font();
    buttonFont.setWeight(QFont::DemiBold);
    m_button->setFont(buttonFont);
    // The two colours filled in here are those of the moment the alert is built.
    m_button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; }"
                       "QPushButton:pressed { background: palette(midlight); }"
                       "QPushButton:disabled { color: %2; }")
            .arg(ColorScheme::reminderTint().name(), ColorScheme::current().disabled.name()));
    connect(m_button, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_button);
}

QString AlertDialog::title() const {
    return m_title->text();
}

QString AlertDialog::message() const {
    return m_message->text();
}

} // namespace brisvel::ui
