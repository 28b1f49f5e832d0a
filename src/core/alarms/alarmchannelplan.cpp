#include "core/alarms/alarmchannelplan.h"

#include "core/alarms/alarmsignature.h"
#include "core/models/reminder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace brisvel::core {

namespace {

// New rings are scheduled only when they fire more than this after now.
constexpr double kSchedulingMargin = 1.0;

bool sameID(const Uuid& a, const Uuid& b) {
    std::uint64_t a0 = 0;
    std::uint64_t a1 = 0;
    std::uint64_t b0 = 0;
    std::uint64_t b1 = 0;
    std::memcpy(&a0, a.bytes().data(), 8);
    std::memcpy(&a1, a.bytes().data() + 8, 8);
    std::memcpy(&b0, b.bytes().data(), 8);
    std::memcpy(&b1, b.bytes().data() + 8, 8);
    return a0 == b0 && a1 == b1;
}

// The alarm service's alarms by id, in one allocation that a memo keeps: a pass looks up every record
// of every open reminder here, thousands of times in the steady state.
class ExistingIndex {
public:
    struct Entry {
        Uuid id;
        bool isAlerting = false;
        bool kept = false;
        bool pinned = false; // ringing: kept whatever the room
    };

    // Indexes the list anew (no alarm marked kept).
    void reset(const std::vector<AlarmChannelPlan::ExistingAlarm>& alarms) {
        m_entries.clear();
        m_entries.reserve(alarms.size());
        m_entryOfAlarm.clear();
        m_entryOfAlarm.reserve(alarms.size());
        m_slots.assign(std::bit_ceil(std::max<std::size_t>(16, alarms.size() * 2)), kEmpty);
        for (const auto& alarm : alarms) {
            std::uint32_t& slot = probe(alarm.id);
            if (slot == kEmpty) {
                slot = static_cast<std::uint32_t>(m_entries.size());
                m_entries.push_back({alarm.id, alarm.isAlerting, false, false});
            } else {
                m_entries[slot].isAlerting = alarm.isAlerting; // a later alarm with the same id wins
            }
            m_entryOfAlarm.push_back(slot);
        }
    }

    // Clears every kept and pinned mark.
    void unmark() {
        for (Entry& entry : m_entries) {
            entry.kept = false;
            entry.pinned = false;
        }
    }

    Entry* find(const Uuid& id) {
        const std::uint32_t slot = probe(id);
        return slot == kEmpty ? nullptr : &m_entries[slot];
    }

    // The entry of the list's i-th alarm.
    const Entry& entryOfAlarm(std::size_t i) const { return m_entries[m_entryOfAlarm[i]]; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // The slot holding the id, or the empty slot where it would go.
    std::uint32_t& probe(const Uuid& id) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = std::hash<Uuid>{}(id)&mask;; i = (i + 1) & mask) {
            std::uint32_t& slot = m_slots[i];
            if (slot == kEmpty || sameID(m_entries[slot].id, id)) {
                return slot;
            }
        }
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_entryOfAlarm;
    std::vector<std::uint32_t> m_slots; // at most half full
};

bool byFireDate(const ScheduledAlarm& a, const ScheduledAlarm& b) {
    return a.fireDate < b.fireDate;
}

constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;
// The fewest candidates a capacity-bound pass holds before it drops those that cannot fit.
constexpr std::size_t kMinPruneAt = 65536;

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

// A place in the scheduling order, without the tie-break.
struct RingKey {
    bool followUp = false;
    Date date;
};

// Whether the ring comes after the key in the scheduling order (a ring with the key's own place does not).
bool after(const Candidate& ring, const RingKey& key) {
    return MissingAlarm::precedes(key.followUp, key.date, ring.followUp, ring.date);
}

// Every ring date of a reminder from the beginning of time. alarmDates builds each date without looking
// at now and keeps those later than now: filtered by a pass's now, these are the reminder's ring dates.
struct RingDates {
    Date dueDate;
    std::optional<Date> retryFrom;
    bool known = false;
    std::vector<Date> dates;
};

constexpr Date kBeginningOfTime{-std::numeric_limits<double>::infinity()};

} // namespace

