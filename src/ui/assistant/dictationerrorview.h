#pragma once

#include "services/assistant/dictationsession.h"

#include <QPointer>
#include <QWidget>
#include <functional>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QLabel;
class QPushButton;

namespace brisvel::ui {

class SystemSettingsLink;

// A dictation error in red with its remedy: "Abrir Configuración" (the desktop's sound settings, when
// they can be opened) when the microphone was refused, otherwise "Reintentar con la misma grabación"
// when the failed clip was kept, otherwise nothing. Follows the session's permission and retry flags.
class DictationErrorView : public QWidget {
    Q_OBJECT

public:
    DictationErrorView(services::DictationSession& session, const QString& error,
                       std::function<void(const QString&)> onText, SystemSettingsLink& soundSettings,
                       QWidget* parent = nullptr);

    void setError(const QString& error);
    QPushButton* settingsButton() const { return m_settings; }
    QPushButton* retryButton() const { return m_retry; }
    QLabel* messageLabel() const { return m_message; }

    // "Reintentar con la misma grabación": sends the kept clip again and hands a transcript to onText.
    void retry();

private:
    void refresh();
    static QCoro::Task<> retryTask(QPointer<DictationErrorView> view,
                                   QPointer<services::DictationSession> session);

    services::DictationSession& m_session;
    std::function<void(const QString&)> m_onText;
    SystemSettingsLink& m_soundSettings;
    QLabel* m_message;
    QPushButton* m_settings;
    QPushButton* m_retry;
};

} // namespace brisvel::ui
