#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace brisvel::platform {
class AlarmService;
}

namespace brisvel::services {

// Tells the user when the alarms cannot be saved (a full disk): while the alarms file cannot be written
// the alarm service holds and rings the alarms from memory and retries the write, and this says so.
//
// A failure episode runs from a failed write to the next write that succeeds. Each episode is told once
// by `notify` (a desktop notification, for a user whose window is hidden), however many retries fail in
// it; `failing()` holds for the whole episode, for the list's banner. A later episode is told again.
class AlarmSaveWarning final : public QObject {
    Q_OBJECT

public:
    // Shows one notification with this title and body.
    using Notify = std::function<void(const QString& title, const QString& body)>;

    AlarmSaveWarning(platform::AlarmService& alarms, Notify notify, QObject* parent = nullptr);

    // Whether the alarms file could not be written last time.
    bool failing() const { return m_failing; }
    // How many episodes the user was told of.
    int notices() const { return m_notices; }

signals:
    // `failing()` changed.
    void failingChanged();

private:
    void follow();

    platform::AlarmService& m_alarms;
    Notify m_notify;
    bool m_failing = false;
    int m_notices = 0;
};

} // namespace brisvel::services
