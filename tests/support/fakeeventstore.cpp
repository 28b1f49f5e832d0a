/*
 * Answers access requests and event queries from what the test has set. An answered request
 * changes the status, and the status decides whether calendars and events come back or empty
 * lists. Queries are logged before that check, so those made without access show up too.
 */
#include "support/fakeeventstore.h"

namespace brisvel::testing {

using platform::EventAuthorizationStatus;
using platform::Failure;
using platform::Result;

void FakeEventStore::answerRequestsWith(std::optional<EventAuthorizationStatus> status,
                                        const QString& failure) {
    m_answer = status;
    m_answerFailure = failure;
}

QCoro::Task<Result<bool>> FakeEventStore::requestAccess() {
    ++m_requests;
    if (!m_answer) {
        co_return Failure{m_answerFailure};
    }
    m_status = *m_answer;
    // A denial is a successful result holding false; Failure is kept for a request without an
    // answer.
    co_return m_status == EventAuthorizationStatus::fullAccess;
}

QCoro::Task<Result<bool>> FakeEventStore::requestAccessAgain() {
    ++m_requestsAgain;
    // Takes back in advance the first request that requestAccess counts below, so one repeated
    // request leaves requests() unchanged.
    --m_requests;
    co_return co_await requestAccess();
}

QList<platform::EventCalendar> FakeEventStore::calendars() const {
    return m_status == EventAuthorizationStatus::fullAccess ? m_calendars : QList<platform::EventCalendar>();
}

QList<platform::StoredEvent> FakeEventStore::events(core::Date start, core::Date end,
                                                    const QStringList& calendarIdentifiers) {
    m_queries.append({start, end, calendarIdentifiers});
    QList<platform::StoredEvent> result;
    if (m_status != EventAuthorizationStatus::fullAccess) {
        return result;
    }
    for (const platform::StoredEvent& event : m_events) {
        if (!event.calendarIdentifier || !calendarIdentifiers.contains(*event.calendarIdentifier)) {
            continue;
        }
        if (!event.startDate) {
            result.append(event);
            continue;
        }
        // An event without an end counts as a moment at its start. Both bounds are inclusive: for
        // the range 10 to 20, an event from 5 to 10 matches and one starting at 21 does not.
        const core::Date eventEnd = event.endDate.value_or(*event.startDate);
        if (*event.startDate <= end && eventEnd >= start) {
            result.append(event);
        }
    }
    return result;
}

} // namespace brisvel::testing
