#pragma once

#include "platform/assistant/httptransport.h"
#include "ui/assistant/capturedependencies.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brisvel::core {
struct ReminderReview;
}

namespace brisvel::services {
class DictationSession;
}

namespace brisvel::ui {

class AssistantSettingsView;
class ReminderReviewView;
class TranscriptActions;

// What the two assistant capture sheets share: a stack of pages whose first is the capture page under a
// bar of "Cancelar" and the title, with the drafts' review and the assistant settings pushed over it;
// one request to the assistant at a time; and closing, which discards the dictation and cancels the
// request, refused by Escape and the close button while anything would be lost.
class CaptureSheet : public QDialog {
    Q_OBJECT

public:
    ~CaptureSheet() override;

    services::DictationSession* dictation() const { return m_session; }
    QPushButton* cancelButton() const { return m_cancel; }
    // The review page while one is shown.
    ReminderReviewView* reviewView() const { return m_review; }
    // The assistant settings page while the setup prompt has opened it.
    AssistantSettingsView* settingsPage() const { return m_settingsPage; }
    // "Agregar clave": the assistant settings on this sheet's own pages.
    void openAssistantSettings();

    // Applies the result of request `generation` (the request coroutine calls these).
    virtual void processSucceeded(std::uint64_t generation, CaptureDependencies::Drafts drafts) = 0;
    virtual void processFailed(std::uint64_t generation, const QString& message) = 0;
    // Stops whatever runs and closes the sheet, whatever would be lost.
    virtual void discardAndDismiss();

    void reject() override;

protected:
    // `name` names the sheet's objects ("voice": "voiceCapture", "voiceCancel").
    CaptureSheet(CaptureDependencies dependencies, const QString& name, const QString& title,
                 QWidget* parent);

    void closeEvent(QCloseEvent* event) override;

    // The capture page's column, below the bar: each sheet adds its content.
    QVBoxLayout* capturePageLayout() const;
    // Refreshes the sheet, then sends the text (and the photos) to the assistant under a fresh
    // cancellation; the answer comes back through processSucceeded or processFailed.
    void startExtraction(std::uint64_t generation, std::string text, std::vector<QByteArray> photos = {});
    // Pushes a fresh review of `review` over the capture page with `leading` at its bar's leading edge;
    // saving there stores the reminders and closes the sheet.
    void pushReview(const core::ReminderReview& review, TranscriptActions* transcriptActions,
                    QPushButton* leading);
    // Back to the capture page, the review gone.
    void closeReview();
    // Discards the dictation and cancels the request.
    virtual void cleanUp();
    // Closing by Escape or the close button is refused while this holds.
    virtual bool isDismissBlocked() const = 0;
    virtual void refresh() = 0;

    CaptureDependencies m_deps;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_capturePage = nullptr;

private:
    QString m_title;
    services::DictationSession* m_session = nullptr;
    QPointer<platform::HttpCancellation> m_cancellation;
    QPushButton* m_cancel = nullptr;
    ReminderReviewView* m_review = nullptr;
    AssistantSettingsView* m_settingsPage = nullptr;
};

} // namespace brisvel::ui
