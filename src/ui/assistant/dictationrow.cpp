/*
 * Mirrors a dictation session in three stacked forms and passes its transcript to a callback.
 * Buttons act on the session, and the session's phase and error signals bring the row back to
 * refresh(), which redraws from the session's state; the click handlers do not switch forms
 * themselves. The recorder's level and start time also reach their widgets directly, between phase
 * changes. Starting and finishing are coroutines that tolerate the session or the row being
 * destroyed. The session and the clock are used by reference and must outlive the row.
 */
#include "ui/assistant/dictationrow.h"

#include "ui/assistant/activityspinner.h"
#include "ui/assistant/assistantsymbols.h"
#include "ui/assistant/dictationerrorview.h"
#include "ui/assistant/elapsedtext.h"
#include "ui/assistant/levelindicator.h"
#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace brisvel::ui {

using services::DictationSession;

DictationRow::DictationRow(DictationSession& session, const QString& title,
                           std::function<void(const QString&)> onText, const core::Clock& clock,
                           SystemSettingsLink& soundSettings, QWidget* parent)
    : QWidget(parent), m_session(session), m_onText(std::move(onText)), m_forms(new QStackedLayout(this)) {
    const ListStyle style = ListStyle::fromApplication();

    // Idle: the start button, and the error under it.
    auto* idle = new QWidget(this);
    // The forms are added in the order idle, recording, transcribing, which gives them the indices
    // 0, 1 and 2 that refresh() and currentForm() depend on. Adding a form before one of these
    // would shift them.
    auto* idleLayout = new QVBoxLayout(idle);
    idleLayout->setContentsMargins(0, 0, 0, 0);
    m_startButton =
        new QPushButton(assistantSymbolIcon(QStringLiteral("mic"), ColorScheme::reminderTint()), title, idle);
    m_startButton->setCursor(Qt::PointingHandCursor);
    idleLayout->addWidget(m_startButton, 0, Qt::AlignLeft);
    // A retry from the error view delivers through the same callback as a normal finish. Capturing
    // `this` holds because the error view is a descendant of the row and is destroyed with it.
    m_errorView = new DictationErrorView(
        session, QString(), [this](const QString& text) { m_onText(text); }, soundSettings, idle);
    idleLayout->addWidget(m_errorView);
    m_forms->addWidget(idle);

    // Recording: meter, time, discard, "Listo".
    auto* recording = new QWidget(this);
    auto* recordingLayout = new QHBoxLayout(recording);
    recordingLayout->setContentsMargins(0, 0, 0, 0);
    recordingLayout->setSpacing(12);
    m_level = new LevelIndicator(LevelIndicator::rowWeights(), recording);
    recordingLayout->addWidget(m_level);
    m_elapsed = new ElapsedText(clock, recording);
    QPalette secondary = m_elapsed->palette();
    secondary.setColor(QPalette::WindowText, style.secondary);
    m_elapsed->setPalette(secondary);
    recordingLayout->addWidget(m_elapsed);
    recordingLayout->addStretch(1);
    m_discard = new QPushButton(recording);
    m_discard->setIcon(assistantSymbolIcon(QStringLiteral("xmark.circle.fill"), style.secondary));
    m_discard->setIconSize(QSize(22, 22));
    m_discard->setFlat(true);
    // The button has an icon and no text, so this name is what a screen reader can announce.
    m_discard->setAccessibleName(QStringLiteral("Descartar grabación"));
    m_discard->setToolTip(QStringLiteral("Descartar grabación"));
    recordingLayout->addWidget(m_discard);
    m_done = new QPushButton(assistantSymbolIcon(QStringLiteral("stop.circle.fill"), style.red),
                             QStringLiteral("Listo"), recording);
    m_done->setFlat(true);
    QFont semibold = style.body;
    semibold.setWeight(QFont::DemiBold);
    m_done->setFont(semibold);
    m_done->setStyleSheet(QStringLiteral("QPushButton { color: %1; } QPushButton:disabled { color: %2; }")
                              .arg(style.red.name(), style.disabled.name()));
    recordingLayout->addWidget(m_done);
    m_forms->addWidget(recording);

    // Transcribing.
    auto* transcribing = new QWidget(this);
    auto* transcribingLayout = new QHBoxLayout(transcribing);
    transcribingLayout->setContentsMargins(0, 0, 0, 0);
    transcribingLayout->setSpacing(8);
    transcribingLayout->addWidget(new ActivitySpinner(18, transcribing));
    auto* converting = new QLabel(QStringLiteral("Convirtiendo a texto…"), transcribing);
    converting->setPalette(secondary);
    transcribingLayout->addWidget(converting);
    transcribingLayout->addStretch(1);
    m_forms->addWidget(transcribing);

    connect(m_startButton, &QPushButton::clicked, this, &DictationRow::start);
    // Connected to the session itself: the row returns to another form once phaseChanged reports
    // the new phase.
    connect(m_discard, &QPushButton::clicked, &m_session, &DictationSession::discard);
    connect(m_done, &QPushButton::clicked, this, &DictationRow::finish);
    connect(&m_session, &DictationSession::phaseChanged, this, &DictationRow::refresh);
    connect(&m_session, &DictationSession::errorChanged, this, &DictationRow::refresh);
    services::AudioRecorder& recorder = m_session.recorder();
    connect(&recorder, &services::AudioRecorder::levelChanged, m_level, &LevelIndicator::setLevel);
    // The start time is read back from the recorder and not taken from the signal, as refresh()
    // does too.
    connect(&recorder, &services::AudioRecorder::startedAtChanged, this,
            [this] { m_elapsed->setSince(m_session.recorder().startedAt()); });
    // Only a change to true counts: the value at the row's start does not finish anything.
    connect(&recorder, &services::AudioRecorder::reachedLimitChanged, this, [this](bool reached) {
        if (reached) {
            finish();
        }
    });
    // The session may already be recording or transcribing when the row is built, so the first
    // form comes from its state.
    refresh();
}

