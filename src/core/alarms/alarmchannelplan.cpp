#include "core/alarms/alarmchannelplan.h"

#include "core/alarms/alarmsignature.h"

#include <algorithm>

namespace brisvel::core {

namespace {

struct ExistingEntry {
    bool isAlerting = false;
    bool kept = false;
};

// New rings are scheduled only when they fire more than this after now.
constexpr double kSchedulingMargin = 1.0;

} // namespace

AlarmChannelPlan AlarmChannelPlan::make(const std::vector<ExistingAlarm>& existing,
                                        const std::vector<Reminder>& reminders,
                                        const std::vector<CalendarEventAlarm>& plannedRings, Date now,
                                        const AppSettings& settings, const Calendar& calendar) {
    AlarmChannelPlan plan;
    plan.m_suffix = alarmSignatureSuffix(settings);
    const Date threshold = now.adding(kSchedulingMargin);

    // A later alarm with the same id wins.
    std::unordered_map<Uuid, ExistingEntry> byID;
    byID.reserve(existing.size());
    for (const ExistingAlarm& alarm : existing) {
        byID[alarm.id].isAlerting = alarm.isAlerting;
    }

    plan.m_scheduled.reserve(reminders.size());
    std::vector<ScheduledAlarm> kept;
    for (const Reminder& reminder : reminders) {
        if (reminder.isCompleted()) {
            continue;
        }
        // Every ring date after now: those within the margin may only be kept, never scheduled anew.
        const std::vector<Date> dates = reminder.alarmDates(now, settings.followUp, calendar);
        const bool isDue = reminder.dueDate <= now;
        kept.clear();
        for (const ScheduledAlarm& record : reminder.scheduledAlarms) {
            const auto entry = byID.find(record.id);
            if (entry == byID.end()) {
                continue;
            }
            const bool current = isReminderAlarmSignature(record.signature, reminder.title, plan.m_suffix) &&
                                 std::find(dates.begin(), dates.end(), record.fireDate) != dates.end();
            if (current || (entry->second.isAlerting && isDue)) {
                entry->second.kept = true;
                kept.push_back(record);
            }
        }
        for (const Date date : dates) {
            if (date <= threshold) {
                continue;
            }
            const bool covered = std::any_of(kept.begin(), kept.end(),
                                             [&](const ScheduledAlarm& record) { return record.fireDate == date; });
            if (!covered) {
                plan.m_missing.push_back({MissingAlarm::ReminderRing{reminder, date, date == reminder.dueDate}});
            }
        }
        plan.m_scheduled[reminder.id] = kept;
    }

    for (const CalendarEventAlarm& ring : plannedRings) {
        if (const auto entry = byID.find(ring.id); entry != byID.end()) {
            entry->second.kept = true;
            plan.m_scheduledRingIDs.insert(ring.id);
        } else if (ring.fireDate > threshold) {
            plan.m_missing.push_back({ring});
        }
    }

    for (const ExistingAlarm& alarm : existing) {
        if (!byID[alarm.id].kept) {
            plan.m_cancelled.push_back(alarm.id);
        }
    }
    MissingAlarm::sort(plan.m_missing);
    return plan;
}

void AlarmChannelPlan::recordScheduled(const MissingAlarm& ring, Uuid alarmID) {
    if (const auto* reminderRing = std::get_if<MissingAlarm::ReminderRing>(&ring.ring)) {
        m_scheduled[reminderRing->reminder.id].push_back(
            {alarmID, reminderRing->date, reminderAlarmSignature(reminderRing->reminder.title, m_suffix)});
    } else {
        m_scheduledRingIDs.insert(std::get<CalendarEventAlarm>(ring.ring).id);
    }
}

std::unordered_map<Uuid, std::vector<ScheduledAlarm>> AlarmChannelPlan::takeScheduledAlarms() {
    for (auto& [id, records] : m_scheduled) {
        std::stable_sort(records.begin(), records.end(),
                         [](const ScheduledAlarm& a, const ScheduledAlarm& b) { return a.fireDate < b.fireDate; });
    }
    return std::move(m_scheduled);
}

std::vector<CalendarEventAlarm>
AlarmChannelPlan::scheduledRings(const std::vector<CalendarEventAlarm>& plannedRings) const {
    std::vector<CalendarEventAlarm> rings;
    for (const CalendarEventAlarm& ring : plannedRings) {
        if (m_scheduledRingIDs.contains(ring.id)) {
            rings.push_back(ring);
        }
    }
    return rings;
}

} // namespace brisvel::core
