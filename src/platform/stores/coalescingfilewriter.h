#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace brisvel::platform {

// Keeps a file in step with an in-memory state without making the caller wait for the disk.
//
// `requestWrite` asks for the file to be rewritten soon: from the event loop, the state is serialised
// on the caller's thread and written atomically (AtomicFile) on a worker thread. A burst of requests
// costs one write; a request made while a write runs leads to one more write, of the latest state. So
// a hundred changes in a row cost a couple of writes, not a hundred flushes to disk.
class CoalescingFileWriter : public QObject {
    Q_OBJECT

public:
    using Serializer = std::function<QByteArray()>;
    using FailureHandler = std::function<void(const Failure&)>;

    // `onFailure` hears of every write that fails (to log it); it may be empty.
    CoalescingFileWriter(QString path, Serializer serializer, FailureHandler onFailure = {},
                         QObject* parent = nullptr);
    // Waits for a running write and writes what is still pending, so nothing asked for is lost.
    ~CoalescingFileWriter() override;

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

private:
    void start();
    void finish(const Result<void>& result);
    void record(const Result<void>& result);

    QString m_path;
    Serializer m_serializer;
    FailureHandler m_onFailure;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_running = false;
    std::optional<Failure> m_lastFailure;
    QFuture<Result<void>> m_future;
    QFutureWatcher<Result<void>> m_watcher;
};

} // namespace brisvel::platform
