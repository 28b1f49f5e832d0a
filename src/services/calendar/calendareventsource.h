#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/date.h"
#include "core/models/calendareventsnapshot.h"
#include "platform/calendar/eventstore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {
class BackgroundRefreshScheduler;
class Logger;
} // namespace brisvel::platform

namespace brisvel::services {

class SyncRequester;

// The app's one gateway to the user's calendars: the access state and the calendar list for the
// calendar settings, the request for access, the events of the chosen calendars copied as snapshots
// for ring planning, a resync after every change of the calendars, and the background refresh that
// plans calendar rings again while the app is not in use.
class CalendarEventSource : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        platform::EventStore& store;
        // Asked for a sync after an access request and after every change of the store: the alarm sync.
        SyncRequester& syncRequester;
        platform::BackgroundRefreshScheduler& refreshScheduler;
        std::shared_ptr<platform::Logger> logger; // subsystem "BrisvelReminders", category "calendar"
        const core::Clock& clock;
        // The user's locale, for the order of calendars; the host's, read at each refresh, by default.
        std::function<std::string()> localeId = {};
    };

    // The delay before the background refresh may run: six hours.
    static constexpr double kBackgroundRefreshDelay = 21600.0;

    explicit CalendarEventSource(Dependencies dependencies, QObject* parent = nullptr);
    ~CalendarEventSource() override;

    // Observable state; each setter notifies only when the value changes.
    platform::EventAuthorizationStatus authorizationStatus() const { return m_authorizationStatus; }
    // The calendars of events in the calendar order (account, then title); empty without full access.
    const QList<platform::EventCalendar>& calendars() const { return m_calendars; }
    // The description of the last failed access request; cleared by a request that works.
    const std::optional<QString>& lastError() const { return m_lastError; }

    // Reads the access state and, with full access, the calendars again.
    void refresh();
    // Asks the user for full access (the store asks once), then refreshes and requests a sync. True
    // when full access is granted now.
    QCoro::Task<bool> requestAccess();
    // The same, asking the user again after an earlier refusal (the calendar screen's second chance).
    QCoro::Task<bool> requestAccessAgain();
    // The occurrences of events of the chosen calendars touching [from, to], as snapshots in the store's
    // order. Empty without full access or when no chosen calendar exists (then the store is not asked).
    std::vector<core::CalendarEventSnapshot> events(const std::vector<std::string>& calendarIDs,
                                                    core::Date from, core::Date to);
    // As `events`, but absent while the store has not finished a read of the chosen calendars over the
    // range (it reads in the background): ring planning then keeps what it has.
    std::optional<std::vector<core::CalendarEventSnapshot>>
    finishedEvents(const std::vector<std::string>& calendarIDs, core::Date from, core::Date to);
    // The calendar with the identifier among `calendars`.
    std::optional<platform::EventCalendar> calendar(const QString& id) const;

    // Turns every change of the store into a refresh and a sync request, for as long as the object lives.
    // Each call adds an observer; callers start it through startObservingStoreChanges.
    void observeStoreChanges();
    // Starts observeStoreChanges unless it was started already (by the app's activation or the calendar
    // settings screen, whichever comes first).
    void startObservingStoreChanges();
    bool isObserving() const { return m_isObserving; }

    // The task of the background refresh: the bundle identifier ("BrisvelReminders" when there is none)
    // followed by ".calendarRefresh". The no-argument form takes the application's name, once per process.
    static QString refreshTaskIdentifier(const QString& bundleIdentifier);
    static QString refreshTaskIdentifier();
    // Asks for the background refresh to run no earlier than six hours from now; a failure is logged.
    void scheduleBackgroundRefresh();

    // The calendar order: by source title, then by title, each with the locale's standard comparison,
    // stable for calendars that compare equal.
    static void sortCalendars(QList<platform::EventCalendar>& calendars, const std::string& localeId);
    // The copy of an event; absent when it has no start.
    static std::optional<core::CalendarEventSnapshot> snapshot(const platform::StoredEvent& event);

signals:
    void authorizationStatusChanged();
    void calendarsChanged();
    void lastErrorChanged();

private:
    bool finishAccessRequest(const platform::Result<bool>& result);
    void setAuthorizationStatus(platform::EventAuthorizationStatus status);
    void setCalendars(QList<platform::EventCalendar> calendars);
    void setLastError(std::optional<QString> error);

    Dependencies m_dependencies;
    platform::EventAuthorizationStatus m_authorizationStatus;
    QList<platform::EventCalendar> m_calendars;
    std::optional<QString> m_lastError;
    bool m_isObserving = false;
};

} // namespace brisvel::services
