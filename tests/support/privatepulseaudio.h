#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brisvel::testing {

// A PulseAudio daemon of the test's own, with a private runtime folder, no configuration of the user's
// and one null sink ("brisveltest"), so that a test can play into the sink and record its monitor
// without touching a real sound card. The daemon stops with the object.
class PrivatePulseAudio {
public:
    static constexpr const char* kSink = "brisveltest";

    PrivatePulseAudio();
    ~PrivatePulseAudio();
    PrivatePulseAudio(const PrivatePulseAudio&) = delete;
    PrivatePulseAudio& operator=(const PrivatePulseAudio&) = delete;

    bool isRunning() const { return m_problem.isEmpty(); }
    // Why the daemon did not start (when it did not).
    const QString& problem() const { return m_problem; }
    // "unix:<socket>", for a client's server property.
    QString server() const;
    // A GStreamer source description recording the sink's monitor.
    QString monitorSource() const;
    // A GStreamer sink description playing into the null sink.
    QString sinkOutput() const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_problem;
};

} // namespace brisvel::testing
