#pragma once

#include "core/alarms/alarmpresentation.h"
#include "core/alarms/alarmsignature.h"
#include "core/alarms/missingalarm.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "core/models/calendareventalarm.h"
#include "core/models/calendareventsnapshot.h"
#include "platform/alarms/alarmservice.h"
#include "services/foundation/syncrequester.h"
#include "services/stores/currentsettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::core {
struct Reminder;
}

namespace brisvel::platform {
class Logger;
class NotificationCenter;
class Sleeper;
} // namespace brisvel::platform

namespace brisvel::services {

class CalendarRingPlanner;

// Marks the end of one sync pass, for whoever waits on it.
class SyncPassHandle : public QObject {
    Q_OBJECT

public:
    bool isFinished() const { return m_finished; }
    void finish();

signals:
    void finished();

private:
    bool m_finished = false;
};

// Keeps what rings on this computer in step with the reminders, the settings and the calendar
// events. Owns the alarm state the screens show, follows the alarm service's updates, collapses bursts
// of sync requests into one pass 0.3 s after the last, and runs passes strictly one after another.
// Each pass chooses the channel from the settings: alarms (`ignoresSilentMode` on) or notifications.
class AlarmSyncService : public QObject, public SyncRequester {
    Q_OBJECT

public:
    // One channel's half of a pass, given the pass's settings snapshot. Writes its results into the
    // service's observable state. Never fails: it handles and reports its own errors.
    class ChannelPass {
    public:
        virtual ~ChannelPass();
        virtual QCoro::Task<> run(AlarmSyncService& service, core::AppSettings settings) = 0;
    };

    struct Dependencies {
        platform::AlarmService& alarmService;
        platform::NotificationCenter& notificationCenter;
        // The settings in force, copied at the start of each pass.
        const CurrentSettings& settings;
        std::shared_ptr<platform::Logger> logger;
        std::shared_ptr<platform::Sleeper> sleeper;
        // The two channels (the app gives AlarmChannel and NotificationChannel); both required.
        std::unique_ptr<ChannelPass> alarmPass;        // syncAlarms
        std::unique_ptr<ChannelPass> notificationPass; // syncNotifications
        // Calendar-event ring planning; required by the first planning (a service whose channels plan
        // their rings otherwise may leave it out).
        std::shared_ptr<CalendarRingPlanner> calendarPlanner = {};
    };

    // One ring an alarm-channel pass has to schedule.
    using MissingAlarm = core::MissingAlarm;

    // Gives the calendar-event rings of one channel pass, as planCalendarEventAlarms does (which the
    // channels call unless given another source).
    using RingSource = std::function<std::vector<core::CalendarEventAlarm>(
        AlarmSyncService& service, const core::AppSettings& settings,
        const std::optional<std::unordered_set<core::Uuid>>& existingAlarmIDs, core::Date now)>;
    // The ring source both channels use unless given another: the service's planCalendarEventAlarms.
    static RingSource standardRingSource();

    // Ends every reminder alarm's signature and the suffix of calendar-ring ids; changing it rebuilds
    // every alarm.
    static constexpr int alarmSignatureRevision = core::alarmSignatureRevision;

    static constexpr std::chrono::milliseconds kDebounce{300};
    // While observing, a pass is also requested this often: rings left out for want of room move in
    // as their time approaches, and slots freed meanwhile are filled.
    static constexpr std::chrono::hours kRefreshInterval{1};

    // Reads the alarm service's authorization state last.
    explicit AlarmSyncService(Dependencies dependencies, QObject* parent = nullptr);
    ~AlarmSyncService() override;

    // Observable state; each setter notifies only when the value changes.
    platform::AlarmAuthorizationState authorizationState() const { return m_authorizationState; }
    void setAuthorizationState(platform::AlarmAuthorizationState state);
    // Ids of the alarms that are ringing now.
    const std::unordered_set<core::Uuid>& alertingAlarmIDs() const { return m_alertingAlarmIDs; }
    void setAlertingAlarmIDs(std::unordered_set<core::Uuid> ids);
    bool limitReached() const { return m_limitReached; }
    void setLimitReached(bool reached);
    const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(std::optional<QString> error);
    bool notificationsAuthorized() const { return m_notificationsAuthorized; }
    void setNotificationsAuthorized(bool authorized);
    const std::vector<core::CalendarEventAlarm>& scheduledEventAlarms() const {
        return m_scheduledEventAlarms;
    }
    void setScheduledEventAlarms(std::vector<core::CalendarEventAlarm> alarms);
    // The occurrence key of the event whose detail the list opens next; the list clears it.
    const std::optional<std::string>& pendingOpenedEventID() const { return m_pendingOpenedEventID; }
    void setPendingOpenedEventID(std::optional<std::string> key);

    platform::AlarmService& alarmService() const { return *m_alarmService; }
    platform::NotificationCenter& notificationCenter() const { return *m_notificationCenter; }
    platform::Logger& logger() const { return *m_logger; }

