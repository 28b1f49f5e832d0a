/*
 * Runs a dialog of stacked pages and carries an extraction request from its start to its result. A
 * subclass fills the capture page through capturePageLayout() and calls startExtraction(), whose
 * coroutine reports back through processSucceeded() or processFailed(); pushReview() then shows
 * what was extracted. Review and settings pages are built on demand, put on the same stack and
 * deleted on the way back. Cancelling, saving and an allowed close all end in discardAndDismiss(),
 * which stops the dictation and the request before the dialog is rejected.
 */
#include "ui/assistant/capturesheet.h"

#include "services/assistant/assistantservice.h"
#include "services/assistant/dictationsession.h"
#include "services/stores/reminderstore.h"
#include "ui/assistant/assistantsettingsview.h"
#include "ui/assistant/reminderreviewview.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

namespace brisvel::ui {

namespace {

// The request runs on its own; the sheet may be gone when it ends, and then nothing is written.
QCoro::Task<> runExtraction(QPointer<CaptureSheet> sheet, services::AssistantService* assistant,
                            std::uint64_t generation, std::string text, std::vector<QByteArray> photos,
                            QPointer<platform::HttpCancellation> cancellation) {
    try {
        // The sheet is tested after the wait, because closing may have destroyed it meanwhile. The
        // assistant is a raw pointer and has to outlive the request.
        CaptureDependencies::Drafts drafts = co_await assistant->extractReminderDrafts(
            std::move(text), std::move(photos), std::move(cancellation));
        if (sheet) {
            // This call is inside the try too, so a std::exception thrown while applying the
            // drafts reaches processFailed() with the same generation.
            sheet->processSucceeded(generation, std::move(drafts));
        }
    } catch (const std::exception& error) {
        if (sheet) {
            sheet->processFailed(generation, QString::fromUtf8(error.what()));
        }
    }
}

} // namespace

// The subclass part does not exist yet here, so the pure virtual refresh() must not be called from
// this constructor.
CaptureSheet::CaptureSheet(CaptureDependencies dependencies, const QString& name, const QString& title,
                           QWidget* parent)
    : QDialog(parent), m_deps(std::move(dependencies)), m_title(title) {
    setObjectName(name + QStringLiteral("Capture"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    sheetgeometry::fitSize(this, QSize(440, 680));
    const ListStyle style = ListStyle::fromApplication();
    m_session = new services::DictationSession(m_deps.dictation, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_capturePage = new QWidget(m_pages);
    auto* pageLayout = new QVBoxLayout(m_capturePage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* bar = new QWidget(m_capturePage);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), bar);
    m_cancel->setObjectName(name + QStringLiteral("Cancel"));
    editingstyle::linkButton(m_cancel, ColorScheme::reminderTint());
    // Goes past reject(), so this button closes the sheet even while isDismissBlocked() holds.
    connect(m_cancel, &QPushButton::clicked, this, &CaptureSheet::discardAndDismiss);
    auto* titleLabel = new QLabel(title, bar);
    titleLabel->setFont(style.headline);
    barLayout->addWidget(m_cancel);
    barLayout->addStretch(1);
    barLayout->addWidget(titleLabel);
    barLayout->addStretch(1);
    // Balances the cancel button so the title stays centred.
    barLayout->addSpacing(m_cancel->sizeHint().width());
    pageLayout->addWidget(bar);
    m_pages->addWidget(m_capturePage);
}

CaptureSheet::~CaptureSheet() = default;

// The cast relies on the constructor having given the page a QVBoxLayout.
QVBoxLayout* CaptureSheet::capturePageLayout() const {
    return static_cast<QVBoxLayout*>(m_capturePage->layout());
}

void CaptureSheet::startExtraction(std::uint64_t generation, std::string text,
                                   std::vector<QByteArray> photos) {
    if (m_cancellation) {
        m_cancellation->deleteLater();
    }
    m_cancellation = new platform::HttpCancellation(this);
    // The coroutine starts running inside the call below, so the refresh comes first: a result
    // that arrives without suspending is applied after it. The returned task is dropped and the
    // coroutine carries on by itself.
    refresh();
    runExtraction(this, &m_deps.assistant, generation, std::move(text), std::move(photos), m_cancellation);
}

void CaptureSheet::pushReview(const core::ReminderReview& review, TranscriptActions* transcriptActions,
                              QPushButton* leading) {
    // Removes an earlier review first, so the stack holds at most one.
    closeReview();
    m_review = new ReminderReviewView(
        review, transcriptActions,
        [sheet = QPointer<CaptureSheet>(this)](const std::vector<core::Reminder>& reminders) {
            if (sheet) {
                sheet->m_deps.store.addAll(reminders);
                sheet->discardAndDismiss();
            }
        },
        m_deps.time, m_pages);
    m_review->setLeadingButton(leading);
    m_pages->addWidget(m_review);
    m_pages->setCurrentWidget(m_review);
}

// Does nothing when no review is shown. removeWidget() neither deletes the page nor changes its
// parent, hence the explicit hide and delete; deleteLater() lets a click handler of the review
// that led here return before its widget goes.
void CaptureSheet::closeReview() {
    if (m_review != nullptr) {
        m_pages->setCurrentWidget(m_capturePage);
        m_pages->removeWidget(m_review);
        m_review->hide();
        m_review->deleteLater();
        m_review = nullptr;
    }
}

void CaptureSheet::openAssistantSettings() {
    // A second request while the page is open keeps the existing page and what was typed there.
    if (m_settingsPage != nullptr) {
        return;
    }
    m_settingsPage = new AssistantSettingsView(m_deps.assistantSettings, m_pages);
    m_settingsPage->setBackTitle(m_title);
    connect(m_settingsPage, &AssistantSettingsView::backRequested, this, [this] {
        m_pages->setCurrentWidget(m_capturePage);
        m_pages->removeWidget(m_settingsPage);
        m_settingsPage->hide();
        m_settingsPage->deleteLater();
        m_settingsPage = nullptr;
        // The settings may have changed while their page was open, so the capture page is brought
        // up to date.
        refresh();
    });
    m_pages->addWidget(m_settingsPage);
    m_pages->setCurrentWidget(m_settingsPage);
}

void CaptureSheet::cleanUp() {
    m_session->discard();
    if (m_cancellation) {
        m_cancellation->cancel();
    }
}

void CaptureSheet::discardAndDismiss() {
    cleanUp();
    // The base version is named on purpose: this class's reject() calls back into
    // discardAndDismiss() and would recurse. The dialog therefore ends as rejected after a save
    // too.
    QDialog::reject();
}

void CaptureSheet::reject() {
    if (isDismissBlocked()) {
        return;
    }
    discardAndDismiss();
}

void CaptureSheet::closeEvent(QCloseEvent* event) {
    // QDialog::closeEvent() calls reject() on a visible dialog, so an allowed close still passes
    // through discardAndDismiss().
    if (isVisible() && isDismissBlocked()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace brisvel::ui
