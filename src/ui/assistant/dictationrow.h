#pragma once

#include "services/assistant/dictationsession.h"

#include <QPointer>
#include <QWidget>
#include <functional>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QPushButton;
class QStackedLayout;

namespace brisvel::ui {

class DictationErrorView;
class ElapsedText;
class LevelIndicator;
class SystemSettingsLink;

// A compact dictation control for a form: idle, a button with the title and a microphone (and the
// session's error under it); recording, a level meter, the elapsed time, a discard button and "Listo";
// transcribing, a spinner and "Convirtiendo a texto…". A transcript goes to `onText`. Reaching the
// recorder's limit finishes as "Listo" does. The session belongs to the screen.
class DictationRow : public QWidget {
    Q_OBJECT

public:
    DictationRow(services::DictationSession& session, const QString& title,
                 std::function<void(const QString&)> onText, const core::Clock& clock,
                 SystemSettingsLink& soundSettings, QWidget* parent = nullptr);

    // Starts recording.
    void start();
    // Stops recording and delivers the transcript.
    void finish();

    QPushButton* startButton() const { return m_startButton; }
    QPushButton* discardButton() const { return m_discard; }
    QPushButton* doneButton() const { return m_done; }
    DictationErrorView* errorView() const { return m_errorView; }
    LevelIndicator* levelIndicator() const { return m_level; }
    ElapsedText* elapsedText() const { return m_elapsed; }
    // The form shown: 0 idle, 1 recording, 2 transcribing.
    int currentForm() const;

private:
    void refresh();
    static QCoro::Task<> startTask(QPointer<services::DictationSession> session);
    static QCoro::Task<> finishTask(QPointer<DictationRow> row, QPointer<services::DictationSession> session);

    services::DictationSession& m_session;
    std::function<void(const QString&)> m_onText;
    QStackedLayout* m_forms;
    QPushButton* m_startButton;
    DictationErrorView* m_errorView;
    LevelIndicator* m_level;
    ElapsedText* m_elapsed;
    QPushButton* m_discard;
    QPushButton* m_done;
};

} // namespace brisvel::ui