struct AlarmChannelPlan::Memo::State {
    // What the ring dates were computed with.
    std::optional<FollowUpSettings> followUp;
    std::string zoneID;
    std::string localeID;
    int firstWeekday = 0;
    std::vector<RingDates> ringDates; // by the reminder's place in the list

    // The last pass's line (the ring some way after the last that fit); absent: every ring fitted.
    std::optional<RingKey> boundary;

    // Working buffers.
    ExistingIndex index;
    std::vector<Candidate> candidates;
    std::vector<std::size_t> recordBase;
    std::vector<std::uint8_t> keptRecord;
    std::vector<Date> covered;
    std::vector<Candidate> missing;

    // Forgets every ring date when the follow-up settings or the calendar changed.
    void prepareRingDates(std::size_t count, const FollowUpSettings& settings, const Calendar& calendar) {
        if (!followUp || *followUp != settings || zoneID != calendar.timeZoneId() ||
            localeID != calendar.localeId() || firstWeekday != calendar.firstWeekday()) {
            ringDates.clear();
            followUp = settings;
            zoneID = calendar.timeZoneId();
            localeID = calendar.localeId();
            firstWeekday = calendar.firstWeekday();
        }
        ringDates.resize(count);
    }

    // The ring dates of the open reminder at place r, computed when not known for its current dates.
    const std::vector<Date>& ringDatesOf(std::size_t r, const Reminder& reminder, const Calendar& calendar) {
        RingDates& known = ringDates[r];
        if (!known.known || !(known.dueDate == reminder.dueDate) || known.retryFrom != reminder.retryFrom) {
            known.dueDate = reminder.dueDate;
            known.retryFrom = reminder.retryFrom;
            known.dates = reminder.alarmDates(kBeginningOfTime, *followUp, calendar);
            known.known = true;
        }
        return known.dates;
    }
};

AlarmChannelPlan::Memo::Memo() : m_state(std::make_unique<State>()) {}
AlarmChannelPlan::Memo::~Memo() = default;

namespace {

// What collecting the rings found besides the candidates themselves.
struct Collected {
    std::size_t pinned = 0;      // ringing alarms, which stay whatever the room
    std::size_t beyond = 0;      // missing rings after the bound, set aside
    std::size_t withinBound = 0; // candidates at or before the bound
};

// Keeps the first `kept` candidates in the scheduling order. Out of line: the collecting loop that
// calls it seldom stays small.
[[gnu::noinline]] void keepFirst(std::vector<Candidate>& candidates, std::size_t kept) {
    std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept),
                     candidates.end(), before);
    candidates.resize(kept);
}

} // namespace

