#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::testing {

// The speech service of a dictation: answers with `text`, or throws `failure` as the service's error.
// While `holding` is true, every request waits until `release` is called, so a test can act while a
// transcription is in flight.
class FakeTranscriber : public QObject {
    Q_OBJECT

public:
    struct Call {
        std::string audio;
        std::string fileName;
    };

    QCoro::Task<std::string> transcribe(std::string audio, std::string fileName);
    // Lets every waiting request answer with what `text` and `failure` say now.
    void release() { emit released(); }
    // Requests that have started but not answered yet.
    int pending() const { return m_pending; }

    std::vector<Call> calls;
    std::string text = "hola";
    std::optional<std::string> failure;
    bool holding = false;

signals:
    void released();

private:
    int m_pending = 0;
};

} // namespace brisvel::testing
