/*
 * Runs one sheet through recording, transcription, extraction and review. The decisions sit in
 * m_state: an operation changes it first, and refresh() then derives the visible page from it, the
 * key store and the dictation session. Spoken text arrives through appendTranscript(), which sends
 * it to the assistant with a generation number; the answer comes back with that number to
 * processSucceeded() or processFailed(). The review is a separate view on top, so operations that
 * make its drafts obsolete also call closeReview(). Waiting coroutines hold the sheet by QPointer,
 * because it can be closed before they resume.
 */
#include "ui/assistant/voicecaptureview.h"

#include "core/assistant/voicecapturestate.h"
#include "platform/foundation/utf8text.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqkeystore.h"
#include "ui/assistant/activityspinner.h"
#include "ui/assistant/assistantsetupprompt.h"
#include "ui/assistant/dictationerrorview.h"
#include "ui/assistant/elapsedtext.h"
#include "ui/assistant/recordbutton.h"
#include "ui/assistant/reminderreviewview.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

using VoiceState = core::VoiceCaptureState;
using Phase = services::DictationSession::Phase;

using platform::toQString;

// Translates the session's phase into the core's own enum, which statusText() takes. The switch
// has no default, so a compiler can point out a phase added later; until it is handled, such a
// phase reads as idle.
core::DictationPhase corePhase(Phase phase) {
    switch (phase) {
    case Phase::recording:
        return core::DictationPhase::recording;
    case Phase::transcribing:
        return core::DictationPhase::transcribing;
    case Phase::idle:
        break;
    }
    return core::DictationPhase::idle;
}

// The pointer is taken by value, so the coroutine keeps its own copy. Callers drop the returned
// task: a QCoro task starts running at the call and carries on without being awaited.
QCoro::Task<> startSession(QPointer<services::DictationSession> session) {
    if (session) {
        co_await session->start();
    }
}

// A finished recording's text joins the transcript, unless the screen is gone.
QCoro::Task<> finishSession(QPointer<VoiceCaptureView> view, QPointer<services::DictationSession> session) {
    // The session is checked before the wait and the view after it, since the view may be
    // destroyed while the transcription is pending.
    if (!session) {
        co_return;
    }
    // An empty result means there is no text to add, so the transcript stays as it was and no
    // extraction starts.
    const std::optional<QString> text = co_await session->finish();
    if (view && text) {
        view->appendTranscript(*text);
    }
}

// Waits for the key store's answer before deciding whether to record.
QCoro::Task<> awaitKeyStore(QPointer<VoiceCaptureView> view, services::GroqKeyStore* keys) {
    // The store is a plain pointer and must outlive this wait; only the view is guarded.
    co_await keys->load();
    if (view) {
        view->keyStoreAnswered();
    }
}

QPushButton* actionButton(const QString& text, bool prominent, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    if (prominent) {
        editingstyle::prominentButton(button, ColorScheme::reminderTint());
    } else {
        editingstyle::linkButton(button, ColorScheme::reminderTint());
    }
    return button;
}

} // namespace

