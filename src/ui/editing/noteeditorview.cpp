/*
 * Hosts the note's text and its dictation bar, and carries a dictation from the microphone to the
 * inserted text. The bar calls back through NoteDictationActions; the slow steps run as static
 * coroutines that hold the view by QPointer and check it after waiting before they touch it again.
 * A transcript is inserted directly or goes through a correction, whose result counts only while
 * its generation is current and m_isCorrecting is set. Changes of state end in refresh(), which
 * passes both correction values to the bar.
 */
#include "ui/editing/noteeditorview.h"

#include "services/assistant/assistantservice.h"
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"
#include "ui/editing/notedictationbar.h"
#include "ui/editing/notetextview.h"

#include <QHideEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

namespace brisvel::ui {

namespace {
// Ends in a space because the failure's own message is appended directly.
constexpr const char* kCorrectionFailed =
    "No se pudo corregir el texto, así que se escribió tal como se dictó. ";
}

// The session is built from m_deps, so m_deps must stay declared before m_session in the class.
NoteEditorView::NoteEditorView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_deps(dependencies),
      m_session(std::make_unique<services::DictationSession>(m_deps.dictation)),
      m_pages(new QStackedWidget(this)), m_text(new NoteTextView) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    auto* notePage = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(notePage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_text->setParent(notePage);
    layout->addWidget(m_text, 1);
    m_pages->addWidget(notePage);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { emit noteChanged(m_text->toPlainText()); });

    m_bar = new NoteDictationBar(*m_session, *this, m_deps.soundSettings, m_deps.clock, notePage);
    layout->addWidget(m_bar);
    connect(m_text, &NoteTextView::editingChanged, this, &NoteEditorView::refresh);
    connect(m_session.get(), &services::DictationSession::phaseChanged, this, &NoteEditorView::refresh);
    // The recorder stopping at its limit finishes the dictation as the finish button does.
    connect(&m_session->recorder(), &services::AudioRecorder::reachedLimitChanged, this,
            [this](bool reached) {
                if (reached) {
                    finishDictation();
                }
            });
    connect(&m_deps.settings, &services::SettingsStore::storedChanged, this, &NoteEditorView::refresh);
    refresh();
}

NoteEditorView::~NoteEditorView() {
    // Runs before the members are destroyed, so the session is still there to be discarded.
    discardDictation();
}

void NoteEditorView::setNote(const QString& text) {
    // Holds back textChanged, so loading a note is not reported as an edit through noteChanged.
    const QSignalBlocker blocker(m_text);
    m_text->setNote(text);
}

QString NoteEditorView::note() const {
    return m_text->toPlainText();
}

bool NoteEditorView::showsDictationBar() const {
    return !m_bar->isHidden();
}

bool NoteEditorView::correctsDictation() const {
    return m_deps.settings.stored().assistant.correctsDictation;
}

void NoteEditorView::setCorrectsDictation(bool on) {
    // update() takes the complete settings, so a copy is changed in one field and the others go
    // back as they were.
    core::AppSettings next = m_deps.settings.stored();
    next.assistant.correctsDictation = on;
    m_deps.settings.update(next);
}

void NoteEditorView::refresh() {
    // The bar stays through a recording, transcription or correction even if the note loses the
    // focus, so it can still be stopped.
    const bool shows = m_text->isEditing() || m_session->phase() != services::DictationSession::Phase::idle ||
                       m_isCorrecting;
    m_bar->setVisible(shows);
    m_bar->refresh(m_isCorrecting, m_correctionNotice);
}

void NoteEditorView::requestDictation() {
    requestTask(this, &m_deps.keys);
}

QCoro::Task<> NoteEditorView::requestTask(QPointer<NoteEditorView> view, services::GroqKeyStore* keys) {
    // An empty hasKey() leads to a load first. If it is still empty afterwards, value_or(false)
    // treats it as no key and the settings open.
    if (!keys->hasKey().has_value()) {
        co_await keys->load();
        if (!view) {
            co_return;
        }
    }
    if (keys->hasKey().value_or(false)) {
        view->m_correctionNotice.reset();
        view->refresh();
        // The view is not used after this wait, so no further check is needed.
        co_await view->m_session->start();
    } else {
        view->showAssistantSettings();
    }
}

