#pragma once

#include "services/assistant/dictationsession.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace brisvel::ui {

class DictationWaveform;
class ElapsedText;

// The note editor's dictation controls: idle, the correction switch and the microphone (with the
// dictation error or the correction notice above them); recording, discard, the live waveform, the
// elapsed time and finish; transcribing or correcting, discard, a spinner and what is happening. It
// keeps no state: the note editor hands it its own and acts through the callbacks.
class NoteDictationBar : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<bool()> correctsText;
        std::function<void(bool)> setCorrectsText;
        std::function<void()> onStart;
        std::function<void()> onFinish;
        std::function<void()> onRetry;
        std::function<void()> onDiscardCorrection;
        std::function<void()> onDismissNotice;
        std::function<void()> openSettings;
    };
    enum class Row { idle, recording, transcribing, correcting };

    NoteDictationBar(services::DictationSession& session, Actions actions, const core::Clock& clock,
                     QWidget* parent = nullptr);

    // Redraws from the note editor's state.
    void refresh(bool isCorrecting, const std::optional<QString>& correctionNotice);

    Row row() const { return m_row; }
    // The notice shown, if any, and its parts.
    bool showsNotice() const;
    QLabel* noticeText() const { return m_noticeText; }
    QPushButton* noticeAction() const { return m_noticeAction; }
    QToolButton* noticeClose() const { return m_noticeClose; }
    QToolButton* correctionToggle() const { return m_correction; }
    QToolButton* micButton() const { return m_mic; }
    QToolButton* discardButton() const { return m_discard; }
    QToolButton* finishButton() const { return m_finish; }
    QLabel* statusText() const { return m_status; }
    DictationWaveform* waveform() const { return m_waveform; }
    ElapsedText* elapsedText() const { return m_elapsed; }

private:
    void refreshFromSession() { refresh(m_isCorrecting, m_correctionNotice); }

    services::DictationSession& m_session;
    Actions m_actions;
    bool m_isCorrecting = false;
    std::optional<QString> m_correctionNotice;
    Row m_row = Row::idle;
    bool m_noticeIsError = false;

    QWidget* m_notice;
    QLabel* m_noticeIcon;
    QLabel* m_noticeText;
    QPushButton* m_noticeAction;
    QToolButton* m_noticeClose;
    QWidget* m_idle;
    QToolButton* m_correction;
    QToolButton* m_mic;
    QWidget* m_capsule;
    QToolButton* m_discard;
    DictationWaveform* m_waveform;
    ElapsedText* m_elapsed;
    QToolButton* m_finish;
    QWidget* m_spinner;
    QLabel* m_status;
};

} // namespace brisvel::ui
