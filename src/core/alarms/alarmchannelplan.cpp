#include "core/alarms/alarmchannelplan.h"

#include "core/alarms/alarmsignature.h"
#include "core/models/reminder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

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
        bool pinned = false; // ringing: kept whatever the room
    };

    explicit ExistingIndex(const std::vector<AlarmChannelPlan::ExistingAlarm>& alarms) {
        m_entries.reserve(alarms.size());
        m_slots.assign(std::bit_ceil(std::max<std::size_t>(16, alarms.size() * 2)), kEmpty);
        for (const auto& alarm : alarms) {
            std::uint32_t& slot = probe(alarm.id);
            if (slot == kEmpty) {
                slot = static_cast<std::uint32_t>(m_entries.size());
                m_entries.push_back({alarm.id, alarm.isAlerting, false, false});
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

constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

// One ring that should exist, as a small key that refers to its reminder or planned ring.
struct Candidate {
    Date date;
    std::uint32_t order = 0;               // collection order, which breaks ties
    std::uint32_t source = 0;              // index of the reminder, or of the planned ring
    std::uint32_t record = kNoRecord;      // a covered reminder ring: its record, as a flat index
    bool followUp = false;                 // a reminder ring that is not at the due date
    bool isRing = false;                   // a planned calendar ring
    ExistingIndex::Entry* entry = nullptr; // the alarm that covers it; null: missing
};

// The scheduling order, ties broken by collection order: a strict total order.
bool before(const Candidate& a, const Candidate& b) {
    if (a.followUp != b.followUp) {
        return b.followUp;
    }
    if (a.date < b.date || b.date < a.date) {
        return a.date < b.date;
    }
    return a.order < b.order;
}

} // namespace

AlarmChannelPlan AlarmChannelPlan::make(const std::vector<ExistingAlarm>& existing,
                                        const std::vector<Reminder>& reminders,
                                        const std::vector<CalendarEventAlarm>& plannedRings, Date now,
                                        const AppSettings& settings, const Calendar& calendar,
                                        std::optional<std::size_t> capacity) {
    AlarmChannelPlan plan;
    plan.m_suffix = alarmSignatureSuffix(settings);
    const Date threshold = now.adding(kSchedulingMargin);
    ExistingIndex index(existing);

    // Records of every reminder as one flat list: where each reminder's start, and which are kept.
    std::vector<std::size_t> recordBase(reminders.size(), 0);
    std::vector<std::uint8_t> keptRecord;
    std::vector<Candidate> candidates;
    const std::size_t ringsPerReminder =
        1 + (settings.followUp.isEnabled && settings.followUp.count > 0
                 ? static_cast<std::size_t>(std::min<std::int64_t>(settings.followUp.count, 16))
                 : 0);
    candidates.reserve(reminders.size() * ringsPerReminder + plannedRings.size());
    std::size_t pinned = 0; // ringing alarms, which stay whatever the room
    const auto pin = [&](ExistingIndex::Entry& entry) {
        entry.kept = true;
        if (!entry.pinned) {
            entry.pinned = true;
            ++pinned;
        }
    };
    std::vector<Date> covered;
    for (std::size_t r = 0; r < reminders.size(); ++r) {
        const Reminder& reminder = reminders[r];
        recordBase[r] = keptRecord.size();
        keptRecord.resize(keptRecord.size() + reminder.scheduledAlarms.size(), 0);
        if (reminder.isCompleted()) {
            plan.m_recordsChange = plan.m_recordsChange || !reminder.scheduledAlarms.empty();
            continue;
        }
        // Every ring date after now: those within the margin may only be kept, never scheduled anew.
        const std::vector<Date> dates = reminder.alarmDates(now, settings.followUp, calendar);
        const bool isDue = reminder.dueDate <= now;
        covered.clear();
        for (std::size_t i = 0; i < reminder.scheduledAlarms.size(); ++i) {
            const ScheduledAlarm& record = reminder.scheduledAlarms[i];
            ExistingIndex::Entry* entry = index.find(record.id);
            if (entry == nullptr) {
                continue;
            }
            const auto flat = static_cast<std::uint32_t>(recordBase[r] + i);
            if (entry->isAlerting && isDue) {
                pin(*entry);
                keptRecord[flat] = 1;
                covered.push_back(record.fireDate);
            } else if (isReminderAlarmSignature(record.signature, reminder.title, plan.m_suffix) &&
                       std::find(dates.begin(), dates.end(), record.fireDate) != dates.end()) {
                candidates.push_back({record.fireDate, static_cast<std::uint32_t>(candidates.size()),
                                      static_cast<std::uint32_t>(r), flat,
                                      record.fireDate != reminder.dueDate, false, entry});
                covered.push_back(record.fireDate);
            }
        }
        for (const Date date : dates) {
            if (date <= threshold || std::find(covered.begin(), covered.end(), date) != covered.end()) {
                continue;
            }
            candidates.push_back({date, static_cast<std::uint32_t>(candidates.size()),
                                  static_cast<std::uint32_t>(r), kNoRecord, date != reminder.dueDate, false,
                                  nullptr});
        }
    }
    for (std::size_t j = 0; j < plannedRings.size(); ++j) {
        const CalendarEventAlarm& ring = plannedRings[j];
        ExistingIndex::Entry* entry = index.find(ring.id);
        if (entry != nullptr && entry->isAlerting) {
            pin(*entry);
            plan.m_scheduledRingIDs.insert(ring.id);
        } else if (entry != nullptr || ring.fireDate > threshold) {
            candidates.push_back({ring.fireDate, static_cast<std::uint32_t>(candidates.size()),
                                  static_cast<std::uint32_t>(j), kNoRecord, false, true, entry});
        }
    }

    // The rings that fit: the first ones in the scheduling order, selected without ordering the rest.
    auto fitEnd = candidates.end();
    if (capacity) {
        const std::size_t room = *capacity > pinned ? *capacity - pinned : 0;
        if (candidates.size() > room) {
            plan.m_leftOut = true;
            fitEnd = candidates.begin() + static_cast<std::ptrdiff_t>(room);
            std::nth_element(candidates.begin(), fitEnd, candidates.end(), before);
        }
    }
    std::vector<Candidate> missing;
    for (auto c = candidates.begin(); c != fitEnd; ++c) {
        if (c->entry == nullptr) {
            missing.push_back(*c);
        } else if (c->isRing) {
            c->entry->kept = true;
            plan.m_scheduledRingIDs.insert(plannedRings[c->source].id);
        } else {
            c->entry->kept = true;
            keptRecord[c->record] = 1;
        }
    }
    std::sort(missing.begin(), missing.end(), before);

    for (const ExistingAlarm& alarm : existing) {
        if (!index.find(alarm.id)->kept) {
            plan.m_cancelled.push_back(alarm.id);
        }
    }

    // A reminder with a missing ring is copied once, for all of its rings.
    std::vector<std::shared_ptr<const Reminder>> copies;
    plan.m_missing.reserve(missing.size());
    for (const Candidate& ring : missing) {
        if (ring.isRing) {
            plan.m_missing.push_back({plannedRings[ring.source]});
            continue;
        }
        if (copies.empty()) {
            copies.resize(reminders.size());
        }
        std::shared_ptr<const Reminder>& copy = copies[ring.source];
        if (!copy) {
            copy = std::make_shared<const Reminder>(reminders[ring.source]);
        }
        plan.m_missing.push_back({MissingAlarm::ReminderRing{copy, ring.date, !ring.followUp}});
    }

    for (std::size_t r = 0; r < reminders.size() && !plan.m_recordsChange; ++r) {
        const Reminder& reminder = reminders[r];
        if (reminder.isCompleted()) {
            continue;
        }
        const auto first = keptRecord.begin() + static_cast<std::ptrdiff_t>(recordBase[r]);
        const auto keptCount = static_cast<std::size_t>(
            std::count(first, first + static_cast<std::ptrdiff_t>(reminder.scheduledAlarms.size()), 1));
        if (keptCount != reminder.scheduledAlarms.size() ||
            !std::is_sorted(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(), byFireDate)) {
            plan.m_recordsChange = true;
        }
    }

    // The records are copied now, while the list is the one planned from: scheduling waits on the alarm
    // service, and the list may change meanwhile.
    if (plan.m_recordsChange || !plan.m_missing.empty()) {
        plan.m_scheduled.reserve(reminders.size());
        for (std::size_t r = 0; r < reminders.size(); ++r) {
            const Reminder& reminder = reminders[r];
            if (reminder.isCompleted()) {
                continue;
            }
            std::vector<ScheduledAlarm>& records = plan.m_scheduled[reminder.id];
            records.clear(); // a repeated id takes the last reminder's records
            for (std::size_t i = 0; i < reminder.scheduledAlarms.size(); ++i) {
                if (keptRecord[recordBase[r] + i] != 0) {
                    records.push_back(reminder.scheduledAlarms[i]);
                }
            }
        }
    }
    return plan;
}

void AlarmChannelPlan::recordScheduled(const MissingAlarm& ring, Uuid alarmID) {
    if (const auto* reminderRing = std::get_if<MissingAlarm::ReminderRing>(&ring.ring)) {
        m_scheduled[reminderRing->reminder->id].push_back(
            {alarmID, reminderRing->date, reminderAlarmSignature(reminderRing->reminder->title, m_suffix)});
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