void NoteEditorView::finishDictation() {
    finishTask(this, false);
}

void NoteEditorView::retryDictation() {
    finishTask(this, true);
}

QCoro::Task<> NoteEditorView::finishTask(QPointer<NoteEditorView> view, bool retrying) {
    // The session is fetched before the wait, while the view is known to exist; afterwards the
    // text is used only if the view remains.
    QPointer<services::DictationSession> session = view->m_session.get();
    std::optional<QString> text;
    if (retrying) {
        text = co_await session->retry();
    } else {
        text = co_await session->finish();
    }
    if (text && view) {
        view->insertDictation(*text);
    }
}

void NoteEditorView::insertDictation(const QString& text) {
    if (!correctsDictation()) {
        m_text->insert(text);
        return;
    }
    // The flag must be set before the task starts, because correctTask gives up when it is false.
    // Raising the generation also makes the result of an earlier correction stale.
    m_isCorrecting = true;
    m_correctionNotice.reset();
    refresh();
    correctTask(this, text, ++m_correctionGeneration);
}

// The text is taken by value so that it survives the wait and can be inserted as dictated if the
// correction fails.
QCoro::Task<> NoteEditorView::correctTask(QPointer<NoteEditorView> view, QString text, quint64 generation) {
    std::optional<std::string> corrected;
    QString failure;
    try {
        corrected = co_await view->m_deps.assistant.correctDictatedText(text.toStdString(), {});
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Cancelled (discarded, or the page gone): nothing is inserted.
    if (!view || view->m_correctionGeneration != generation || !view->m_isCorrecting) {
        co_return;
    }
    if (!corrected) {
        view->m_correctionNotice = QString::fromUtf8(kCorrectionFailed) + failure;
    }
    // Lowered before inserting, so a refresh set off by the insertion already sees the correction
    // as finished.
    view->m_isCorrecting = false;
    view->m_text->insert(corrected ? QString::fromStdString(*corrected) : text);
    view->refresh();
}

void NoteEditorView::cancelCorrection() {
    // The request itself is not stopped; its result is dropped on arrival because the generation
    // no longer matches.
    ++m_correctionGeneration;
    m_isCorrecting = false;
    refresh();
}

void NoteEditorView::dismissCorrectionNotice() {
    m_correctionNotice.reset();
    refresh();
}

// Does not redraw; a caller that stays on screen has to call refresh() itself, as hideEvent does.
void NoteEditorView::discardDictation() {
    m_session->discard();
    ++m_correctionGeneration;
    m_isCorrecting = false;
}

void NoteEditorView::showAssistantSettings() {
    if (m_assistantSettings == nullptr) {
        m_assistantSettings =
            new AssistantSettingsView({m_deps.settings, m_deps.keys, m_deps.assistant}, m_pages);
        m_assistantSettings->setBackTitle(QStringLiteral("Nota"));
        connect(m_assistantSettings, &AssistantSettingsView::backRequested, this, &NoteEditorView::showNote);
        m_pages->addWidget(m_assistantSettings);
    }
    m_pages->setCurrentWidget(m_assistantSettings);
}

void NoteEditorView::showNote() {
    // Index 0 is the note page, the first one added in the constructor.
    m_pages->setCurrentIndex(0);
    if (m_assistantSettings != nullptr) {
        m_pages->removeWidget(m_assistantSettings);
        // Deletion is deferred because this can run inside the settings page's own backRequested
        // signal. Clearing the pointer makes the next visit build a new page.
        m_assistantSettings->deleteLater();
        m_assistantSettings = nullptr;
    }
    m_text->setFocus();
    refresh();
}

void NoteEditorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Left by the app (not minimised): no recording keeps running and no text arrives afterwards.
    if (!event->spontaneous()) {
        discardDictation();
        refresh();
    }
}

} // namespace brisvel::ui
