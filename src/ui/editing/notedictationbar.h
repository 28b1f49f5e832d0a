#pragma once

#include "services/assistant/dictationsession.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace brisvel::ui {

class DictationWaveform;
class ElapsedText;
class SystemSettingsLink;

// What the dictation bar asks of the note editor that owns it: the correction setting and the steps
// of a dictation.
class NoteDictationActions {
public:
    virtual ~NoteDictationActions() = default;
    // Whether dictated text is corrected before it is inserted (the stored setting).
    virtual bool correctsDictation() const = 0;
    virtual void setCorrectsDictation(bool on) = 0;
    // The microphone: records, or asks for a key first.
    virtual void requestDictation() = 0;
    // Stops recording and inserts the transcript.
    virtual void finishDictation() = 0;
    // Sends the kept clip of a failed transcription again.
    virtual void retryDictation() = 0;
    // Drops the correction running; nothing is inserted.
    virtual void cancelCorrection() = 0;
    // Hides the notice of a failed correction.
    virtual void dismissCorrectionNotice() = 0;
};

// The note editor's dictation controls: idle, the correction switch and the microphone (with the
// dictation error or the correction notice above them); recording, discard, the live waveform, the
// elapsed time and finish; transcribing or correcting, discard, a spinner and what is happening. It
// keeps no state: the note editor hands it its own and acts through NoteDictationActions. A refused
// microphone offers the desktop's sound settings.
class NoteDictationBar : public QWidget {
    Q_OBJECT

public:
    enum class Row { idle, recording, transcribing, correcting };

    NoteDictationBar(services::DictationSession& session, NoteDictationActions& actions,
                     SystemSettingsLink& soundSettings, const core::Clock& clock, QWidget* parent = nullptr);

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
    NoteDictationActions& m_actions;
    SystemSettingsLink& m_soundSettings;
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
