#pragma once

#include "platform/calendar/eventstore.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace brisvel::testing {

// An event store in memory. Tests set its calendars, events and answers; it filters events as the real
// store does (chosen calendars, occurrences touching the range, without access nothing) and records
// every query.
class FakeEventStore final : public platform::EventStore {
    Q_OBJECT

public:
    struct Query {
        core::Date start;
        core::Date end;
        QStringList calendarIdentifiers;
    };

    platform::EventAuthorizationStatus authorizationStatus() const override { return m_status; }
    QCoro::Task<platform::Result<bool>> requestAccess() override;
    // Counted apart from first requests; both lead to the answer set with answerRequestsWith.
    QCoro::Task<platform::Result<bool>> requestAccessAgain() override;
    QList<platform::EventCalendar> calendars() const override;
    QList<platform::StoredEvent> events(core::Date start, core::Date end,
                                        const QStringList& calendarIdentifiers) override;
    bool hasRead(core::Date, core::Date, const QStringList&) const override { return m_hasRead; }
    // Whether the store answers from a finished read (a store reading in the background may not yet).
    void setHasRead(bool hasRead) { m_hasRead = hasRead; }

    void setStatus(platform::EventAuthorizationStatus status) { m_status = status; }
    // The status a request leads to; absent: the request fails with `failure` and the status stays.
    void answerRequestsWith(std::optional<platform::EventAuthorizationStatus> status,
                            const QString& failure = QStringLiteral("request failed"));
    void setCalendars(QList<platform::EventCalendar> calendars) { m_calendars = std::move(calendars); }
    // Events in the order the store gives them. One without a start is given whenever its calendar is
    // asked for (the caller must cope); one without a calendar never is.
    void setEvents(QList<platform::StoredEvent> events) { m_events = std::move(events); }
    // Reports a change of the store.
    void notifyChanged() { emit changed(); }

    const QList<Query>& queries() const { return m_queries; }
    int requests() const { return m_requests; }
    int requestsAgain() const { return m_requestsAgain; }

private:
    platform::EventAuthorizationStatus m_status = platform::EventAuthorizationStatus::notDetermined;
    std::optional<platform::EventAuthorizationStatus> m_answer =
        platform::EventAuthorizationStatus::fullAccess;
    QString m_answerFailure;
    QList<platform::EventCalendar> m_calendars;
    QList<platform::StoredEvent> m_events;
    QList<Query> m_queries;
    int m_requests = 0;
    int m_requestsAgain = 0;
    bool m_hasRead = true;
};

} // namespace brisvel::testing