// The pages are built before the connections and the first refresh(), because both use widgets
// that buildErrorView() and buildRecordingView() create, such as m_record and m_errorText.
VoiceCaptureView::VoiceCaptureView(CaptureDependencies dependencies, QWidget* parent)
    : CaptureSheet(std::move(dependencies), QStringLiteral("voice"), toQString(VoiceState::kTitle), parent),
      m_state(std::make_unique<core::VoiceCaptureState>()) {
    const ListStyle style = ListStyle::fromApplication();
    services::DictationSession* session = dictation();

    m_content = new QStackedWidget(m_capturePage);
    auto* prompt = new AssistantSetupPrompt(m_content);
    connect(prompt, &AssistantSetupPrompt::addKeyRequested, this, &VoiceCaptureView::openAssistantSettings);
    m_setup = prompt;
    m_processing = new QWidget(m_content);
    auto* processingLayout = new QVBoxLayout(m_processing);
    processingLayout->setSpacing(16);
    processingLayout->addStretch(1);
    processingLayout->addWidget(new ActivitySpinner(36, m_processing), 0, Qt::AlignHCenter);
    auto* processingText = new QLabel(toQString(VoiceState::kProcessing), m_processing);
    processingText->setFont(style.headline);
    processingText->setAlignment(Qt::AlignCenter);
    processingLayout->addWidget(processingText);
    processingLayout->addStretch(1);
    m_errorView = buildErrorView(m_content);
    m_recording = buildRecordingView(m_content);
    for (QWidget* page : {m_setup, m_processing, m_errorView, m_recording}) {
        m_content->addWidget(page);
    }
    capturePageLayout()->addWidget(m_content, 1);

    // These signals only say that something changed. refresh() reads the phase and the error again
    // from the session, so it does not matter which of the two arrives first.
    connect(session, &services::DictationSession::phaseChanged, this, &VoiceCaptureView::refresh);
    connect(session, &services::DictationSession::errorChanged, this, &VoiceCaptureView::refresh);
    // The level goes straight to the button, as it affects neither the page nor the texts that
    // refresh() sets.
    connect(&session->recorder(), &services::AudioRecorder::levelChanged, m_record, &RecordButton::setLevel);
    connect(&session->recorder(), &services::AudioRecorder::startedAtChanged, this,
            [this] { m_elapsed->setSince(dictation()->recorder().startedAt()); });
    // The signal also reports the flag going back to false; only the change to true ends a
    // recording.
    connect(&session->recorder(), &services::AudioRecorder::reachedLimitChanged, this, [this](bool reached) {
        if (reached) {
            limitReached();
        }
    });
    // A key stored or removed while the sheet is open switches the page but does not start a
    // recording. That happens by itself only in keyStoreAnswered().
    connect(&m_deps.keys, &services::GroqKeyStore::hasKeyChanged, this, &VoiceCaptureView::refresh);
    refresh();
    // Recording starts once the key store has answered, and only with a key.
    awaitKeyStore(this, &m_deps.keys);
}

// The clean-up has to run here, while m_state still exists: once this destructor is over, a
// virtual call from the base class no longer reaches this class's cleanUp().
VoiceCaptureView::~VoiceCaptureView() {
    cleanUp();
}

// Creates the widgets that refresh() updates at every change: the status, the record button, the
// elapsed time and the dictation error.
QWidget* VoiceCaptureView::buildRecordingView(QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    auto* view = new QWidget(parent);
    auto* layout = new QVBoxLayout(view);
    layout->setSpacing(20);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addStretch(1);
    m_status = new QLabel(view);
    m_status->setObjectName(QStringLiteral("voiceStatus"));
    QFont statusFont = style.headline;
    // Scaled from the application's headline font, so it follows the user's font size: a 15 pt
    // headline gives 18 pt here.
    statusFont.setPointSizeF(statusFont.pointSizeF() * 1.2);
    m_status->setFont(statusFont);
    m_status->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_status);
    auto* hint = new QLabel(toQString(VoiceState::kHint), view);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(style.subheadline);
    editingstyle::secondaryLabel(hint);
    layout->addWidget(hint);
    m_record = new RecordButton(view);
    connect(m_record, &RecordButton::clicked, this, &VoiceCaptureView::toggleRecording);
    layout->addWidget(m_record, 0, Qt::AlignHCenter);
    m_elapsed = new ElapsedText(m_deps.time.clock(), view);
    m_elapsed->setFont(style.headline);
    m_elapsed->setAlignment(Qt::AlignCenter);
    editingstyle::secondaryLabel(m_elapsed);
    layout->addWidget(m_elapsed);
    // Text handed back by the error view takes the same path as a finished recording: it joins the
    // transcript and is sent for extraction. The callback holds a QPointer, so a call after the
    // sheet is gone does nothing.
    m_dictationError = new DictationErrorView(
        *dictation(), QString(),
        [view = QPointer<VoiceCaptureView>(this)](const QString& text) {
            if (view) {
                view->appendTranscript(text);
            }
        },
        m_deps.soundSettings, view);
    layout->addWidget(m_dictationError);
    // With a stretch of 1 above and 2 below, the controls sit above the middle: 300 spare pixels
    // split into 100 above and 200 below.
    layout->addStretch(2);
    return view;
}

