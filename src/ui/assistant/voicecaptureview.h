#pragma once

#include "ui/assistant/capturesheet.h"
#include "ui/assistant/reminderreviewview.h"

#include <QPointer>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brisvel::core {
class VoiceCaptureState;
}

namespace brisvel::ui {

class DictationErrorView;
class ElapsedText;
class RecordButton;

// "Nuevo con la voz": records one or more reminders spoken in one go, has them transcribed and sent to
// the assistant at once, and shows the drafts for review in the same sheet; saving stores them and
// closes it. Recording starts as soon as the sheet opens when a key is stored (after the keyring has
// answered). The transcript can be edited by hand, extended ("Agregar más") or recorded again. Once
// there is a transcript, or while processing, Escape and the close button do not close the sheet.
class VoiceCaptureView final : public CaptureSheet, public TranscriptActions {
    Q_OBJECT

public:
    explicit VoiceCaptureView(CaptureDependencies dependencies, QWidget* parent = nullptr);
    ~VoiceCaptureView() override;

    const core::VoiceCaptureState& state() const { return *m_state; }

    // The operations behind the controls (also reached by tests and screenshots).
    void toggleRecording();
    void appendTranscript(const QString& text);
    void process();
    void startEditing() override;
    void applyEditedText();
    void recordMore() override;
    void recordAgain() override;
    void discardAndDismiss() override;

    QLabel* statusLabel() const { return m_status; }
    RecordButton* recordButton() const { return m_record; }
    ElapsedText* elapsedText() const { return m_elapsed; }
    DictationErrorView* dictationError() const { return m_dictationError; }
    QWidget* setupPrompt() const { return m_setup; }
    QWidget* processingView() const { return m_processing; }
    QWidget* errorView() const { return m_errorView; }
    QLabel* errorText() const { return m_errorText; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* editTextButton() const { return m_editText; }
    QPushButton* recordAgainButton() const { return m_recordAgain; }
    QWidget* recordingView() const { return m_recording; }
    // The text-editing sheet while it is open.
    QDialog* editSheet() const { return m_editSheet; }
    QPlainTextEdit* editField() const { return m_editField; }
    QPushButton* editDoneButton() const { return m_editDone; }

    void processSucceeded(std::uint64_t generation, CaptureDependencies::Drafts drafts) override;
    void processFailed(std::uint64_t generation, const QString& message) override;
    // The key store has answered: records at once when a key is stored.
    void keyStoreAnswered();

private:
    QWidget* buildRecordingView(QWidget* parent);
    QWidget* buildErrorView(QWidget* parent);
    void showReview();
    void refresh() override;
    void limitReached();
    void startRecording();
    void cleanUp() override;
    bool isDismissBlocked() const override;

    std::unique_ptr<core::VoiceCaptureState> m_state; // behind a pointer: the drafts need the reminder type
    QStackedWidget* m_content = nullptr;
    QWidget* m_setup = nullptr;
    QWidget* m_processing = nullptr;
    QWidget* m_errorView = nullptr;
    QLabel* m_errorText = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_editText = nullptr;
    QPushButton* m_recordAgain = nullptr;
    QWidget* m_recording = nullptr;
    QLabel* m_status = nullptr;
    RecordButton* m_record = nullptr;
    ElapsedText* m_elapsed = nullptr;
    DictationErrorView* m_dictationError = nullptr;
    QPointer<QDialog> m_editSheet;
    QPlainTextEdit* m_editField = nullptr;
    QPushButton* m_editDone = nullptr;
};

} // namespace brisvel::ui
