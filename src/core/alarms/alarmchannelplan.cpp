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

// Takes the rings that should exist as candidates, in collection order. Missing rings after `bound`
// are only counted: with a capacity that they cannot reach, they never fit.
class RingOffers {
public:
    // `bound`: null when none.
    RingOffers(std::vector<Candidate>& candidates, const RingKey* bound, std::size_t kept,
               std::size_t pruneAt)
        : m_candidates(candidates), m_bounded(bound != nullptr),
          m_bound(bound != nullptr ? *bound : RingKey{}), m_kept(kept), m_pruneAt(pruneAt) {}

    void offer(Candidate ring) {
        ring.order = m_order++;
        const bool isAfter = m_bounded && after(ring, m_bound);
        if (isAfter && ring.entry == nullptr) {
            ++m_found.beyond;
            return;
        }
        m_found.withinBound += isAfter ? 0 : 1;
        m_candidates.push_back(ring);
        if (m_candidates.size() >= m_pruneAt) [[unlikely]] {
            // Only the first `kept` in the scheduling order can fit or mark the next line.
            keepFirst(m_candidates, m_kept);
        }
    }

    // A ringing alarm: kept whatever the room, taking one slot however many rings it covers.
    void pin(ExistingIndex::Entry& entry) {
        entry.kept = true;
        if (!entry.pinned) {
            entry.pinned = true;
            ++m_found.pinned;
        }
    }

    const Collected& found() const { return m_found; }

private:
    std::vector<Candidate>& m_candidates;
    bool m_bounded;
    RingKey m_bound; // when bounded
    std::size_t m_kept;
    std::size_t m_pruneAt;
    std::uint32_t m_order = 0;
    Collected m_found;
};

// How many candidates fit, and the room they had (the capacity less the pinned alarms).
struct Fit {
    std::size_t count = 0;
    std::size_t room = 0;
};

} // namespace

// One pass of make over its inputs and the memo's state, in steps that each decide a part of the plan.
class AlarmChannelPlan::Pass {
public:
    Pass(const std::vector<ExistingAlarm>& existing, const std::vector<Reminder>& reminders,
         const std::vector<CalendarEventAlarm>& plannedRings, Date now, const AppSettings& settings,
         const Calendar& calendar, std::optional<std::size_t> capacity, Memo::State& state)
        : m_existing(existing), m_reminders(reminders), m_plannedRings(plannedRings), m_now(now),
          m_threshold(now.adding(kSchedulingMargin)), m_settings(settings), m_calendar(calendar),
          m_capacity(capacity), m_state(state) {
        m_state.index.reset(existing);
        m_state.prepareRingDates(reminders.size(), settings.followUp, calendar);
        m_suffix = alarmSignatureSuffix(settings);
        // A first pass with a capacity collects every ring (a million for a heavy user with follow-ups),
        // of which only the first `kept` in the scheduling order matter: the `capacity` that can fit and
        // the next line's slack after them (the room is never more than the capacity). The others are
        // dropped whenever the buffer reaches `pruneAt`, which keeps the same first `kept` in a buffer of
        // about 2 MB. A pass with fewer rings than that never drops any and costs what it did; a larger
        // one does little more work than its final selection. Without a capacity every ring fits and is
        // kept.
        m_kept = capacity ? *capacity + std::max<std::size_t>(64, *capacity / 8) + 1
                          : std::numeric_limits<std::size_t>::max();
        m_pruneAt = capacity ? std::max<std::size_t>(4 * m_kept, kMinPruneAt)
                             : std::numeric_limits<std::size_t>::max();
    }

