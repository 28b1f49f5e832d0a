#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace brisvel::platform {

// Keeps a file in step with an in-memory state without making the caller wait for the disk.
//
// `requestWrite` asks for the file to be rewritten soon: from the event loop, the state is captured on
// the caller's thread and written atomically (AtomicFile) on the writer's own thread. A burst of requests
// costs one write; a request made while a write runs leads to one more write, of the latest state. So a
// hundred changes in a row cost a couple of writes, not a hundred flushes to disk.
class CoalescingFileWriter : public QObject {
    Q_OBJECT

public:
    using Serializer = std::function<QByteArray()>;
    // Makes the file's bytes on the writer thread from what the preparer captured; may fail.
    using Producer = std::function<Result<QByteArray>()>;
    // Runs on the caller's thread when a write starts: captures the state (cheaply) for the producer.
    using Preparer = std::function<Producer()>;
    using FailureHandler = std::function<void(const Failure&)>;
    // Hears the outcome of every finished write, on the caller's thread.
    using OutcomeHandler = std::function<void(const Result<void>&)>;
    // Replaces the file by the bytes; runs on the writer thread. AtomicFile::write unless replaced.
    using WriteFunction = std::function<Result<void>(const QString& path, const QByteArray& bytes)>;

    // The bytes are made on the caller's thread. `onFailure` hears of every write that fails (to log
    // it); it may be empty.
    CoalescingFileWriter(QString path, Serializer serializer, FailureHandler onFailure = {},
                         QObject* parent = nullptr);
    // The bytes are made on the writer thread by what `preparer` captures.
    CoalescingFileWriter(QString path, Preparer preparer, QObject* parent = nullptr);
    // Waits for a running write and writes what is still pending, so nothing asked for is lost.
    ~CoalescingFileWriter() override;

    void setOutcomeHandler(OutcomeHandler handler) { m_onOutcome = std::move(handler); }
    // For tests of a failing disk.
    void setWriteFunction(WriteFunction write) { m_write = std::move(write); }
    // Asked on the caller's thread before every write; a failure fails the write and leaves the file
    // as it is (an unreadable file whose copy is not made yet, say).
    void setGate(std::function<Result<void>()> gate) { m_gate = std::move(gate); }
    // After a failed write, writes again after this long (unless another write comes first), until one
    // succeeds. Zero (the default): no retry of its own.
    void setRetryInterval(std::chrono::milliseconds interval) { m_retryInterval = interval; }

    void requestWrite();
    // Writes now, on the caller's thread, when anything is pending (after a running write ends).
    // Gives the outcome of the last write.
    Result<void> flush();
    // Writes the state now, on the caller's thread, whether or not anything is pending (after a
    // running write ends); for trying again after a failure.
    Result<void> writeNow();

    // The failure of the last finished write; absent when it succeeded (or none finished yet).
    const std::optional<Failure>& lastFailure() const { return m_lastFailure; }
    bool isIdle() const { return !m_dirty && !m_running; }
    const QString& path() const { return m_path; }
    // Finished writes, successful or not.
    int writesFinished() const { return m_writesFinished; }

private:
    void start();
    Producer prepare();
    void finish(const Result<void>& result);
    void record(const Result<void>& result);
    static Result<void> produceAndWrite(const WriteFunction& write, const QString& path,
                                        const Producer& producer);

    QString m_path;
    Preparer m_preparer;
    FailureHandler m_onFailure;
    OutcomeHandler m_onOutcome;
    WriteFunction m_write;
    std::function<Result<void>()> m_gate;
    std::chrono::milliseconds m_retryInterval{0};
    QTimer m_retryTimer;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_running = false;
    int m_writesFinished = 0;
    std::optional<Failure> m_lastFailure;
    QThreadPool m_pool; // one thread: the writes of this file, in order
    QFuture<Result<void>> m_future;
    QFutureWatcher<Result<void>> m_watcher;
};

} // namespace brisvel::platform
