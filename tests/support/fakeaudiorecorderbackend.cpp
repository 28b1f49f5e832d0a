/*
 * Acts out a microphone through the State the test holds: the permission request can wait on a
 * gate, and a recording is a whole file written at once, after which only the running flag tells
 * that it goes on.
 */
#include "support/fakeaudiorecorderbackend.h"

#include <QFile>
#include <qcoro/qcorosignal.h>

namespace brisvel::testing {

QCoro::Task<bool> FakeAudioRecorderBackend::requestRecordPermission() {
    ++m_state.permissionRequests;
    if (m_state.permissionGate != nullptr) {
        // The gate does not remember having opened, so it must open after this wait has begun, or
        // the request stays suspended.
        co_await qCoro(m_state.permissionGate, &Gate::opened);
    }
    co_return m_state.permission;
}

bool FakeAudioRecorderBackend::record(const QString& filePath, double limitSeconds) {
    ++m_state.records;
    m_state.lastPath = filePath;
    m_state.lastLimit = limitSeconds;
    if (!m_state.canRecord) {
        return false;
    }
    QFile file(filePath);
    // A short write counts as a failure too, before running is set.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_state.audio) != m_state.audio.size()) {
        return false;
    }
    m_state.running = true;
    return true;
}

void FakeAudioRecorderBackend::stop() {
    if (m_state.running) {
        ++m_state.stops;
    }
    m_state.running = false;
}

} // namespace brisvel::testing
