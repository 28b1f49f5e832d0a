/*
 * Chooses which reminder and calendar rings become notifications, up to a fixed maximum. It
 * gathers light candidates that refer back to the inputs by index, orders the earliest ones by
 * date, and only then builds the full items, so copies and new ids are spent on rings that fit.
 * The two getters afterwards split the chosen items back into records per reminder and a list of
 * calendar rings.
 */
#include "core/alarms/notificationchannelplan.h"

#include "core/alarms/alarmsignature.h"

#include <algorithm>
#include <unordered_set>

namespace brisvel::core {

namespace {

// New rings are scheduled only when they fire more than this after now.
constexpr double kNotificationSchedulingMargin = 1.0;

// One candidate item, cheap to sort: what it is and where it came from.
struct NotificationCandidate {
    Date date;
    std::size_t order = 0;  // collection order, which breaks ties
    std::size_t source = 0; // index of the reminder or of the planned ring
    bool isRing = false;
    // Points into the caller's reminders, so it is valid only while make runs; null means a new
    // record is needed.
    const ScheduledAlarm* kept = nullptr; // a record within the margin scheduled again under its id
};

} // namespace

NotificationChannelPlan NotificationChannelPlan::make(const std::vector<Reminder>& reminders,
                                                      const std::vector<CalendarEventAlarm>& plannedRings,
                                                      const std::vector<CalendarEventAlarm>& previousRings,
                                                      Date now, const AppSettings& settings,
                                                      const Calendar& calendar,
                                                      const std::function<Uuid()>& newID) {
    const Date threshold = now.adding(kNotificationSchedulingMargin);
    const std::string suffix = alarmSignatureSuffix(settings);

    std::vector<NotificationCandidate> candidates;
    for (std::size_t index = 0; index < reminders.size(); ++index) {
        const Reminder& reminder = reminders[index];
        if (reminder.isCompleted()) {
            continue;
        }
        for (const Date date : reminder.alarmDates(now, settings.followUp, calendar)) {
            const ScheduledAlarm* kept = nullptr;
            // A date this close is too late for a new notification, so it stays only if the
            // reminder already holds a record for it. With now = 100 the threshold is 101, and a
            // date of exactly 101 still needs a record.
            if (date <= threshold) {
                const auto record =
                    std::find_if(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
                                 [&](const ScheduledAlarm& alarm) {
                                     // The signature must be current too: after a change of title
                                     // or alarm settings the old record no longer counts, and the
                                     // date is dropped.
                                     return alarm.fireDate == date &&
                                            isReminderAlarmSignature(alarm.signature, reminder.title, suffix);
                                 });
                if (record == reminder.scheduledAlarms.end()) {
                    continue;
                }
                kept = &*record;
            }
            // The size before insertion numbers the candidates 0, 1, 2 and so on. Reminders are
            // collected before calendar rings, so on equal dates a reminder ring wins the slot.
            candidates.push_back({date, candidates.size(), index, false, kept});
        }
    }
    std::unordered_set<Uuid> previousIDs;
    for (const CalendarEventAlarm& ring : previousRings) {
        previousIDs.insert(ring.id);
    }
    for (std::size_t index = 0; index < plannedRings.size(); ++index) {
        const CalendarEventAlarm& ring = plannedRings[index];
        // Calendar rings get the same margin, with the previous pass's ids as proof that they were
        // scheduled. With now = 100, a ring at 100.5 stays only if its id is known, and one at 100
        // is left out either way.
        if (ring.fireDate > threshold || (ring.fireDate > now && previousIDs.contains(ring.id))) {
            candidates.push_back({ring.fireDate, candidates.size(), index, true, nullptr});
        }
    }

    NotificationChannelPlan plan;
    // Compared before the cut to count; exactly kMaxNotifications candidates all fit and do not
    // set the flag.
    plan.m_limitReached = candidates.size() > kMaxNotifications;
    const std::size_t count = std::min(candidates.size(), kMaxNotifications);
    // The earliest, with ties in collection order: the first items of a stable sort by date.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count),
                      candidates.end(), [](const NotificationCandidate& a, const NotificationCandidate& b) {
                          return a.date < b.date || (a.date == b.date && a.order < b.order);
                      });
    plan.m_items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const NotificationCandidate& candidate = candidates[i];
        if (candidate.isRing) {
            plan.m_items.push_back({plannedRings[candidate.source]});
            continue;
        }
        const Reminder& reminder = reminders[candidate.source];
        // A kept record is reused whole, id included. Otherwise newID runs once per new reminder
        // ring, in date order.
        ScheduledAlarm alarm =
            candidate.kept != nullptr
                ? *candidate.kept
                : ScheduledAlarm{newID(), candidate.date, reminderAlarmSignature(reminder.title, suffix)};
        plan.m_items.push_back({NotificationItem::ReminderRing{reminder, std::move(alarm)}});
    }
    return plan;
}

std::unordered_map<Uuid, std::vector<ScheduledAlarm>> NotificationChannelPlan::scheduledAlarms() const {
    std::unordered_map<Uuid, std::vector<ScheduledAlarm>> scheduled;
    for (const NotificationItem& item : m_items) {
        if (const auto* ring = std::get_if<NotificationItem::ReminderRing>(&item.content)) {
            // Items are already in date order, so each reminder's records are too. A reminder
            // without a chosen ring gets no entry, which callers must tell apart from an empty
            // list.
            scheduled[ring->reminder.id].push_back(ring->alarm);
        }
    }
    return scheduled;
}

// Returns the calendar rings by fire date, equal dates in planned order, without those the limit
// cut off.
std::vector<CalendarEventAlarm> NotificationChannelPlan::scheduledRings() const {
    std::vector<CalendarEventAlarm> rings;
    for (const NotificationItem& item : m_items) {
        if (const auto* ring = std::get_if<CalendarEventAlarm>(&item.content)) {
            rings.push_back(*ring);
        }
    }
    return rings;
}

} // namespace brisvel::core
