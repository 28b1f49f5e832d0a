#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace brisvel::platform {

// Turns the signals by which a session ends a process (SIGTERM at logout or shutdown, SIGHUP when its
// terminal goes, SIGINT) into a Qt signal delivered by the event loop, so the app can quit in order and
// write what it has not written yet instead of dying on the spot. One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~TerminationSignals() override;

    // The handlers are in place.
    bool isListening() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace brisvel::platform
