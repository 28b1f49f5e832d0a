/*
 * Copies calendar data out of the event store and passes on news of its changes. `refresh` fills
 * the observable state, the access status and the sorted calendar list, while event queries go to
 * the store directly and do not depend on that list. Both access requests end in
 * `finishAccessRequest`, and store changes take a similar route: refresh first, then ask for a
 * sync, so that the state is current when the sync is requested. Event queries run through
 * `finishedEvents`, which checks access, narrows the chosen calendars to existing ones and turns
 * each stored event into a snapshot.
 */
#include "services/calendar/calendareventsource.h"

#include "core/foundation/hostenvironment.h"
#include "core/foundation/text.h"
#include "platform/foundation/backgroundrefreshscheduler.h"
#include "platform/foundation/logger.h"
#include "services/foundation/syncrequester.h"

#include <QCoreApplication>
#include <algorithm>
#include <unordered_set>
#include <utility>

namespace brisvel::services {

using platform::EventAuthorizationStatus;

namespace {

// Folds absent and blank text into one case, so users of a snapshot need a single test: three
// spaces give no value, and " Sala 2 " gives "Sala 2".
std::optional<std::string> trimmedText(const std::optional<QString>& value) {
    if (!value) {
        return std::nullopt;
    }
    std::string text = core::text::trimmed(value->toStdString());
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

CalendarEventSource::CalendarEventSource(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
    // The logger is required: the failure paths below use it without a check.
    Q_ASSERT(m_dependencies.logger);
    if (!m_dependencies.localeId) {
        m_dependencies.localeId = &core::hostLocaleId;
    }
    // Only the status is read here; the calendar list stays empty until the first `refresh`.
    m_authorizationStatus = m_dependencies.store.authorizationStatus();
}

CalendarEventSource::~CalendarEventSource() = default;

void CalendarEventSource::setAuthorizationStatus(EventAuthorizationStatus status) {
    if (status != m_authorizationStatus) {
        m_authorizationStatus = status;
        emit authorizationStatusChanged();
    }
}

void CalendarEventSource::setCalendars(QList<platform::EventCalendar> calendars) {
    if (calendars != m_calendars) {
        m_calendars = std::move(calendars);
        emit calendarsChanged();
    }
}

void CalendarEventSource::setLastError(std::optional<QString> error) {
    if (error != m_lastError) {
        m_lastError = std::move(error);
        emit lastErrorChanged();
    }
}

void CalendarEventSource::refresh() {
    setAuthorizationStatus(m_dependencies.store.authorizationStatus());
    // Losing access empties the list, so calendars read earlier do not stay on show.
    if (m_authorizationStatus != EventAuthorizationStatus::fullAccess) {
        setCalendars({});
        return;
    }
    QList<platform::EventCalendar> calendars = m_dependencies.store.calendars();
    // Sorted before `setCalendars` compares the lists, because that comparison depends on order: a
    // store that returns the same calendars in another order should not cause a signal.
    sortCalendars(calendars, m_dependencies.localeId());
    setCalendars(std::move(calendars));
}

void CalendarEventSource::sortCalendars(QList<platform::EventCalendar>& calendars,
                                        const std::string& localeId) {
    std::stable_sort(calendars.begin(), calendars.end(),
                     [&localeId](const platform::EventCalendar& a, const platform::EventCalendar& b) {
                         // Titles decide only within one source. "Zeta" of source "Casa" therefore
                         // comes before "Agenda" of source "Trabajo".
                         if (a.sourceTitle == b.sourceTitle) {
                             return core::text::localizedStandardCompare(a.title.toStdString(),
                                                                         b.title.toStdString(), localeId) < 0;
                         }
                         return core::text::localizedStandardCompare(
                                    a.sourceTitle.toStdString(), b.sourceTitle.toStdString(), localeId) < 0;
                     });
}

QCoro::Task<bool> CalendarEventSource::requestAccess() {
    co_return finishAccessRequest(co_await m_dependencies.store.requestAccess());
}

QCoro::Task<bool> CalendarEventSource::requestAccessAgain() {
    co_return finishAccessRequest(co_await m_dependencies.store.requestAccessAgain());
}

// Common end of both access requests. The returned value is the status that `refresh` reads again
// from the store, not the boolean inside the result. A result that is ok but holds false therefore
// clears `lastError`, and the refusal shows in the status alone. The sync is requested after a
// refusal or failure as well.
bool CalendarEventSource::finishAccessRequest(const platform::Result<bool>& result) {
    if (result.ok()) {
        setLastError(std::nullopt);
    } else {
        setLastError(result.error().description);
        m_dependencies.logger->error(u"Acceso al calendario: %{public}s", {result.error().description});
    }
    refresh();
    m_dependencies.syncRequester.requestSync();
    return m_authorizationStatus == EventAuthorizationStatus::fullAccess;
}

std::vector<core::CalendarEventSnapshot>
CalendarEventSource::events(const std::vector<std::string>& calendarIDs, core::Date from, core::Date to) {
    // An unfinished read looks the same as no events here. A caller that must tell them apart,
    // such as one that would drop planned rings, needs `finishedEvents`.
    return finishedEvents(calendarIDs, from, to).value_or(std::vector<core::CalendarEventSnapshot>());
}

std::optional<std::vector<core::CalendarEventSnapshot>>
CalendarEventSource::finishedEvents(const std::vector<std::string>& calendarIDs, core::Date from,
                                    core::Date to) {
    // Access can change between calls, so the status is read again instead of relying on the last
    // `refresh`; this may emit `authorizationStatusChanged`.
    setAuthorizationStatus(m_dependencies.store.authorizationStatus());
    std::vector<core::CalendarEventSnapshot> result;
    if (m_authorizationStatus != EventAuthorizationStatus::fullAccess) {
        // An empty list, not an absent one: the answer is final, and the caller need not wait for
        // a read.
        return result;
    }
    // Keeps the chosen identifiers that the store still knows, in the store's order and without
    // repeats. Choosing "a", "a" and "x" when the store has "a" and "b" selects just "a". The
    // store's own list is used, so this works before the first `refresh`.
    const std::unordered_set<std::string> wanted(calendarIDs.begin(), calendarIDs.end());
    QStringList selected;
    for (const platform::EventCalendar& calendar : m_dependencies.store.calendars()) {
        if (wanted.contains(calendar.calendarIdentifier.toStdString())) {
            selected.append(calendar.calendarIdentifier);
        }
    }
    if (selected.isEmpty()) {
        return result;
    }
    const QList<platform::StoredEvent> events = m_dependencies.store.events(from, to, selected);
    // Asked with the same range and selection as the query above. If that read is not finished,
    // the events just returned may be incomplete and are dropped whole.
    if (!m_dependencies.store.hasRead(from, to, selected)) {
        return std::nullopt;
    }
    result.reserve(static_cast<std::size_t>(events.size()));
    for (const platform::StoredEvent& event : events) {
        // Events without a start are left out, so the result can be shorter than the space
        // reserved.
        if (auto copy = snapshot(event)) {
            result.push_back(std::move(*copy));
        }
    }
    return result;
}

std::optional<core::CalendarEventSnapshot> CalendarEventSource::snapshot(const platform::StoredEvent& event) {
    if (!event.startDate) {
        return std::nullopt;
    }
    // Only the user's own refusal counts. A meeting that another guest declined is still active
    // for the user.
    const bool declined =
        std::any_of(event.attendees.begin(), event.attendees.end(), [](const auto& attendee) {
            return attendee.isCurrentUser &&
                   attendee.participantStatus == platform::ParticipantStatus::declined;
        });
    core::CalendarEventSnapshot copy;
    copy.eventID = event.calendarItemIdentifier.toStdString();
    copy.title = event.title.value_or(QString()).toStdString();
    copy.startDate = *event.startDate;
    copy.isAllDay = event.isAllDay;
    // A declined or canceled event is still copied and merely flagged, so the receiver decides
    // what to do with it.
    copy.isSkipped = declined || event.status == platform::EventStatus::canceled;
    copy.calendarID = event.calendarIdentifier.value_or(QString()).toStdString();
    copy.endDate = event.endDate;
    copy.location = trimmedText(event.location);
    copy.notes = trimmedText(event.notes);
    return copy;
}

// Searches the list from the last `refresh`, so nothing is found before the first one or when that
// one had no full access.
std::optional<platform::EventCalendar> CalendarEventSource::calendar(const QString& id) const {
    for (const platform::EventCalendar& calendar : m_calendars) {
        if (calendar.calendarIdentifier == id) {
            return calendar;
        }
    }
    return std::nullopt;
}

void CalendarEventSource::observeStoreChanges() {
    // Passing `this` as the context ends the connection when this object is destroyed, so the
    // lambda never runs on a dead object.
    connect(&m_dependencies.store, &platform::EventStore::changed, this, [this] {
        refresh();
        m_dependencies.syncRequester.requestSync();
    });
}

void CalendarEventSource::startObservingStoreChanges() {
    // A second connection would refresh and request a sync twice for each change. The flag guards
    // this entry alone; a direct call of `observeStoreChanges` neither reads nor sets it.
    if (!m_isObserving) {
        m_isObserving = true;
        observeStoreChanges();
    }
}

QString CalendarEventSource::refreshTaskIdentifier(const QString& bundleIdentifier) {
    // An empty identifier gives "BrisvelReminders.calendarRefresh"; "demo" gives
    // "demo.calendarRefresh".
    return (bundleIdentifier.isEmpty() ? QStringLiteral("BrisvelReminders") : bundleIdentifier) +
           QStringLiteral(".calendarRefresh");
}

QString CalendarEventSource::refreshTaskIdentifier() {
    // Fixed at the first call, so the application name must be set before then; a later change is
    // not seen.
    static const QString identifier = refreshTaskIdentifier(QCoreApplication::applicationName());
    return identifier;
}

void CalendarEventSource::scheduleBackgroundRefresh() {
    // This is the earliest moment, not an appointment: a call at 22:30 allows a run from 04:30 the
    // next day. A failed submission goes to the log alone, since the caller gets no result.
    const core::Date earliest = m_dependencies.clock.now().adding(kBackgroundRefreshDelay);
    const platform::Result<void> submitted =
        m_dependencies.refreshScheduler.submit(refreshTaskIdentifier(), earliest);
    if (!submitted.ok()) {
        m_dependencies.logger->error(u"Actualización en segundo plano: %{public}s",
                                     {submitted.error().description});
    }
}

} // namespace brisvel::services
