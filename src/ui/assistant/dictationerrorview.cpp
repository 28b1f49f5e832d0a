/*
 * Shows a dictation error and offers at most one remedy, picked from the session's current flags.
 * setError() and the session's two change signals lead to refresh(), which decides the buttons'
 * visibility. A retry runs as a coroutine on the session, and a transcript goes to the callback if
 * the view still exists. The session and the settings link are held by reference, so both must
 * outlive the view.
 */
#include "ui/assistant/dictationerrorview.h"

#include "ui/assistant/assistantsymbols.h"
#include "ui/foundation/colorscheme.h"
#include "ui/foundation/systemsettingslink.h"
#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

DictationErrorView::DictationErrorView(services::DictationSession& session, const QString& error,
                                       std::function<void(const QString&)> onText,
                                       SystemSettingsLink& soundSettings, QWidget* parent)
    : QWidget(parent), m_session(session), m_onText(std::move(onText)), m_soundSettings(soundSettings),
      m_message(new QLabel(this)), m_settings(new QPushButton(QStringLiteral("Abrir Configuración"), this)),
      m_retry(new QPushButton(QStringLiteral("Reintentar con la misma grabación"), this)) {
    const ListStyle style = ListStyle::fromApplication();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        assistantSymbolIcon(QStringLiteral("exclamationmark.triangle.fill"), style.red).pixmap(14, 14));
    icon->setAlignment(Qt::AlignTop);
    line->addWidget(icon);
    m_message->setObjectName(QStringLiteral("dictationError"));
    // Plain text keeps a message that contains markup characters from being rendered as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(style.footnote);
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, style.red);
    m_message->setPalette(red);
    line->addWidget(m_message, 1);
    layout->addLayout(line);
    for (QPushButton* button : {m_settings, m_retry}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // A style sheet colour replaces the palette's, so the disabled state needs a rule of its
        // own.
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; text-align: left; padding: 2px 0; }"
                           "QPushButton:disabled { color: %2; }")
                .arg(ColorScheme::reminderTint().name(), ColorScheme::current().disabled.name()));
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    connect(m_settings, &QPushButton::clicked, this, [this] { m_soundSettings.open(); });
    connect(m_retry, &QPushButton::clicked, this, &DictationErrorView::retry);
    connect(&m_session, &services::DictationSession::needsMicrophonePermissionChanged, this,
            &DictationErrorView::refresh);
    connect(&m_session, &services::DictationSession::canRetryChanged, this, &DictationErrorView::refresh);
    // Runs last because it also sets the buttons' first visibility, before any signal has arrived.
    setError(error);
}

void DictationErrorView::setError(const QString& error) {
    m_message->setText(error);
    refresh();
}

// A refused microphone takes precedence over a kept clip. With permission needed, canOpen() false
// and canRetry() true, neither button shows; with permission not needed and canRetry() true, only
// the retry button does.
void DictationErrorView::refresh() {
    const bool permission = m_session.needsMicrophonePermission();
    m_settings->setVisible(permission && m_soundSettings.canOpen());
    m_retry->setVisible(!permission && m_session.canRetry());
}

void DictationErrorView::retry() {
    retryTask(this, &m_session);
}

// Static, with guarded pointers as parameters, so the coroutine's frame holds no bare `this`
// across the wait. Either object may be destroyed before the retry ends.
QCoro::Task<> DictationErrorView::retryTask(QPointer<DictationErrorView> view,
                                            QPointer<services::DictationSession> session) {
    if (!session) {
        co_return;
    }
    const std::optional<QString> text = co_await session->retry();
    // No text means there is nothing to deliver. An empty string still counts as text and is
    // passed on.
    if (text && view && view->m_onText) {
        view->m_onText(*text);
    }
}

} // namespace brisvel::ui
