/*
 * Drives one recording at a time through a platform backend and mirrors its state into signalled
 * values. The path in m_current decides whether there is a clip: start sets it, tearDown clears
 * it, and a timer polls the backend in between. stop leaves the file to the caller, while
 * discarding, restarting or destroying the recorder deletes it.
 */
#include "services/assistant/audiorecorder.h"

#include "platform/assistant/dictationclipfolder.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace brisvel::services {

AudioRecorder::AudioRecorder(std::unique_ptr<platform::AudioRecorderBackend> backend, QString clipFolder,
                             const core::Clock& clock, QObject* parent)
    : QObject(parent), m_backend(std::move(backend)), m_clipFolder(std::move(clipFolder)), m_clock(clock) {
    m_meter.setInterval(kMeterMilliseconds);
    connect(&m_meter, &QTimer::timeout, this, &AudioRecorder::updateMeter);
}

AudioRecorder::~AudioRecorder() {
    // A clip nobody stopped is private audio nobody will use.
    if (m_current) {
        m_backend->stop();
        QFile::remove(*m_current);
    }
}

double AudioRecorder::levelForPower(double decibels) {
    // Comparisons with NaN are false, so clamp would let it through as a level.
    if (std::isnan(decibels)) {
        return 0.0;
    }
    // Linear over 50 dB: -25 dB gives 25 / 50 = 0.5, and -60 dB gives -0.2, clamped to 0.
    return std::clamp((decibels + 50.0) / 50.0, 0.0, 1.0);
}

// The new clip is published only once the backend records, so a throw leaves no current clip.
void AudioRecorder::start() {
    if (m_current) {
        m_backend->stop();
        QFile::remove(*m_current);
        tearDown();
    }
    const QString path = platform::DictationClipFolder::newClipPath(m_clipFolder);
    if (!platform::DictationClipFolder::createPrivateFile(path)) {
        throw RecorderError();
    }
    if (!m_backend->record(path, kLimitSeconds)) {
        QFile::remove(path);
        throw RecorderError(m_backend->problem());
    }
    m_current = path;
    setRecording(true);
    // Cleared here and not in tearDown, so the flag can still be read after stop.
    setReachedLimit(false);
    setStartedAt(m_clock.now());
    m_meter.start();
}

std::optional<QString> AudioRecorder::stop() {
    if (!m_current) {
        return std::nullopt;
    }
    m_backend->stop();
    // Copied first, because tearDown empties m_current.
    const QString path = *m_current;
    tearDown();
    return path;
}

void AudioRecorder::discard() {
    if (!m_current) {
        return;
    }
    m_backend->stop();
    QFile::remove(*m_current);
    tearDown();
}

// Polling is how a stop by the backend itself is noticed. The clip stays current after that, and
// the timer runs on until stop or discard.
void AudioRecorder::updateMeter() {
    if (!m_current) {
        return;
    }
    if (m_backend->isRecording()) {
        setLevel(levelForPower(m_backend->averagePower()));
        return;
    }
    if (m_isRecording) {
        setReachedLimit(true);
    }
    setLevel(0.0);
}

// Touches neither backend nor file: callers must stop the backend and take or delete the path
// beforehand.
void AudioRecorder::tearDown() {
    m_meter.stop();
    m_current.reset();
    setRecording(false);
    setLevel(0.0);
    setStartedAt(std::nullopt);
}

// Like the setters below, stores before emitting, so a slot that calls the getter sees the new
// value.
void AudioRecorder::setRecording(bool value) {
    if (m_isRecording != value) {
        m_isRecording = value;
        emit isRecordingChanged(value);
    }
}

void AudioRecorder::setLevel(double value) {
    if (m_level != value) {
        m_level = value;
        emit levelChanged(value);
    }
}

void AudioRecorder::setStartedAt(std::optional<core::Date> value) {
    if (m_startedAt != value) {
        m_startedAt = value;
        emit startedAtChanged();
    }
}

void AudioRecorder::setReachedLimit(bool value) {
    if (m_reachedLimit != value) {
        m_reachedLimit = value;
        emit reachedLimitChanged(value);
    }
}

} // namespace brisvel::services
