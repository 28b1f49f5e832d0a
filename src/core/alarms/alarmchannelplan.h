#pragma once

#include "core/alarms/missingalarm.h"
#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "core/models/calendareventalarm.h"
#include "core/models/scheduledalarm.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisvel::core {

struct Reminder;

// The decisions of one pass of the alarm channel: which of the alarm service's alarms stay, which are
// cancelled, and which rings are missing and in what order they are scheduled. Then it collects what
// the pass scheduled into the records written back into the reminders.
//
// The rings that should exist are every ring date of every open reminder and every planned calendar
// ring. A ring is covered when the service lists an alarm for it: a reminder alarm whose date is one of
// its reminder's ring dates and whose signature is current, or a calendar ring under its planned id.
// An alarm that rings while its reminder is due always stays (and takes a slot). When the service has a
// capacity and not every ring fits, the slots go to the rings that come first in the scheduling order
// (main and calendar rings by date, then follow-ups by date, equal keys in collection order), covered
// or not: a covered ring outside them is cancelled to make room, and the rings left out are the latest.
// Cancelled: every alarm the service lists that is not kept. Missing: every ring that fits and is not
// covered, when it fires later than now + 1 s.
//
// New rings must fire more than a second ahead, but an alarm already scheduled for a ring date within
// that second is kept (with a current signature): cancelling it would lose that ring.
//
// A pass costs O(n log k) for n rings and k slots: rings are compared as small keys that refer to their
// reminder, and only those that fit are ordered; a reminder is copied once, when one of its rings is
// missing. With a memo, a pass where nothing changed computes no ring date and orders only the rings
// near the line between those that fit and the rest.
class AlarmChannelPlan {
public:
    // One alarm of the service's list.
    struct ExistingAlarm {
        Uuid id;
        bool isAlerting = false;
    };

    // What a channel keeps from one pass to the next, so that a pass in which little changed does
    // little: each reminder's ring dates, computed again only when its due date or retry time, the
    // follow-up settings or the calendar change; where the last pass drew the line between the rings
    // that fit and the rest (the next pass sets aside the rings after it, unless too few remain
    // before it); and the working buffers. A plan made with a memo equals the plan made without one.
    // One pass at a time.
    class Memo {
    public:
        Memo();
        ~Memo();
        Memo(const Memo&) = delete;
        Memo& operator=(const Memo&) = delete;

    private:
        friend class AlarmChannelPlan;
        struct State;
        std::unique_ptr<State> m_state;
    };

    // `now` is read once, after the alarm list. Completed reminders are skipped entirely (their alarms
    // are cancelled, their records emptied by the write-back). `capacity`: how many alarms the service
    // holds at most (absent: no known limit). `memo`: what the channel's earlier passes left (absent:
    // nothing is kept).
    static AlarmChannelPlan make(const std::vector<ExistingAlarm>& existing,
                                 const std::vector<Reminder>& reminders,
                                 const std::vector<CalendarEventAlarm>& plannedRings, Date now,
                                 const AppSettings& settings, const Calendar& calendar,
                                 std::optional<std::size_t> capacity = std::nullopt, Memo* memo = nullptr);

    // Alarms to cancel, in the order of the service's list.
    const std::vector<Uuid>& cancelled() const { return m_cancelled; }
    // Rings to schedule, in scheduling order (MissingAlarm::sort).
    const std::vector<MissingAlarm>& missing() const { return m_missing; }
    // Some rings did not fit in the service's capacity (the latest in the scheduling order).
    bool leftOut() const { return m_leftOut; }

    // Notes that a missing ring is now scheduled: a reminder ring under `alarmID` (a new id), a
    // calendar ring under its own id.
    void recordScheduled(const MissingAlarm& ring, Uuid alarmID);

    // The records to write into each open reminder: its kept and newly scheduled alarms by fire date
    // (equal dates in their order). Every open reminder has an entry, possibly empty; completed ones none.
    // Absent when every reminder holds exactly those records already (nothing to write back).
    std::optional<std::unordered_map<Uuid, std::vector<ScheduledAlarm>>> takeScheduledAlarms();
    // The planned rings that are in the alarm service now (kept or scheduled), in planned order.
    std::vector<CalendarEventAlarm> scheduledRings(const std::vector<CalendarEventAlarm>& plannedRings) const;

private:
    class Pass; // the steps of make
    std::string m_suffix;
    std::vector<Uuid> m_cancelled;
    std::vector<MissingAlarm> m_missing;
    // Filled only when the records change or rings are missing (a steady pass copies no record).
    std::unordered_map<Uuid, std::vector<ScheduledAlarm>> m_scheduled;
    bool m_recordsChange = false;
    bool m_leftOut = false;
    std::unordered_set<Uuid> m_scheduledRingIDs;
};

} // namespace brisvel::core