    // Follows the alarm service's updates (once per instance, starting from its current list): the
    // ringing ids, and a sync requested
    // whenever an alarm starts or stops ringing, and every hour (kRefreshInterval). Asks for alarm
    // permission while it is undecided, then runs one pass.
    QCoro::Task<> startObserving();
    // The hourly request of a sync (active once observing).
    const QTimer& refreshTimer() const { return m_refreshTimer; }
    // Asks for a sync soon: a pass starts 0.3 s after the last of a burst of requests. Returns at once.
    void requestSync() override;
    // Runs one pass after every earlier pass has finished; returns when this pass has finished. Every
    // call runs a pass of its own, in call order.
    QCoro::Task<> sync();
    // Asks the user for alarm permission; true when the state is then authorized.
    QCoro::Task<bool> requestAuthorization();

    // The calendar-event rings that must exist now, for a channel's pass: the events of the chosen
    // calendars for the coming seven days planned and merged with the ring bookkeeping, in ring order.
    // The alarm channel passes the ids of every alarm the alarm service holds (so that a ring it no
    // longer holds rings again a minute later); the notification channel passes none.
    std::vector<core::CalendarEventAlarm>
    planCalendarEventAlarms(const core::AppSettings& settings,
                            const std::optional<std::unordered_set<core::Uuid>>& existingAlarmIDs,
                            core::Date now);
    // The user confirmed the occurrence ("Enterado"): its current ring is dropped (and its delivered
    // notification removed), the confirmation recorded, and a pass run; returns when that pass is done.
    QCoro::Task<> acknowledge(core::CalendarEventSnapshot event);
    // The rings whose id is in the set, in the order of the list.
    static std::vector<core::CalendarEventAlarm>
    ringsWithIDs(const std::vector<core::CalendarEventAlarm>& rings,
                 const std::unordered_set<core::Uuid>& ids);

    // The two channels' halves of a pass.
    QCoro::Task<> syncAlarms(const core::AppSettings& settings);
    QCoro::Task<> syncNotifications(const core::AppSettings& settings);

    // The alarm of one reminder ring, scheduled under `alarmID`: the reminder's title, the buttons and
    // intents of the settings' stop and secondary actions, the reminder tint, the settings' sound.
    static platform::AlarmConfiguration
    reminderAlarmConfiguration(const core::Reminder& reminder, core::Date fireDate, core::Uuid alarmID,
                               const core::AppSettings& settings,
                               core::AlarmAlertForm form = core::kAlarmAlertForm);
    // The alarm of one calendar-event ring, scheduled under the ring's id: its alert title, "Detener" and
    // "Abrir app", the calendar tint, the settings' sound.
    static platform::AlarmConfiguration
    calendarEventAlarmConfiguration(const core::CalendarEventAlarm& ring, const core::AppSettings& settings,
                                    core::AlarmAlertForm form = core::kAlarmAlertForm);
    // The button of an alarm action (none for `none`).
    static std::optional<platform::AlarmButton> alarmButton(core::AlarmAction action,
                                                            const core::AppSettings& settings);

signals:
    void authorizationStateChanged();
    void alertingAlarmIDsChanged();
    void limitReachedChanged();
    void lastErrorChanged();
    void notificationsAuthorizedChanged();
    void scheduledEventAlarmsChanged();
    void pendingOpenedEventIDChanged();

private:
    CalendarRingPlanner& calendarPlanner();
    void observeAuthorizationUpdate(platform::AlarmAuthorizationState state);
    void observeAlarmUpdate(const QList<platform::Alarm>& alarms);
    std::shared_ptr<SyncPassHandle> startPass();
    QCoro::Task<> performSync();
    static QCoro::Task<> debounce(QPointer<AlarmSyncService> service,
                                  std::shared_ptr<platform::Sleeper> sleeper, std::uint64_t generation);
    static QCoro::Task<> runPass(QPointer<AlarmSyncService> service,
                                 std::shared_ptr<SyncPassHandle> predecessor,
                                 std::shared_ptr<SyncPassHandle> pass);

    platform::AlarmService* m_alarmService;
    platform::NotificationCenter* m_notificationCenter;
    const CurrentSettings& m_settings;
    std::shared_ptr<platform::Logger> m_logger;
    std::shared_ptr<platform::Sleeper> m_sleeper;
    std::unique_ptr<ChannelPass> m_alarmPass;
    std::unique_ptr<ChannelPass> m_notificationPass;
    std::shared_ptr<CalendarRingPlanner> m_calendarPlanner;

    platform::AlarmAuthorizationState m_authorizationState;
    std::unordered_set<core::Uuid> m_alertingAlarmIDs;
    bool m_limitReached = false;
    std::optional<QString> m_lastError;
    bool m_notificationsAuthorized = true;
    std::vector<core::CalendarEventAlarm> m_scheduledEventAlarms;
    std::optional<std::string> m_pendingOpenedEventID;

    std::shared_ptr<SyncPassHandle> m_lastSync; // the most recently started pass
    std::uint64_t m_requestGeneration = 0;      // a debounce ends without a pass unless it is the latest
    bool m_isObserving = false;
    QTimer m_refreshTimer;
};

} // namespace brisvel::services