    // The plan; `keepsLine`: the memo outlives the pass, so the next pass's line is drawn.
    AlarmChannelPlan run(bool keepsLine) {
        AlarmChannelPlan plan;
        const Fit fit = chooseFitting(plan);
        plan.m_suffix = m_suffix;
        if (keepsLine && m_capacity) {
            drawNextLine(plan.m_leftOut, fit);
        }
        keepFitting(plan, fit.count);
        listCancelled(plan);
        listMissing(plan);
        if (!plan.m_recordsChange) {
            plan.m_recordsChange = keptRecordsDiffer();
        }
        // The records are copied now, while the list is the one planned from: scheduling waits on the
        // alarm service, and the list may change meanwhile.
        if (plan.m_recordsChange || !plan.m_missing.empty()) {
            copyKeptRecords(plan);
        }
        // A pass that collected every ring leaves a buffer far larger than the passes after it need.
        if (m_state.candidates.capacity() > 4 * m_state.candidates.size() + 4096) {
            m_state.candidates.shrink_to_fit();
        }
        return plan;
    }

private:
    // The rings that fit: the first ones in the scheduling order, selected without ordering the rest.
    // Rings set aside after the last pass's line cannot fit when at least `room` rings come before it;
    // otherwise they are collected after all.
    Fit chooseFitting(AlarmChannelPlan& plan) {
        const RingKey* bound = m_capacity && m_state.boundary ? &*m_state.boundary : nullptr;
        for (;;) {
            plan = AlarmChannelPlan();
            const Collected found = collect(plan, bound);
            if (!m_capacity) {
                return {m_state.candidates.size(), 0};
            }
            const std::size_t room = *m_capacity > found.pinned ? *m_capacity - found.pinned : 0;
            if (m_state.candidates.size() + found.beyond <= room) {
                if (found.beyond == 0) {
                    return {m_state.candidates.size(), room};
                }
            } else if (bound == nullptr || found.withinBound >= room) {
                plan.m_leftOut = true;
                std::nth_element(m_state.candidates.begin(),
                                 m_state.candidates.begin() + static_cast<std::ptrdiff_t>(room),
                                 m_state.candidates.end(), before);
                return {room, room};
            }
            bound = nullptr;
        }
    }

    // Collects the rings that should exist, pinning the ringing alarms of due reminders and calendar
    // rings. Notes in the plan a completed reminder that still holds records. `bound`: null when none.
    Collected collect(AlarmChannelPlan& plan, const RingKey* bound) {
        m_state.index.unmark();
        m_state.candidates.clear();
        m_state.keptRecord.clear();
        m_state.recordBase.assign(m_reminders.size(), 0);
        if (bound == nullptr) {
            reserveCandidates();
        }
        RingOffers offers(m_state.candidates, bound, m_kept, m_pruneAt);
        for (std::size_t r = 0; r < m_reminders.size(); ++r) {
            collectReminder(plan, r, offers);
        }
        collectPlannedRings(plan, offers);
        return offers.found();
    }

    // Room for every ring of a pass that collects them all, up to the pruning size.
    void reserveCandidates() {
        const std::size_t ringsPerReminder =
            1 + (m_settings.followUp.isEnabled && m_settings.followUp.count > 0
                     ? static_cast<std::size_t>(std::min<std::int64_t>(m_settings.followUp.count, 16))
                     : 0);
        m_state.candidates.reserve(
            std::min(m_reminders.size() * ringsPerReminder + m_plannedRings.size(), m_pruneAt));
    }

    // The rings of the reminder at place r: none when it is completed; otherwise every ring date after
    // now (those within the margin may only be kept, never scheduled anew).
    void collectReminder(AlarmChannelPlan& plan, std::size_t r, RingOffers& offers) {
        const Reminder& reminder = m_reminders[r];
        m_state.recordBase[r] = m_state.keptRecord.size();
        m_state.keptRecord.resize(m_state.keptRecord.size() + reminder.scheduledAlarms.size(), 0);
        if (reminder.isCompleted()) {
            plan.m_recordsChange = plan.m_recordsChange || !reminder.scheduledAlarms.empty();
            return;
        }
        const std::vector<Date>& dates = m_state.ringDatesOf(r, reminder, m_calendar);
        m_state.covered.clear();
        offerCoveredRings(r, dates, offers);
        offerUncoveredDates(r, dates, offers);
    }

