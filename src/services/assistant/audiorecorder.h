#pragma once

#include "core/foundation/clock.h"
#include "platform/assistant/audiorecorderbackend.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace brisvel::services {

// Records one dictation clip at a time into a private file ("dictado-<UUID>.m4a" in the clip folder)
// and publishes, while it records, the microphone level (0...1, every 0.06 s), when recording
// started, and whether the recording stopped by itself (its 600-second limit). It knows nothing of
// transcription. Main thread only; every change is signalled only when the value changes.
class AudioRecorder : public QObject {
    Q_OBJECT

public:
    static constexpr double kLimitSeconds = 600.0;
    static constexpr int kMeterMilliseconds = 60;

    // The one failure of `start`: the backend's problem when it names one, else that the microphone
    // cannot be used.
    class RecorderError : public std::exception {
    public:
        RecorderError() = default;
        explicit RecorderError(const QString& problem) : m_message(problem.toStdString()) {}
        const char* what() const noexcept override {
            return m_message.empty() ? "El micrófono no está disponible." : m_message.c_str();
        }

    private:
        std::string m_message;
    };

    AudioRecorder(std::unique_ptr<platform::AudioRecorderBackend> backend, QString clipFolder,
                  const core::Clock& clock, QObject* parent = nullptr);
    ~AudioRecorder() override;

    bool isRecording() const { return m_isRecording; }
    double level() const { return m_level; }
    std::optional<core::Date> startedAt() const { return m_startedAt; }
    bool reachedLimit() const { return m_reachedLimit; }
    // Whether a clip is current (started and neither stopped nor discarded), also after it stopped by
    // itself.
    bool hasRecording() const { return m_current.has_value(); }

    // Begins a new clip; an earlier clip that was never stopped is discarded first (its file deleted).
    // Throws RecorderError when the microphone or the encoder cannot be used.
    void start();
    // Ends the current clip and returns its file, which stays on disk; none without a current clip.
    std::optional<QString> stop();
    // Ends the current clip, if any, and deletes its file.
    void discard();
    // One sample of the level; the meter calls it every 0.06 s while recording.
    void updateMeter();

    platform::AudioRecorderBackend& backend() { return *m_backend; }

    // Maps an average power in decibels to a level: -50 dB and below give 0, 0 dB and above 1.
    static double levelForPower(double decibels);

signals:
    void isRecordingChanged(bool recording);
    void levelChanged(double level);
    void startedAtChanged();
    void reachedLimitChanged(bool reached);

private:
    void tearDown();
    void setRecording(bool value);
    void setLevel(double value);
    void setStartedAt(std::optional<core::Date> value);
    void setReachedLimit(bool value);

    std::unique_ptr<platform::AudioRecorderBackend> m_backend;
    QString m_clipFolder;
    const core::Clock& m_clock;
    QTimer m_meter;
    std::optional<QString> m_current; // the file of the current clip
    bool m_isRecording = false;
    double m_level = 0.0;
    std::optional<core::Date> m_startedAt;
    bool m_reachedLimit = false;
};

} // namespace brisvel::services
