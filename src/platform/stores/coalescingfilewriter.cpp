/*
 * Turns requests to save into as few background file writes as possible. A request marks the state
 * dirty and schedules a start, which captures the state and hands it to a one-thread pool; the
 * watcher's signal then brings the result back, where it is recorded and a further write begins if
 * the state is dirty again. Flushing drives the same steps while blocking. The flags for dirty,
 * scheduled and running are touched only outside the pool's task.
 */
#include "platform/stores/coalescingfilewriter.h"

#include "platform/stores/atomicfile.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace brisvel::platform {

namespace {
constexpr int kIdleThreadMilliseconds = 30000;
} // namespace

// The serializer runs inside the preparer, so the producer merely hands over bytes already made.
CoalescingFileWriter::CoalescingFileWriter(QString path, Serializer serializer, FailureHandler onFailure,
                                           QObject* parent)
    : CoalescingFileWriter(std::move(path), Preparer([serializer = std::move(serializer)]() -> Producer {
                               return [bytes = serializer()] { return Result<QByteArray>(bytes); };
                           }),
                           parent) {
    m_onFailure = std::move(onFailure);
}

CoalescingFileWriter::CoalescingFileWriter(QString path, Preparer preparer, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_preparer(std::move(preparer)), m_write(&AtomicFile::write) {
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        if (m_lastFailure) {
            requestWrite();
        }
    });
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(kIdleThreadMilliseconds);
    connect(&m_watcher, &QFutureWatcher<Result<void>>::finished, this, [this] {
        // When flush has already finished this write, m_running is false and the late signal is
        // ignored, so no result is recorded twice.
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
    // A zero delay waits for the event loop, so requests made before it runs share one write.
    QTimer::singleShot(0, this, &CoalescingFileWriter::start);
}

// Static and fed with copies, so the pool's task reads no members that may change meanwhile.
Result<void> CoalescingFileWriter::produceAndWrite(const WriteFunction& write, const QString& path,
                                                   const Producer& producer) {
    const Result<QByteArray> bytes = producer();
    if (!bytes) {
        return bytes.error();
    }
    return write(path, bytes.value());
}

CoalescingFileWriter::Producer CoalescingFileWriter::prepare() {
    if (m_gate) {
        if (const Result<void> open = m_gate(); !open) {
            // A closed gate becomes a producer that yields the failure, so it is recorded like a
            // failed write and the preparer is not run.
            return [failure = open.error()] { return Result<QByteArray>(failure); };
        }
    }
    return m_preparer();
}

void CoalescingFileWriter::start() {
    m_scheduled = false;
    // A flush may have done the work before the scheduled call arrives.
    if (m_running || !m_dirty) {
        return;
    }
    m_dirty = false;
    m_running = true;
    // prepare() is evaluated here, while the lambda is built, not on the pool's thread.
    m_future = QtConcurrent::run(&m_pool, [write = m_write, path = m_path, producer = prepare()] {
        return produceAndWrite(write, path, producer);
    });
    m_watcher.setFuture(m_future);
}

void CoalescingFileWriter::record(const Result<void>& result) {
    ++m_writesFinished;
    m_lastFailure = result ? std::nullopt : std::optional(result.error());
    if (m_lastFailure && m_onFailure) {
        m_onFailure(*m_lastFailure);
    }
    if (m_lastFailure && m_retryInterval.count() > 0) {
        m_retryTimer.start(m_retryInterval);
    } else if (!m_lastFailure) {
        m_retryTimer.stop();
    }
    if (m_onOutcome) {
        m_onOutcome(result);
    }
}

void CoalescingFileWriter::finish(const Result<void>& result) {
    m_running = false;
    record(result);
    // A handler called by record may have requested a write already; its scheduled start then does
    // the work.
    if (m_dirty && !m_scheduled) {
        start();
    }
}

Result<void> CoalescingFileWriter::flush() {
    while (m_running) {
        m_future.waitForFinished();
        finish(m_future.result()); // starts the next write when more is pending
    }
    // Covers a request whose scheduled start has not run yet.
    if (m_dirty) {
        m_dirty = false;
        record(produceAndWrite(m_write, m_path, prepare()));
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
