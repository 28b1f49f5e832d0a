#pragma once

#include "core/foundation/date.h"
#include "platform/foundation/result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {

// What the user lets the app do with the calendars. Only `fullAccess` lets it read events.
enum class EventAuthorizationStatus { notDetermined, restricted, denied, fullAccess, writeOnly };

// A calendar that holds events.
struct EventCalendar {
    QString calendarIdentifier; // stable across launches; kept in the settings
    QString title;
    QString color;       // "#rrggbb", empty when the calendar has none
    QString sourceTitle; // the account, folder or application it comes from; empty when none

    bool operator==(const EventCalendar&) const = default;
};

// An invitee's answer to an event.
enum class ParticipantStatus {
    unknown,
    pending,
    accepted,
    declined,
    tentative,
    delegated,
    completed,
    inProcess
};

struct EventParticipant {
    QString address;
    ParticipantStatus participantStatus = ParticipantStatus::unknown;
    bool isCurrentUser = false; // the invitee is the owner of the event's calendar

    bool operator==(const EventParticipant&) const = default;
};

enum class EventStatus { none, confirmed, tentative, canceled };

// One occurrence of an event, as the store gives it.
struct StoredEvent {
    QString calendarItemIdentifier; // the same for every occurrence of the event
    std::optional<QString> title;
    std::optional<core::Date> startDate;
    std::optional<core::Date> endDate;
    bool isAllDay = false;
    std::optional<QString> calendarIdentifier; // absent when the event belongs to no calendar
    EventStatus status = EventStatus::none;
    QList<EventParticipant> attendees;
    std::optional<QString> location;
    std::optional<QString> notes;

    bool operator==(const StoredEvent&) const = default;
};

// The user's calendars and their events. All calls happen on the main thread.
//
// `changed` is emitted after anything the store gives may have changed: a calendar or event added,
// edited or removed, or the access granted or refused.
class EventStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~EventStore() override;

    virtual EventAuthorizationStatus authorizationStatus() const = 0;
    // Asks the user for full access when not yet decided; otherwise asks nothing. Gives whether access
    // was granted; fails when the question could not be asked.
    virtual QCoro::Task<Result<bool>> requestAccess() = 0;
    // Asks the user again whatever they answered before (a refusal can be taken back), and keeps the new
    // answer. By default the same as requestAccess, for stores that ask every time.
    virtual QCoro::Task<Result<bool>> requestAccessAgain();
    // The calendars of events, in the store's own order; empty without full access.
    virtual QList<EventCalendar> calendars() const = 0;
    // Every occurrence of an event of the given calendars that touches [start, end] (it starts at or
    // before `end` and ends at or after `start`); empty without full access.
    virtual QList<StoredEvent> events(core::Date start, core::Date end,
                                      const QStringList& calendarIdentifiers) = 0;
    // Whether `events` for these calendars and range answers from a finished read. A store that reads in
    // the background has nothing to give until its first read covering them has finished; its callers
    // then keep what they made of earlier answers rather than take the empty answer for "no events".
    virtual bool hasRead(core::Date start, core::Date end, const QStringList& calendarIdentifiers) const;

signals:
    void changed();
};

} // namespace brisvel::platform
