#include "platform/stores/coalescingfilewriter.h"

#include "platform/stores/atomicfile.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace brisvel::platform {

CoalescingFileWriter::CoalescingFileWriter(QString path, Serializer serializer, FailureHandler onFailure,
                                           QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_serializer(std::move(serializer)),
      m_onFailure(std::move(onFailure)) {
    connect(&m_watcher, &QFutureWatcher<Result<void>>::finished, this, [this] {
        if (m_running) {
            finish(m_future.result());
        }
    });
}

CoalescingFileWriter::~CoalescingFileWriter() {
    m_watcher.disconnect(this);
    flush();
}

void CoalescingFileWriter::requestWrite() {
    m_dirty = true;
    if (m_scheduled || m_running) {
        return; // the scheduled write, or the one after the running write, takes the latest state
    }
    m_scheduled = true;
    QTimer::singleShot(0, this, &CoalescingFileWriter::start);
}

void CoalescingFileWriter::start() {
    m_scheduled = false;
    if (m_running || !m_dirty) {
        return;
    }
    m_dirty = false;
    m_running = true;
    m_future =
        QtConcurrent::run([path = m_path, bytes = m_serializer()] { return AtomicFile::write(path, bytes); });
    m_watcher.setFuture(m_future);
}

void CoalescingFileWriter::record(const Result<void>& result) {
    m_lastFailure = result ? std::nullopt : std::optional(result.error());
    if (m_lastFailure && m_onFailure) {
        m_onFailure(*m_lastFailure);
    }
}

void CoalescingFileWriter::finish(const Result<void>& result) {
    m_running = false;
    record(result);
    if (m_dirty && !m_scheduled) {
        start();
    }
}

Result<void> CoalescingFileWriter::flush() {
    while (m_running) {
        m_future.waitForFinished();
        finish(m_future.result()); // starts the next write when more is pending
    }
    if (m_dirty) {
        m_dirty = false;
        record(AtomicFile::write(m_path, m_serializer()));
    }
    if (m_lastFailure) {
        return *m_lastFailure;
    }
    return Result<void>::success();
}

Result<void> CoalescingFileWriter::writeNow() {
    m_dirty = true;
    return flush();
}

} // namespace brisvel::platform
