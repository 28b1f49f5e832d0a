/*
 * Shows one line about a running import, with a busy indicator and a cancel button. The owner
 * drives it through showReading, showWaiting and clear, and the first two share showState so that
 * state, text and visibility change together. Cancelling is only announced by a signal: the bar
 * stays as it is until the owner calls clear.
 */
#include "ui/list/importprogressbar.h"

#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace brisvel::ui {

ImportProgressBar::ImportProgressBar(QWidget* parent) : QWidget(parent) {
    const ListStyle style = ListStyle::fromApplication();
    setObjectName(QStringLiteral("importProgress"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(style.margin, 6, style.margin, 6);
    layout->setSpacing(10);
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0); // no end known: the bar only says that work goes on
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(48, 6);
    m_busy->setAccessibleName(QStringLiteral("Leyendo"));
    layout->addWidget(m_busy);
    m_label = new QLabel(this);
    m_label->setFont(style.subheadline);
    // The text contains a file name, and one with characters such as < or & must appear literally
    // instead of being read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    m_cancel = new QToolButton(this);
    m_cancel->setText(QStringLiteral("Cancelar"));
    m_cancel->setAutoRaise(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    QPalette palette = m_cancel->palette();
    palette.setColor(QPalette::ButtonText, ListStyle::reminderTint());
    m_cancel->setPalette(palette);
    m_cancel->setStyleSheet(
        QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 6px; }"
                       "QToolButton:focus { border-color: %1; }")
            .arg(style.focus.name()));
    connect(m_cancel, &QToolButton::clicked, this, &ImportProgressBar::cancelRequested);
    layout->addWidget(m_cancel);
    // Starts out of sight to match State::none; showState brings it up.
    hide();
}

void ImportProgressBar::showReading(const QString& fileName) {
    showState(State::reading, QStringLiteral("Leyendo «%1»…").arg(fileName));
}

void ImportProgressBar::showWaiting(const QString& fileName) {
    showState(State::waiting,
              QStringLiteral("«%1» está leído: su vista previa se abrirá al cerrar la ventana abierta.")
                  .arg(fileName));
}

// Emptying the label keeps message() in step with the state, so no old file name can be read back.
// No signal is sent.
void ImportProgressBar::clear() {
    m_state = State::none;
    m_label->clear();
    hide();
}

QString ImportProgressBar::message() const {
    return m_label->text();
}

void ImportProgressBar::showState(State state, const QString& text) {
    m_state = state;
    m_label->setText(text);
    // Waiting means the reading is over, so the moving indicator goes and the text takes its room
    // in the layout.
    m_busy->setVisible(state == State::reading);
    show();
}

} // namespace brisvel::ui
