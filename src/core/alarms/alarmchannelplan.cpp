#include "core/alarms/alarmchannelplan.h"

#include "core/alarms/alarmsignature.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace brisvel::core {

namespace {

// New rings are scheduled only when they fire more than this after now.
constexpr double kSchedulingMargin = 1.0;

// The alarm service's alarms by id, in one allocation: a pass looks up every record of every open
// reminder here, thousands of times in the steady state.
class ExistingIndex {
public:
    struct Entry {
        Uuid id;
        bool isAlerting = false;
        bool kept = false;
    };

    explicit ExistingIndex(const std::vector<AlarmChannelPlan::ExistingAlarm>& alarms) {
        m_entries.reserve(alarms.size());
        m_slots.assign(std::bit_ceil(std::max<std::size_t>(16, alarms.size() * 2)), kEmpty);
        for (const auto& alarm : alarms) {
            std::uint32_t& slot = probe(alarm.id);
            if (slot == kEmpty) {
                slot = static_cast<std::uint32_t>(m_entries.size());
                m_entries.push_back({alarm.id, alarm.isAlerting, false});
            } else {
                m_entries[slot].isAlerting = alarm.isAlerting; // a later alarm with the same id wins
            }
        }
    }

    Entry* find(const Uuid& id) {
        const std::uint32_t slot = probe(id);
        return slot == kEmpty ? nullptr : &m_entries[slot];
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    static std::size_t hash(const Uuid& id) {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        std::memcpy(&high, id.bytes().data(), 8);
        std::memcpy(&low, id.bytes().data() + 8, 8);
        std::uint64_t h = high ^ (low * 0x9E3779B97F4A7C15ULL);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
        return static_cast<std::size_t>(h);
    }

    // The slot holding the id, or the empty slot where it would go.
    std::uint32_t& probe(const Uuid& id) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash(id) & mask;; i = (i + 1) & mask) {
            std::uint32_t& slot = m_slots[i];
            if (slot == kEmpty || m_entries[slot].id == id) {
                return slot;
            }
        }
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots; // at most half full
};

bool byFireDate(const ScheduledAlarm& a, const ScheduledAlarm& b) {
    return a.fireDate < b.fireDate;
}

} // namespace

AlarmChannelPlan AlarmChannelPlan::make(const std::vector<ExistingAlarm>& existing,
                                        const std::vector<Reminder>& reminders,
                                        const std::vector<CalendarEventAlarm>& plannedRings, Date now,
                                        const AppSettings& settings, const Calendar& calendar) {
    AlarmChannelPlan plan;
    plan.m_suffix = alarmSignatureSuffix(settings);
    const Date threshold = now.adding(kSchedulingMargin);
    ExistingIndex index(existing);

    // The kept records of every open reminder, as positions in its list: copied out only when needed.
    struct Kept {
        std::size_t reminder = 0;
        std::size_t first = 0; // into `positions`
        std::size_t count = 0;
    };
    std::vector<Kept> kept;
    kept.reserve(reminders.size());
    std::vector<std::uint32_t> positions;
    for (std::size_t r = 0; r < reminders.size(); ++r) {
        const Reminder& reminder = reminders[r];
        if (reminder.isCompleted()) {
            plan.m_recordsChange = plan.m_recordsChange || !reminder.scheduledAlarms.empty();
            continue;
        }
        // Every ring date after now: those within the margin may only be kept, never scheduled anew.
        const std::vector<Date> dates = reminder.alarmDates(now, settings.followUp, calendar);
        const bool isDue = reminder.dueDate <= now;
        const std::size_t first = positions.size();
        for (std::size_t i = 0; i < reminder.scheduledAlarms.size(); ++i) {
            const ScheduledAlarm& record = reminder.scheduledAlarms[i];
            ExistingIndex::Entry* entry = index.find(record.id);
            if (entry == nullptr) {
                continue;
            }
            const bool current = isReminderAlarmSignature(record.signature, reminder.title, plan.m_suffix) &&
                                 std::find(dates.begin(), dates.end(), record.fireDate) != dates.end();
            if (current || (entry->isAlerting && isDue)) {
                entry->kept = true;
                positions.push_back(static_cast<std::uint32_t>(i));
            }
        }
        const std::size_t keptCount = positions.size() - first;
        kept.push_back({r, first, keptCount});
        if (keptCount != reminder.scheduledAlarms.size() ||
            !std::is_sorted(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(), byFireDate)) {
            plan.m_recordsChange = true;
        }
        for (const Date date : dates) {
            if (date <= threshold) {
                continue;
            }
            const bool covered = std::any_of(positions.begin() + static_cast<std::ptrdiff_t>(first), positions.end(),
                                             [&](std::uint32_t i) { return reminder.scheduledAlarms[i].fireDate == date; });
            if (!covered) {
                plan.m_missing.push_back({MissingAlarm::ReminderRing{reminder, date, date == reminder.dueDate}});
            }
        }
    }

    for (const CalendarEventAlarm& ring : plannedRings) {
        if (ExistingIndex::Entry* entry = index.find(ring.id)) {
            entry->kept = true;
            plan.m_scheduledRingIDs.insert(ring.id);
        } else if (ring.fireDate > threshold) {
            plan.m_missing.push_back({ring});
        }
    }

    for (const ExistingAlarm& alarm : existing) {
        if (!index.find(alarm.id)->kept) {
            plan.m_cancelled.push_back(alarm.id);
        }
    }
    MissingAlarm::sort(plan.m_missing);

    // The records are copied now, while the list is the one planned from: scheduling waits on the alarm
    // service, and the list may change meanwhile.
    if (plan.m_recordsChange || !plan.m_missing.empty()) {
        plan.m_scheduled.reserve(kept.size());
        for (const Kept& entry : kept) {
            const Reminder& reminder = reminders[entry.reminder];
            std::vector<ScheduledAlarm>& records = plan.m_scheduled[reminder.id];
            records.clear(); // a repeated id takes the last reminder's records
            for (std::size_t i = 0; i < entry.count; ++i) {
                records.push_back(reminder.scheduledAlarms[positions[entry.first + i]]);
            }
        }
    }
    return plan;
}

void AlarmChannelPlan::recordScheduled(const MissingAlarm& ring, Uuid alarmID) {
    if (const auto* reminderRing = std::get_if<MissingAlarm::ReminderRing>(&ring.ring)) {
        m_scheduled[reminderRing->reminder.id].push_back(
            {alarmID, reminderRing->date, reminderAlarmSignature(reminderRing->reminder.title, m_suffix)});
        m_recordsChange = true;
    } else {
        m_scheduledRingIDs.insert(std::get<CalendarEventAlarm>(ring.ring).id);
    }
}

std::optional<std::unordered_map<Uuid, std::vector<ScheduledAlarm>>> AlarmChannelPlan::takeScheduledAlarms() {
    if (!m_recordsChange) {
        return std::nullopt;
    }
    for (auto& [id, records] : m_scheduled) {
        std::stable_sort(records.begin(), records.end(), byFireDate);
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