    // The reminder's records whose alarm the service lists: a ringing alarm of a due reminder is pinned
    // and its record kept; an alarm at one of its later ring dates with a current signature is offered as
    // covering that date. Other records cover nothing.
    void offerCoveredRings(std::size_t r, const std::vector<Date>& dates, RingOffers& offers) {
        const Reminder& reminder = m_reminders[r];
        const bool isDue = reminder.dueDate <= m_now;
        for (std::size_t i = 0; i < reminder.scheduledAlarms.size(); ++i) {
            const ScheduledAlarm& record = reminder.scheduledAlarms[i];
            ExistingIndex::Entry* entry = m_state.index.find(record.id);
            if (entry == nullptr) {
                continue;
            }
            const auto flat = static_cast<std::uint32_t>(m_state.recordBase[r] + i);
            if (entry->isAlerting && isDue) {
                offers.pin(*entry);
                m_state.keptRecord[flat] = 1;
                m_state.covered.push_back(record.fireDate);
            } else if (record.fireDate > m_now &&
                       isReminderAlarmSignature(record.signature, reminder.title, m_suffix) &&
                       std::find(dates.begin(), dates.end(), record.fireDate) != dates.end()) {
                offers.offer({record.fireDate, 0, static_cast<std::uint32_t>(r), flat,
                              record.fireDate != reminder.dueDate, false, entry});
                m_state.covered.push_back(record.fireDate);
            }
        }
    }

    // The reminder's ring dates that no alarm covers and that fire after the margin: missing.
    void offerUncoveredDates(std::size_t r, const std::vector<Date>& dates, RingOffers& offers) {
        const Reminder& reminder = m_reminders[r];
        for (const Date date : dates) {
            if (!(date > m_now) || date <= m_threshold ||
                std::find(m_state.covered.begin(), m_state.covered.end(), date) != m_state.covered.end()) {
                continue;
            }
            offers.offer({date, 0, static_cast<std::uint32_t>(r), kNoRecord, date != reminder.dueDate, false,
                          nullptr});
        }
    }

    // The planned calendar rings: a ringing one is pinned and stays scheduled; one the service lists is
    // offered as covered; any other is missing when it fires after the margin.
    void collectPlannedRings(AlarmChannelPlan& plan, RingOffers& offers) {
        for (std::size_t j = 0; j < m_plannedRings.size(); ++j) {
            const CalendarEventAlarm& ring = m_plannedRings[j];
            ExistingIndex::Entry* entry = m_state.index.find(ring.id);
            if (entry != nullptr && entry->isAlerting) {
                offers.pin(*entry);
                plan.m_scheduledRingIDs.insert(ring.id);
            } else if (entry != nullptr || ring.fireDate > m_threshold) {
                offers.offer(
                    {ring.fireDate, 0, static_cast<std::uint32_t>(j), kNoRecord, false, true, entry});
            }
        }
    }

    // The next pass's line: some way after the last ring that fits, so that rings moving in as others
    // leave are still at hand. None when every ring fitted.
    void drawNextLine(bool leftOut, const Fit& fit) {
        if (!leftOut) {
            m_state.boundary.reset();
            return;
        }
        std::vector<Candidate>& candidates = m_state.candidates;
        if (candidates.empty()) {
            return;
        }
        const std::size_t slack = std::max<std::size_t>(64, fit.room / 8);
        const std::size_t at = fit.room + slack;
        auto line = candidates.end() - 1;
        if (at < candidates.size()) {
            line = candidates.begin() + static_cast<std::ptrdiff_t>(at);
            std::nth_element(candidates.begin() + static_cast<std::ptrdiff_t>(fit.count), line,
                             candidates.end(), before);
        } else {
            line = std::max_element(candidates.begin(), candidates.end(), before);
        }
        m_state.boundary = RingKey{line->followUp, line->date};
    }

    // Of the rings that fit, keeps the alarms that cover them (a covered calendar ring stays scheduled)
    // and gathers the missing ones in the scheduling order.
    void keepFitting(AlarmChannelPlan& plan, std::size_t fit) {
        m_state.missing.clear();
        const auto end = m_state.candidates.begin() + static_cast<std::ptrdiff_t>(fit);
        for (auto c = m_state.candidates.begin(); c != end; ++c) {
            if (c->entry == nullptr) {
                m_state.missing.push_back(*c);
            } else if (c->isRing) {
                c->entry->kept = true;
                plan.m_scheduledRingIDs.insert(m_plannedRings[c->source].id);
            } else {
                c->entry->kept = true;
                m_state.keptRecord[c->record] = 1;
            }
        }
        std::sort(m_state.missing.begin(), m_state.missing.end(), before);
    }