AlarmChannelPlan AlarmChannelPlan::make(const std::vector<ExistingAlarm>& existing,
                                        const std::vector<Reminder>& reminders,
                                        const std::vector<CalendarEventAlarm>& plannedRings, Date now,
                                        const AppSettings& settings, const Calendar& calendar,
                                        std::optional<std::size_t> capacity, Memo* memo) {
    Memo scratch;
    Memo::State& state = *(memo != nullptr ? memo : &scratch)->m_state;
    const Date threshold = now.adding(kSchedulingMargin);
    state.index.reset(existing);
    state.prepareRingDates(reminders.size(), settings.followUp, calendar);
    const std::string suffix = alarmSignatureSuffix(settings);
    // A first pass with a capacity collects every ring (a million for a heavy user with follow-ups), of
    // which only the first `kept` in the scheduling order matter: the `capacity` that can fit and the
    // next line's slack after them (the room is never more than the capacity). The others are dropped
    // whenever the buffer reaches `pruneAt`, which keeps the same first `kept` in a buffer of about 2 MB.
    // A pass with fewer rings than that never drops any and costs what it did; a larger one does little
    // more work than its final selection. Without a capacity every ring fits and is kept.
    const std::size_t kept = capacity ? *capacity + std::max<std::size_t>(64, *capacity / 8) + 1
                                      : std::numeric_limits<std::size_t>::max();
    const std::size_t pruneAt =
        capacity ? std::max<std::size_t>(4 * kept, kMinPruneAt) : std::numeric_limits<std::size_t>::max();

    // Collects the rings that should exist. Missing rings after `bound` are only counted: with a capacity
    // that they cannot reach, they never fit.
    const auto collect = [&](AlarmChannelPlan& plan, const std::optional<RingKey>& bound) {
        Collected found;
        state.index.unmark();
        state.candidates.clear();
        state.keptRecord.clear();
        state.recordBase.assign(reminders.size(), 0);
        if (!bound) {
            const std::size_t ringsPerReminder =
                1 + (settings.followUp.isEnabled && settings.followUp.count > 0
                         ? static_cast<std::size_t>(std::min<std::int64_t>(settings.followUp.count, 16))
                         : 0);
            state.candidates.reserve(
                std::min(reminders.size() * ringsPerReminder + plannedRings.size(), pruneAt));
        }
        std::uint32_t order = 0;
        const auto offer = [&](Candidate ring) {
            ring.order = order++;
            const bool isAfter = bound && after(ring, *bound);
            if (isAfter && ring.entry == nullptr) {
                ++found.beyond;
                return;
            }
            found.withinBound += isAfter ? 0 : 1;
            state.candidates.push_back(ring);
            if (state.candidates.size() >= pruneAt) [[unlikely]] {
                // Only the first `kept` in the scheduling order can fit or mark the next line.
                keepFirst(state.candidates, kept);
            }
        };
        const auto pin = [&](ExistingIndex::Entry& entry) {
            entry.kept = true;
            if (!entry.pinned) {
                entry.pinned = true;
                ++found.pinned;
            }
        };
        for (std::size_t r = 0; r < reminders.size(); ++r) {
            const Reminder& reminder = reminders[r];
            state.recordBase[r] = state.keptRecord.size();
            state.keptRecord.resize(state.keptRecord.size() + reminder.scheduledAlarms.size(), 0);
            if (reminder.isCompleted()) {
                plan.m_recordsChange = plan.m_recordsChange || !reminder.scheduledAlarms.empty();
                continue;
            }
            // Every ring date after now: those within the margin may only be kept, never scheduled anew.
            const std::vector<Date>& dates = state.ringDatesOf(r, reminder, calendar);
            const bool isDue = reminder.dueDate <= now;
            state.covered.clear();
            for (std::size_t i = 0; i < reminder.scheduledAlarms.size(); ++i) {
                const ScheduledAlarm& record = reminder.scheduledAlarms[i];
                ExistingIndex::Entry* entry = state.index.find(record.id);
                if (entry == nullptr) {
                    continue;
                }
                const auto flat = static_cast<std::uint32_t>(state.recordBase[r] + i);
                if (entry->isAlerting && isDue) {
                    pin(*entry);
                    state.keptRecord[flat] = 1;
                    state.covered.push_back(record.fireDate);
                } else if (record.fireDate > now &&
                           isReminderAlarmSignature(record.signature, reminder.title, suffix) &&
                           std::find(dates.begin(), dates.end(), record.fireDate) != dates.end()) {
                    offer({record.fireDate, 0, static_cast<std::uint32_t>(r), flat,
                           record.fireDate != reminder.dueDate, false, entry});
                    state.covered.push_back(record.fireDate);
                }
            }
            for (const Date date : dates) {
                if (!(date > now) || date <= threshold ||
                    std::find(state.covered.begin(), state.covered.end(), date) != state.covered.end()) {
                    continue;
                }
                offer({date, 0, static_cast<std::uint32_t>(r), kNoRecord, date != reminder.dueDate, false,
                       nullptr});
            }
        }
        for (std::size_t j = 0; j < plannedRings.size(); ++j) {
            const CalendarEventAlarm& ring = plannedRings[j];
            ExistingIndex::Entry* entry = state.index.find(ring.id);
            if (entry != nullptr && entry->isAlerting) {
                pin(*entry);
                plan.m_scheduledRingIDs.insert(ring.id);
            } else if (entry != nullptr || ring.fireDate > threshold) {
                offer({ring.fireDate, 0, static_cast<std::uint32_t>(j), kNoRecord, false, true, entry});
            }
        }
        return found;
    };

    // The rings that fit: the first ones in the scheduling order, selected without ordering the rest.
    // Rings set aside after the last pass's line cannot fit when at least `room` rings come before it;
    // otherwise they are collected after all.
    AlarmChannelPlan plan;
    std::optional<RingKey> bound = capacity ? state.boundary : std::nullopt;
    std::size_t fit = 0;
    std::size_t room = 0;
    for (;;) {
        plan = AlarmChannelPlan();
        const Collected found = collect(plan, bound);
        fit = state.candidates.size();
        if (!capacity) {
            break;
        }
        room = *capacity > found.pinned ? *capacity - found.pinned : 0;
        if (state.candidates.size() + found.beyond <= room) {
            if (found.beyond == 0) {
                break;
            }
        } else if (!bound || found.withinBound >= room) {
            plan.m_leftOut = true;
            fit = room;
            std::nth_element(state.candidates.begin(),
                             state.candidates.begin() + static_cast<std::ptrdiff_t>(fit),
                             state.candidates.end(), before);
            break;
        }
        bound.reset();
    }
    plan.m_suffix = suffix;

    // The next pass's line: some way after the last ring that fits, so that rings moving in as others
    // leave are still at hand.
    if (memo != nullptr && capacity) {
        if (!plan.m_leftOut) {
            state.boundary.reset();
        } else if (!state.candidates.empty()) {
            const std::size_t slack = std::max<std::size_t>(64, room / 8);
            const std::size_t at = room + slack;
            auto line = state.candidates.end() - 1;
            if (at < state.candidates.size()) {
                line = state.candidates.begin() + static_cast<std::ptrdiff_t>(at);
                std::nth_element(state.candidates.begin() + static_cast<std::ptrdiff_t>(fit), line,
                                 state.candidates.end(), before);
            } else {
                line = std::max_element(state.candidates.begin(), state.candidates.end(), before);
            }
            state.boundary = RingKey{line->followUp, line->date};
        }
    }

    state.missing.clear();
    for (auto c = state.candidates.begin(); c != state.candidates.begin() + static_cast<std::ptrdiff_t>(fit);
         ++c) {
        if (c->entry == nullptr) {
            state.missing.push_back(*c);
        } else if (c->isRing) {
            c->entry->kept = true;
            plan.m_scheduledRingIDs.insert(plannedRings[c->source].id);
        } else {
            c->entry->kept = true;
            state.keptRecord[c->record] = 1;
        }
    }
    std::sort(state.missing.begin(), state.missing.end(), before);

    for (std::size_t i = 0; i < existing.size(); ++i) {
        if (!state.index.entryOfAlarm(i).kept) {
            plan.m_cancelled.push_back(existing[i].id);
        }
    }

    // A reminder with a missing ring is copied once, for all of its rings.
    std::vector<std::shared_ptr<const Reminder>> copies;
    plan.m_missing.reserve(state.missing.size());
    for (const Candidate& ring : state.missing) {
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
        const auto first = state.keptRecord.begin() + static_cast<std::ptrdiff_t>(state.recordBase[r]);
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
                if (state.keptRecord[state.recordBase[r] + i] != 0) {
                    records.push_back(reminder.scheduledAlarms[i]);
                }
            }
        }
    }
    // A pass that collected every ring leaves a buffer far larger than the passes after it need.
    if (state.candidates.capacity() > 4 * state.candidates.size() + 4096) {
        state.candidates.shrink_to_fit();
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
