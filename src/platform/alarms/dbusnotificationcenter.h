#pragma once

#include "core/foundation/calendarcontext.h"
#include "platform/alarms/notificationcenter.h"
#include "platform/alarms/notificationrecordjson.h"
#include "platform/alarms/wallclocktimer.h"
#include "platform/foundation/logger.h"
#include "platform/stores/coalescingfilewriter.h"
#include "platform/stores/versionedjsonfile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace brisvel::platform {

class SoundLibrary;
class SoundPlayer;
class SystemTimeEvents;

// Local notifications on the desktop: freedesktop notifications over the session bus.
//
// The desktop's notification server shows a notification at once; waiting for the trigger date is our
// job. Pending requests are queued in "notifications.json" in the data folder (with the categories and
// the list of shown notifications), rewritten atomically after every change (off the caller's thread, a
// burst of changes in one write), and a wall-clock timer shows
// each request when its date comes; a request whose date passed while the app was not running or the
// machine slept is shown as soon as the center sees it. A request that cannot be shown because no
// server is there waits for one to appear.
//
// A request with a replacement key takes the place of the notification of the same key still shown
// (the server's replaces_id), so that a reminder's follow-ups do not stack on the desktop.
//
// Categories become the notification's actions, after a "default" action (a click on the
// notification). The server's ActionInvoked becomes a response with that action ("default" = tap), and
// its NotificationClosed with reason 2 (dismissed by the user) becomes a dismiss response for
// categories that ask for one; closing for any other reason is not the user's answer. Signals are
// accepted only from the bus name that owns org.freedesktop.Notifications, and only for notifications
// that same server showed for us. Bodies are plain text: escaped when the server reads markup.
//
// Sounds: a server that plays sounds is given the file ("sound-file") or told to keep quiet
// ("suppress-sound") for a silent request, and plays its own default otherwise; for a server that plays
// none, the center plays the request's sound itself, once, when the notification is shown.
//
// Permission is granted while a notification server owns the bus name (or can be started by the bus).
class DBusNotificationCenter final : public NotificationCenter {
    Q_OBJECT

public:
    static inline const QString kFileName = QStringLiteral("notifications.json");
    static inline const QString kServiceName = QStringLiteral("org.freedesktop.Notifications");

    struct Setup {
        QDBusConnection bus{QString()};    // the session bus in the app; none by default
        QString folder = {};               // where the queue is kept
        const core::CalendarContext& time; // "now", and the calendar that trigger dates are read in
        SystemTimeEvents* timeEvents = nullptr;
        Logger* logger = nullptr;             // null: the "BrisvelReminders.alarms" logging category
        const SoundLibrary* sounds = nullptr; // null: no sound files
        SoundPlayer* player = nullptr;        // plays sounds the server does not; null: none
        QString appName = QStringLiteral("Brisvel Reminders");
        QString appIcon = QStringLiteral("brisvel-reminders");
        QString desktopEntry = QStringLiteral("brisvel-reminders");
    };

    explicit DBusNotificationCenter(Setup setup, QObject* parent = nullptr);
    ~DBusNotificationCenter() override;

    QCoro::Task<Result<bool>> requestAuthorization(int permissions) override;
    void setCategories(const QList<NotificationCategory>& categories) override;
    // Fails when the trigger does not name one date (it must give year, month, day, hour and minute and
    // not repeat), or when the queue cannot be saved: after a save failed, each call first tries to save
    // again, and nothing changes while that fails.
    QCoro::Task<Result<void>> add(NotificationRequest request) override;
    QCoro::Task<QList<NotificationRequest>> pendingRequests() override;
    void removePending(const QStringList& identifiers) override;
    void removeAllPending() override;
    QCoro::Task<QList<DeliveredNotification>> listDelivered() override;
    void removeDelivered(const QStringList& identifiers) override;
    void removeAllDelivered() override;

    // Shows a notice of the app itself at once, not a reminder: it is not queued or saved (so it works on
    // a full disk), never listed as delivered and has no actions. A later notice takes the place of an
    // earlier one still shown; a notice never replaces, nor is replaced by, a reminder's notification.
    // Without a server it is dropped, and logged.
    void showNotice(const QString& title, const QString& body);

    const QString& filePath() const { return m_filePath; }
    // The unique bus name of the notification server as last seen (empty: none).
    const QString& serverName() const { return m_owner; }
    // What the server said it supports ("actions", "body-markup", "sound"...); absent until it answered.
    std::optional<QStringList> serverCapabilities() const {
        return m_capabilitiesKnown ? std::optional(m_capabilities) : std::nullopt;
    }
    // Looks at the clock now (as after a resume): shows what is due.
    void checkNow() { m_timer.recheck(); }
    const WallClockTimer& timer() const { return m_timer; }
    // Writes what is not on disk yet, now (the destructor does too).
    Result<void> flush() { return m_writer.flush(); }

    // The body as sent to a server that reads markup (`markup`) or plain text.
    static QString bodyForServer(const QString& body, bool markup);

private slots:
    void onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    struct InFlight {
        PendingNotification pending;
        QString soundToPlay;    // played by us once the notification is shown; empty: none
        bool withdrawn = false; // removed by the app while the server was being asked
        bool missed = false;    // came from the missed requests
    };

    void load();
    void save() { m_writer.requestWrite(); }
    QByteArray serialize() const;
    void rearm();
    void showDue();
    void show(PendingNotification pending, bool missed);
    void onShown(quint64 serial, const QDBusMessage& reply);
    void setOwner(const QString& owner);
    void askCapabilities();
    void closeOnServer(const ShownNotification& shown);
    const ShownNotification* findShown(uint id, const QString& sender) const;
    std::optional<core::Date> fireDate(const NotificationTrigger& trigger) const;
    QDBusMessage serverCall(const QString& method) const;

    QDBusConnection m_bus;
    QString m_filePath;
    const core::CalendarContext& m_time;
    std::unique_ptr<Logger> m_ownLogger;
    Logger* m_logger;
    QString m_appName;
    QString m_appIcon;
    QString m_desktopEntry;
    const SoundLibrary* m_sounds = nullptr;
    SoundPlayer* m_player = nullptr;

    QList<NotificationCategory> m_categories;
    QList<PendingNotification> m_pending;
    // Requests whose date passed while the app was not running. For the app they were delivered at their
    // date (they are listed and removed as delivered, never withdrawn with the pending ones); they are
    // shown as soon as a server can show them. Kept in the file among the pending requests.
    QList<PendingNotification> m_missed;
    QList<ShownNotification> m_shown;
    QHash<quint64, InFlight> m_inFlight; // by a serial number of our own
    SetAsideGuard m_unreadable;          // an unreadable file is replaced only once a copy is made
    CoalescingFileWriter m_writer;       // after the lists: it writes them once more when destroyed
    quint64 m_nextSerial = 0;

    QString m_owner;
    bool m_capabilitiesKnown = false;
    QStringList m_capabilities;
    // After a failed attempt to show, due requests wait until then (or until a server appears).
    std::optional<core::Date> m_retryAfter;
    // The last notice shown, by the server that showed it (0: none).
    uint m_noticeID = 0;
    QString m_noticeServer;

    QDBusServiceWatcher m_watcher;
    WallClockTimer m_timer;
};

} // namespace brisvel::platform
