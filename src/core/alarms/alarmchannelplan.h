#pragma once

#include "core/alarms/missingalarm.h"
#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "core/models/calendareventalarm.h"
#include "core/models/reminder.h"
#include "core/models/scheduledalarm.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisvel::core {

// The decisions of one pass of the alarm channel: which of the alarm service's alarms stay, which are
// cancelled, and which rings are missing and in what order they are scheduled. Then it collects what
// the pass scheduled into the records written back into the reminders.
//
// Kept: a reminder alarm the service lists whose date is one of its reminder's ring dates and whose
// signature is current, or that rings while its reminder is due; a calendar ring the service lists
// under a planned id. Cancelled: every other alarm the service lists. Missing: every ring date later
// than now + 1 s not covered by a kept alarm, and every planned ring the service does not list that
// fires later than now + 1 s.
//
// New rings must fire more than a second ahead, but an alarm already scheduled for a ring date within
// that second is kept (with a current signature): cancelling it would lose that ring.
class AlarmChannelPlan {
public:
    // One alarm of the service's list.
    struct ExistingAlarm {
        Uuid id;
        bool isAlerting = false;
    };

    // `now` is read once, after the alarm list. Completed reminders are skipped entirely (their alarms
    // are cancelled, their records emptied by the write-back).
    static AlarmChannelPlan make(const std::vector<ExistingAlarm>& existing, const std::vector<Reminder>& reminders,
                                 const std::vector<CalendarEventAlarm>& plannedRings, Date now,
                                 const AppSettings& settings, const Calendar& calendar);

    // Alarms to cancel, in the order of the service's list.
    const std::vector<Uuid>& cancelled() const { return m_cancelled; }
    // Rings to schedule, in scheduling order (MissingAlarm::sort).
    const std::vector<MissingAlarm>& missing() const { return m_missing; }
    // The signature of the pass's reminder alarms, without the title.
    const std::string& signatureSuffix() const { return m_suffix; }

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
    std::string m_suffix;
    std::vector<Uuid> m_cancelled;
    std::vector<MissingAlarm> m_missing;
    // Filled only when the records change or rings are missing (a steady pass copies no record).
    std::unordered_map<Uuid, std::vector<ScheduledAlarm>> m_scheduled;
    bool m_recordsChange = false;
    std::unordered_set<Uuid> m_scheduledRingIDs;
};

} // namespace brisvel::core