// The page for a failed extraction, with three ways on: send the same transcript again, correct it
// by hand, or dictate it anew. Its message stays empty until refresh() fills it from the state.
QWidget* VoiceCaptureView::buildErrorView(QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    auto* view = new QWidget(parent);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch(1);
    auto* symbol = new QLabel(QStringLiteral("⚠"), view);
    QFont symbolFont = style.largeTitle;
    symbolFont.setPointSizeF(symbolFont.pointSizeF() * 1.3);
    symbol->setFont(symbolFont);
    symbol->setAlignment(Qt::AlignCenter);
    editingstyle::secondaryLabel(symbol);
    layout->addWidget(symbol);
    QLabel* title = editingstyle::messageTitle(toQString(VoiceState::kErrorTitle), view);
    title->setWordWrap(true);
    layout->addWidget(title);
    m_errorText = new QLabel(view);
    m_errorText->setObjectName(QStringLiteral("voiceErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    editingstyle::secondaryLabel(m_errorText);
    layout->addWidget(m_errorText);
    m_retry = actionButton(toQString(VoiceState::kRetry), true, view);
    m_editText = actionButton(toQString(VoiceState::kEditText), false, view);
    m_recordAgain = actionButton(toQString(VoiceState::kRecordAgain), false, view);
    connect(m_retry, &QPushButton::clicked, this, &VoiceCaptureView::process);
    connect(m_editText, &QPushButton::clicked, this, &VoiceCaptureView::startEditing);
    connect(m_recordAgain, &QPushButton::clicked, this, &VoiceCaptureView::recordAgain);
    for (QPushButton* button : {m_retry, m_editText, m_recordAgain}) {
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return view;
}

// refresh() comes first, so the setup prompt or the recorder is on screen before any recording
// begins. An answer that is still absent counts as no key.
void VoiceCaptureView::keyStoreAnswered() {
    refresh();
    if (m_deps.keys.hasKey().value_or(false)) {
        startRecording();
    }
}

// Returns before the recording has begun; the session's phaseChanged signal later brings the
// screen up to date.
void VoiceCaptureView::startRecording() {
    startSession(dictation());
}

// The phase decides what a click means: it starts from idle and finishes while recording. During
// transcription it does nothing, so an impatient second click cannot start a new recording over
// the pending one.
void VoiceCaptureView::toggleRecording() {
    switch (dictation()->phase()) {
    case Phase::idle:
        startRecording();
        break;
    case Phase::recording:
        finishSession(this, dictation());
        break;
    case Phase::transcribing:
        break;
    }
}

// The recorder's time limit ends the recording as the button would, where the button is on screen.
void VoiceCaptureView::limitReached() {
    const VoiceState::Content content = m_state->content(m_deps.keys.hasKey().value_or(false));
    if (content == VoiceState::Content::recording || content == VoiceState::Content::error) {
        toggleRecording();
    }
}

// What is sent is the text of the state's request, not the piece passed in, so the state decides
// how the new piece and the earlier transcript go together.
void VoiceCaptureView::appendTranscript(const QString& text) {
    const VoiceState::Request request = m_state->appendTranscript(text.toStdString());
    startExtraction(request.generation, request.text);
}

// Sends the current transcript again. While a request is pending the call does nothing, so a
// double click on the retry button does not send it twice.
void VoiceCaptureView::process() {
    if (m_state->isProcessing()) {
        return;
    }
    const VoiceState::Request request = m_state->process();
    // The old drafts leave the screen before the new request starts, so they cannot be saved while
    // their replacements are on the way.
    closeReview();
    startExtraction(request.generation, request.text);
}

// The generation travels back with the drafts, so the state can match them to the request they
// answer. Whether a review opens is then read from the state, not assumed from the call: without a
// review, only the page is refreshed.
void VoiceCaptureView::processSucceeded(std::uint64_t generation, CaptureDependencies::Drafts drafts) {
    m_state->processSucceeded(generation, std::move(drafts), core::Uuid::random());
    if (m_state->review()) {
        showReview();
    }
    refresh();
}

// The message is kept in the state and not written to the label here; refresh() shows it from
// there, and a later refresh() clears the label once the state holds no error.
void VoiceCaptureView::processFailed(std::uint64_t generation, const QString& message) {
    m_state->processFailed(generation, message.toStdString());
    refresh();
}

// Every review gets a fresh view, with the transcript's actions and "Cancelar" in its bar.
void VoiceCaptureView::showReview() {
    // Created without a parent, because the view whose bar will hold it does not exist yet;
    // pushReview() receives it.
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("reviewCancel"));
    editingstyle::linkButton(cancel, ColorScheme::reminderTint());
    connect(cancel, &QPushButton::clicked, this, &VoiceCaptureView::discardAndDismiss);
    // The review must exist at this point, as it is dereferenced unchecked; processSucceeded()
    // tests for it before calling. Passing this sheet as the transcript actions routes the
    // review's edit and record buttons back here.
    pushReview(*m_state->review(), this, cancel);
}

// The sheet "Editar el texto" over this one: "Listo" re-creates the reminders from a changed text.
void VoiceCaptureView::startEditing() {
    // Must precede the filling of the field below, which takes its text from the state's
    // editedText().
    m_state->startEditing();
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("voiceEditText"));
    sheet->setWindowTitle(toQString(VoiceState::kEditText));
    sheet->setWindowModality(Qt::WindowModal);
    // The sheet deletes itself on closing, which resets the QPointer m_editSheet to null.
    // m_editField and m_editDone are plain pointers to its children, so they are valid only while
    // m_editSheet is set.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheetgeometry::fitSize(sheet, QSize(420, 360));
    const ListStyle style = ListStyle::fromApplication();
    auto* layout = new QVBoxLayout(sheet);
    auto* bar = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), sheet);
    editingstyle::linkButton(cancel, ColorScheme::reminderTint());
    auto* title = new QLabel(toQString(VoiceState::kEditText), sheet);
    title->setFont(style.headline);
    m_editDone = new QPushButton(toQString(VoiceState::kDone), sheet);
    m_editDone->setObjectName(QStringLiteral("voiceEditDone"));
    editingstyle::linkButton(m_editDone, ColorScheme::reminderTint(), true);
    // Return alone inserts a line break in the text field, so finishing from the keyboard needs
    // Ctrl as well.
    m_editDone->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    bar->addWidget(cancel);
    bar->addStretch(1);
    bar->addWidget(title);
    bar->addStretch(1);
    bar->addWidget(m_editDone);
    layout->addLayout(bar);
    QWidget* card = editingstyle::card(sheet);
    m_editField = new QPlainTextEdit(card);
    m_editField->setObjectName(QStringLiteral("voiceEditField"));
    m_editField->setPlaceholderText(toQString(VoiceState::kEditPlaceholder));
    m_editField->setPlainText(QString::fromStdString(m_state->editedText()));
    const int line = m_editField->fontMetrics().lineSpacing();
    // The field's height stays between 4 and 12 lines, plus 16 pixels: a line spacing of 18 gives
    // 88 to 232 pixels.
    m_editField->setMinimumHeight(4 * line + 16);
    m_editField->setMaximumHeight(12 * line + 16);
    card->layout()->addWidget(m_editField);
    layout->addWidget(card);
    auto* footer = new QLabel(toQString(VoiceState::kEditFooter), sheet);
    footer->setWordWrap(true);
    footer->setFont(style.footnote);
    editingstyle::secondaryLabel(footer);
    layout->addWidget(footer);
    layout->addStretch(1);
    // Copies the field into the state at every change, then lets the state decide whether the text
    // can be applied. The order matters, since canApplyEditedText() judges the copied text.
    const auto follow = [this] {
        m_state->setEditedText(m_editField->toPlainText().toStdString());
        m_editDone->setEnabled(m_state->canApplyEditedText());
    };
    connect(m_editField, &QPlainTextEdit::textChanged, sheet, follow);
    // Needed once by hand: the field was filled before the connection was made, so that change did
    // not reach the button.
    follow();
    connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    // QDialog emits this signal for the cancel button, for Escape and for closing the window, so
    // each of them ends the editing state in the same way.
    connect(sheet, &QDialog::rejected, this, [this] {
        m_state->cancelEditing();
        refresh();
    });
    connect(m_editDone, &QPushButton::clicked, this, &VoiceCaptureView::applyEditedText);
    m_editSheet = sheet;
    // open() returns at once, without a nested event loop; the outcome arrives through the
    // connections made above.
    sheet->open();
    m_editField->setFocus(Qt::OtherFocusReason);
}

