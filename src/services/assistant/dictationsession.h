#pragma once

#include "core/foundation/clock.h"
#include "platform/assistant/audiorecorderbackend.h"
#include "services/assistant/assistantservice.h"
#include "services/assistant/audiorecorder.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

// What a dictation needs from the app: a microphone of its own, the clip folder, the clock, and the
// speech service that turns a clip into text. Built once by the composition root; each screen makes
// its own sessions from it.
struct DictationEnvironment {
    // A fresh microphone for each session.
    std::function<std::unique_ptr<platform::AudioRecorderBackend>()> makeBackend;
    QString clipFolder;
    const core::Clock& clock;
    AssistantService& assistant;
};

// Turns one spoken clip into text: asks for the microphone, records with its own AudioRecorder,
// sends the clip to the speech service and hands the transcript back. Nothing is thrown: every
// failure ends as a Spanish message in `error`; a clip whose transcription failed is kept for `retry`.
// A transcription that returns after `discard` (or after the session is gone) is dropped and its clip
// deleted. Main thread only; each change is signalled only when the value changes.
class DictationSession : public QObject {
    Q_OBJECT

public:
    enum class Phase { idle, recording, transcribing };

    static constexpr const char* kDeniedMessage =
        "Brisvel no tiene permiso para usar el micrófono. Actívalo en la configuración del sistema.";
    static constexpr const char* kStartFailedPrefix = "No se pudo empezar a grabar: ";
    static constexpr const char* kNothingHeardMessage =
        "No se escuchó nada en la grabación. Intenta de nuevo.";
    static constexpr const char* kUnreadableClipMessage = "No se pudo leer la grabación.";

    explicit DictationSession(const DictationEnvironment& environment, QObject* parent = nullptr);
    ~DictationSession() override;

    Phase phase() const { return m_phase; }
    const std::optional<QString>& error() const { return m_error; }
    bool canRetry() const { return m_canRetry; }
    bool needsMicrophonePermission() const { return m_needsMicrophonePermission; }
    AudioRecorder& recorder() { return m_recorder; }
    const AudioRecorder& recorder() const { return m_recorder; }
    // The clip kept after a failed transcription.
    const std::optional<QString>& failedAudio() const { return m_failedAudio; }

    // Asks for the microphone and starts recording; only while idle. A session discarded while the
    // permission was asked does not start.
    QCoro::Task<> start();
    // Stops recording and transcribes: the transcript, or none (the reason in `error`).
    QCoro::Task<std::optional<QString>> finish();
    // Sends the kept clip again; only while idle with a kept clip.
    QCoro::Task<std::optional<QString>> retry();
    // Throws the dictation away in any phase: the recording and the kept clip are deleted and a
    // transcription in flight is dropped. The message and the permission flag stay.
    void discard();
    // While idle: clears the message and the permission flag and deletes the kept clip.
    void reset();

signals:
    void phaseChanged(brisvel::services::DictationSession::Phase phase);
    void errorChanged();
    void canRetryChanged(bool canRetry);
    void needsMicrophonePermissionChanged(bool needs);

private:
    QCoro::Task<std::optional<QString>> transcribe(QString path);
    void discardFailedAudio();
    void setPhase(Phase phase);
    void setError(std::optional<QString> error);
    void setCanRetry(bool value);
    void setNeedsMicrophonePermission(bool value);

    const DictationEnvironment& m_environment;
    AudioRecorder m_recorder;
    Phase m_phase = Phase::idle;
    std::optional<QString> m_error;
    bool m_canRetry = false;
    bool m_needsMicrophonePermission = false;
    std::optional<QString> m_failedAudio;
    quint64 m_generation = 0;
};

} // namespace brisvel::services