    // Every alarm of the service that nothing kept, in the list's order.
    void listCancelled(AlarmChannelPlan& plan) const {
        for (std::size_t i = 0; i < m_existing.size(); ++i) {
            if (!m_state.index.entryOfAlarm(i).kept) {
                plan.m_cancelled.push_back(m_existing[i].id);
            }
        }
    }

    // The missing rings to schedule. A reminder with a missing ring is copied once, for all of its rings.
    void listMissing(AlarmChannelPlan& plan) const {
        std::vector<std::shared_ptr<const Reminder>> copies;
        plan.m_missing.reserve(m_state.missing.size());
        for (const Candidate& ring : m_state.missing) {
            if (ring.isRing) {
                plan.m_missing.push_back({m_plannedRings[ring.source]});
                continue;
            }
            if (copies.empty()) {
                copies.resize(m_reminders.size());
            }
            std::shared_ptr<const Reminder>& copy = copies[ring.source];
            if (!copy) {
                copy = std::make_shared<const Reminder>(m_reminders[ring.source]);
            }
            plan.m_missing.push_back({MissingAlarm::ReminderRing{copy, ring.date, !ring.followUp}});
        }
    }

    // Whether some open reminder holds a record that is not kept, or holds them out of date order.
    bool keptRecordsDiffer() const {
        for (std::size_t r = 0; r < m_reminders.size(); ++r) {
            const Reminder& reminder = m_reminders[r];
            if (reminder.isCompleted()) {
                continue;
            }
            const auto first =
                m_state.keptRecord.begin() + static_cast<std::ptrdiff_t>(m_state.recordBase[r]);
            const auto keptCount = static_cast<std::size_t>(
                std::count(first, first + static_cast<std::ptrdiff_t>(reminder.scheduledAlarms.size()), 1));
            if (keptCount != reminder.scheduledAlarms.size() ||
                !std::is_sorted(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
                                byFireDate)) {
                return true;
            }
        }
        return false;
    }

    // Each open reminder's kept records, in their order; a repeated id takes the last reminder's.
    void copyKeptRecords(AlarmChannelPlan& plan) const {
        plan.m_scheduled.reserve(m_reminders.size());
        for (std::size_t r = 0; r < m_reminders.size(); ++r) {
            const Reminder& reminder = m_reminders[r];
            if (reminder.isCompleted()) {
                continue;
            }
            std::vector<ScheduledAlarm>& records = plan.m_scheduled[reminder.id];
            records.clear();
            for (std::size_t i = 0; i < reminder.scheduledAlarms.size(); ++i) {
                if (m_state.keptRecord[m_state.recordBase[r] + i] != 0) {
                    records.push_back(reminder.scheduledAlarms[i]);
                }
            }
        }
    }

    const std::vector<ExistingAlarm>& m_existing;
    const std::vector<Reminder>& m_reminders;
    const std::vector<CalendarEventAlarm>& m_plannedRings;
    Date m_now;
    Date m_threshold;
    const AppSettings& m_settings;
    const Calendar& m_calendar;
    std::optional<std::size_t> m_capacity;
    Memo::State& m_state;
    std::string m_suffix;
    std::size_t m_kept = 0;
    std::size_t m_pruneAt = 0;
};

AlarmChannelPlan AlarmChannelPlan::make(const std::vector<ExistingAlarm>& existing,
                                        const std::vector<Reminder>& reminders,
                                        const std::vector<CalendarEventAlarm>& plannedRings, Date now,
                                        const AppSettings& settings, const Calendar& calendar,
                                        std::optional<std::size_t> capacity, Memo* memo) {
    Memo scratch;
    Memo::State& state = *(memo != nullptr ? memo : &scratch)->m_state;
    return Pass(existing, reminders, plannedRings, now, settings, calendar, capacity, state)
        .run(memo != nullptr);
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