// The check is repeated here although the button follows it, because this is also a public
// operation that can be called without the button.
void VoiceCaptureView::applyEditedText() {
    if (!m_state->canApplyEditedText()) {
        return;
    }
    const std::optional<VoiceState::Request> request = m_state->applyEditedText();
    if (m_editSheet) {
        // Cutting the sheet's signals to this screen first ensures that closing it cannot reach
        // cancelEditing() after the text has been applied.
        m_editSheet->disconnect(this);
        m_editSheet->accept();
    }
    // Without a request there is nothing to extract again, and the review on screen keeps its
    // drafts, including any edits made to them.
    if (request) {
        closeReview();
        startExtraction(request->generation, request->text);
    }
    refresh();
}

// The state changes first, so refresh() already picks the page for the new recording; the review
// is then closed, as it would cover the recorder.
void VoiceCaptureView::recordMore() {
    m_state->recordMore();
    closeReview();
    refresh();
    startRecording();
}

// Takes the same steps as recordMore(). Only the call on the state differs, and it settles what
// becomes of the earlier transcript.
void VoiceCaptureView::recordAgain() {
    m_state->recordAgain();
    closeReview();
    refresh();
    startRecording();
}

// Derives the whole screen from current values and keeps none of its own, so it can be called at
// any time and repeatedly. An operation that changes the state must have done so before calling
// it.
void VoiceCaptureView::refresh() {
    const std::optional<bool> key = m_deps.keys.hasKey();
    const VoiceState::Content content = m_state->content(key.value_or(false));
    switch (content) {
    case VoiceState::Content::setup:
        m_content->setCurrentWidget(m_setup);
        break;
    case VoiceState::Content::processing:
        m_content->setCurrentWidget(m_processing);
        break;
    case VoiceState::Content::error:
        m_content->setCurrentWidget(m_errorView);
        break;
    case VoiceState::Content::review:
    // The review shares the recorder's page because showReview() puts it up as a view of its own;
    // this is merely what lies beneath.
    case VoiceState::Content::recording:
        m_content->setCurrentWidget(m_recording);
        break;
    }
    // Until the key store answers, neither the prompt nor the recorder shows.
    m_content->setVisible(key.has_value());
    m_errorText->setText(QString::fromStdString(m_state->processError().value_or("")));
    const Phase phase = dictation()->phase();
    m_status->setText(toQString(VoiceState::statusText(corePhase(phase))));
    m_record->setPhase(phase);
    m_elapsed->setVisible(phase == Phase::recording);
    m_elapsed->setSince(dictation()->recorder().startedAt());
    const std::optional<QString>& error = dictation()->error();
    // A dictation error appears within the recording page, unlike an extraction error, which has
    // its own page.
    m_dictationError->setVisible(error.has_value());
    m_dictationError->setError(error.value_or(QString()));
}

void VoiceCaptureView::cleanUp() {
    CaptureSheet::cleanUp();
    m_state->cancelProcess();
}

// The editing sheet goes first, with its signals cut, so that rejecting it does not run
// cancelEditing() and refresh() on a screen that is being dismissed.
void VoiceCaptureView::discardAndDismiss() {
    if (m_editSheet) {
        m_editSheet->disconnect(this);
        m_editSheet->reject();
    }
    CaptureSheet::discardAndDismiss();
}

bool VoiceCaptureView::isDismissBlocked() const {
    return m_state->isDismissBlocked();
}

} // namespace brisvel::ui
