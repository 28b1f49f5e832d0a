#pragma once

#include "platform/assistant/audiorecorderbackend.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace brisvel::testing {

// Holds a waiting operation until the test opens it.
class Gate : public QObject {
    Q_OBJECT

public:
    void open() { emit opened(); }

signals:
    void opened();
};

// A microphone that records nothing: `record` writes `audio` into the file at once, and the test sets
// the permission, whether recording can start, the input's power and the end of the recording.
class FakeAudioRecorderBackend : public platform::AudioRecorderBackend {
public:
    // The state a test sets and reads; shared with the session that owns the backend.
    struct State {
        bool permission = true;
        Gate* permissionGate = nullptr; // when set, the permission answers once it opens
        int permissionRequests = 0;
        bool canRecord = true;
        QString problem; // what the backend says when it cannot record at all
        bool running = false;
        double power = -160.0;
        QString lastPath;
        double lastLimit = 0.0;
        int records = 0;
        int stops = 0;
        QByteArray audio = QByteArrayLiteral("fake m4a audio");
    };

    explicit FakeAudioRecorderBackend(State& state) : m_state(state) {}

    QCoro::Task<bool> requestRecordPermission() override;
    bool record(const QString& filePath, double limitSeconds) override;
    bool isRecording() override { return m_state.running; }
    double averagePower() override { return m_state.power; }
    void stop() override;
    QString problem() const override { return m_state.problem; }

private:
    State& m_state;
};

} // namespace brisvel::testing