int DictationRow::currentForm() const {
    return m_forms->currentIndex();
}

// Can be called at any moment and repeatedly, since it copies the whole state and keeps none of
// its own. The three phases each have a case and there is no default, so a new phase needs a form
// and a case here.
void DictationRow::refresh() {
    switch (m_session.phase()) {
    case DictationSession::Phase::idle:
        m_forms->setCurrentIndex(0);
        break;
    case DictationSession::Phase::recording:
        m_forms->setCurrentIndex(1);
        break;
    case DictationSession::Phase::transcribing:
        m_forms->setCurrentIndex(2);
        break;
    }
    const std::optional<QString>& error = m_session.error();
    // The error view sits on the idle form, so an error set during another phase is not seen until
    // the row is idle again. Without an error the text is emptied as well as hidden.
    m_errorView->setVisible(error.has_value());
    m_errorView->setError(error.value_or(QString()));
    // Level and time are copied again so that the recording form does not appear with values left
    // from an earlier recording.
    m_level->setLevel(m_session.recorder().level());
    m_elapsed->setSince(m_session.recorder().startedAt());
}

void DictationRow::start() {
    startTask(&m_session);
}

// Used by both the "Listo" button and the recorder's limit.
void DictationRow::finish() {
    finishTask(this, &m_session);
}

// Needs no pointer to the row, because nothing is delivered after the start; the outcome shows
// through the session's signals.
QCoro::Task<> DictationRow::startTask(QPointer<DictationSession> session) {
    if (session) {
        co_await session->start();
    }
}

QCoro::Task<> DictationRow::finishTask(QPointer<DictationRow> row, QPointer<DictationSession> session) {
    if (!session) {
        co_return;
    }
    const std::optional<QString> text = co_await session->finish();
    // The row may have been destroyed while the transcript was awaited, so it is tested before its
    // callback is read. Without a text nothing is delivered.
    if (text && row && row->m_onText) {
        row->m_onText(*text);
    }
}

} // namespace brisvel::ui
