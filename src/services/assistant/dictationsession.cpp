/*
 * Takes a dictation from the microphone permission through recording to a trimmed transcript.
 * start leads to the recording phase, finish stops the clip and hands it to transcribe, and
 * transcribe goes back to idle with a text or an error. A clip that failed is kept in
 * m_failedAudio for retry. discard raises m_generation, by which a coroutine that was suspended
 * learns on resuming that its work was dropped.
 */
#include "services/assistant/dictationsession.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <exception>

namespace brisvel::services {

DictationSession::DictationSession(const DictationEnvironment& environment, QObject* parent)
    : QObject(parent), m_environment(environment),
      m_recorder(environment.makeBackend(), environment.clipFolder, environment.clock) {}

DictationSession::~DictationSession() {
    // Nobody can retry once the session is gone.
    if (m_failedAudio) {
        QFile::remove(*m_failedAudio);
    }
}

QCoro::Task<> DictationSession::start() {
    if (m_phase != Phase::idle) {
        co_return;
    }
    setError(std::nullopt);
    // A new dictation gives up the retry of the previous one, even if the permission is then
    // denied.
    discardFailedAudio();
    // Noted before the await: if discard raises the number from 3 to 4 meanwhile, the noted 3 no
    // longer matches. The QPointer turns null if the session is deleted.
    const quint64 generation = m_generation;
    QPointer<DictationSession> self(this);
    const bool granted = co_await m_recorder.backend().requestRecordPermission();
    // Discarded (its screen closed) while the permission was asked: it must not start recording.
    if (!self || m_generation != generation || m_phase != Phase::idle) {
        // A second start that waited for the permission at the same time also ends here: the phase
        // stays idle while asking, and the first to resume sets it to recording.
        co_return;
    }
    setNeedsMicrophonePermission(!granted);
    if (!granted) {
        setError(QString::fromUtf8(kDeniedMessage));
        co_return;
    }
    try {
        m_recorder.start();
    } catch (const std::exception& error) {
        setError(QString::fromUtf8(kStartFailedPrefix) + QString::fromUtf8(error.what()));
        // The phase is still idle, so start can be called again.
        co_return;
    }
    setPhase(Phase::recording);
}

QCoro::Task<std::optional<QString>> DictationSession::finish() {
    if (m_phase != Phase::recording || !m_recorder.hasRecording()) {
        co_return std::nullopt;
    }
    const std::optional<QString> path = m_recorder.stop();
    if (!path) {
        co_return std::nullopt;
    }
    co_return co_await transcribe(*path);
}

QCoro::Task<std::optional<QString>> DictationSession::retry() {
    if (m_phase != Phase::idle || !m_failedAudio) {
        co_return std::nullopt;
    }
    co_return co_await transcribe(*m_failedAudio);
}

// The path is taken by value because retry passes the content of m_failedAudio, which can be reset
// while this coroutine still needs it.
QCoro::Task<std::optional<QString>> DictationSession::transcribe(QString path) {
    setPhase(Phase::transcribing);
    setError(std::nullopt);
    const quint64 generation = m_generation;
    QPointer<DictationSession> self(this);
    std::optional<std::string> text;
    QString failure;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Handled like a failed request below: the clip is kept and a retry is offered.
        failure = QString::fromUtf8(kUnreadableClipMessage);
    } else {
        const QByteArray audio = file.readAll();
        file.close();
        try {
            text = co_await m_environment.assistant.transcribe(audio.toStdString(),
                                                               QFileInfo(path).fileName().toStdString());
        } catch (const std::exception& error) {
            // Only locals are written between the await and the check below, since the session may
            // be gone by now.
            failure = QString::fromUtf8(error.what());
        }
    }
    // Dropped: the session was discarded or is gone. The clip is private audio nobody will use again.
    if (!self || m_generation != generation) {
        // An empty m_failedAudio is unequal to the path, so a clip dropped by discard is removed
        // here. After a dropped retry the file is already deleted, and the removal just returns
        // false.
        if (!self || m_failedAudio != path) {
            QFile::remove(path);
        }
        co_return std::nullopt;
    }
    std::optional<QString> result;
    if (text) {
        QFile::remove(path);
        m_failedAudio.reset();
        setCanRetry(false);
        const QString transcript = QString::fromStdString(*text).trimmed();
        // A transcript of blanks alone counts as an answer: the clip is already deleted and no
        // retry is offered, only the message.
        if (transcript.isEmpty()) {
            setError(QString::fromUtf8(kNothingHeardMessage));
        } else {
            result = transcript;
        }
    } else {
        m_failedAudio = path;
        setCanRetry(true);
        setError(failure);
    }
    // Set last, so that slots of phaseChanged find the error and the retry flag already updated.
    setPhase(Phase::idle);
    co_return result;
}

// Works in every phase. The error text and the permission flag stay as they are; reset clears
// those.
void DictationSession::discard() {
    ++m_generation;
    m_recorder.discard();
    discardFailedAudio();
    setPhase(Phase::idle);
}

// Ignored while recording or transcribing. It leaves m_generation alone, so a start still waiting
// for the permission goes on.
void DictationSession::reset() {
    if (m_phase != Phase::idle) {
        return;
    }
    setError(std::nullopt);
    setNeedsMicrophonePermission(false);
    discardFailedAudio();
}

void DictationSession::discardFailedAudio() {
    if (m_failedAudio) {
        QFile::remove(*m_failedAudio);
    }
    m_failedAudio.reset();
    setCanRetry(false);
}

// As in the setters below, an equal value emits nothing, so callers may set values without
// checking them first.
void DictationSession::setPhase(Phase phase) {
    if (m_phase != phase) {
        m_phase = phase;
        emit phaseChanged(phase);
    }
}

void DictationSession::setError(std::optional<QString> error) {
    if (m_error != error) {
        m_error = std::move(error);
        emit errorChanged();
    }
}

void DictationSession::setCanRetry(bool value) {
    if (m_canRetry != value) {
        m_canRetry = value;
        emit canRetryChanged(value);
    }
}

void DictationSession::setNeedsMicrophonePermission(bool value) {
    if (m_needsMicrophonePermission != value) {
        m_needsMicrophonePermission = value;
        emit needsMicrophonePermissionChanged(value);
    }
}

} // namespace brisvel::services
