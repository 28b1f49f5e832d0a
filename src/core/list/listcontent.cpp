/*
 * Builds what the list shows from reminders and calendar alarms. buildListContent filters both by
 * the search text, sets the completed reminders apart and passes the open ones, followed by the
 * events, to groupIntoSections, which sorts them by date and deals them into sections. Events are
 * made from alarms grouped by occurrence key, and one ordering step serves the functions that
 * return them. The completed reminders are pointers into the input vector, which must outlive them
 * unchanged.
 */
#include "core/list/listcontent.h"

#include "core/models/reminder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace brisvel::core {

namespace {

// A failed addition falls back to `now`. Should all three boundaries do so, kind() puts every date
// after `now` in `later`.
Date boundary(const Calendar& calendar, Date startOfToday, std::int64_t days, Date now) {
    return calendar.adding(CalendarComponent::day, days, startOfToday).value_or(now);
}

// The key settles equal start dates. The groups come from an unordered map, so without it such
// events could change places from one build to the next.
bool eventPrecedes(const SyncedCalendarEvent& a, const std::string& keyA, const SyncedCalendarEvent& b,
                   const std::string& keyB) {
    if (a.event.startDate != b.event.startDate) {
        return a.event.startDate < b.event.startDate;
    }
    return keyA < keyB;
}

// The groups of `eventAlarmsByOccurrence` turned into shown events, ordered, with their keys.
std::vector<std::pair<std::string, SyncedCalendarEvent>>
orderedEvents(const std::vector<CalendarEventAlarm>& alarms, Date now,
              const std::unordered_set<Uuid>& alertingIDs) {
    std::vector<std::pair<std::string, SyncedCalendarEvent>> events;
    if (alarms.empty()) {
        return events;
    }
    for (auto& [key, group] : eventAlarmsByOccurrence(alarms)) {
        // A group for which make gives no event is left out.
        if (auto event = SyncedCalendarEvent::make(group, now, alertingIDs)) {
            events.emplace_back(key, std::move(*event));
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return eventPrecedes(a.second, a.first, b.second, b.first);
    });
    return events;
}

// Sorts the items stably by date and groups them into the date sections.
std::vector<ReminderSection> groupIntoSections(const std::vector<ListItem>& items, Date now,
                                               const Calendar& calendar) {
    // The dates are read once; the sort then compares plain numbers.
    std::vector<std::pair<Date, std::size_t>> order;
    order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        order.emplace_back(items[i].date(), i);
    }
    // Stability keeps the input order for equal dates. Callers add reminders before events, so a
    // reminder precedes an event at the same instant.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const SectionBoundaries boundaries = SectionBoundaries::make(now, calendar);
    std::array<ReminderSection, 5> groups;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        groups[k].kind = allSectionKinds[k];
    }
    for (const auto& [date, index] : order) {
        // The kind's number is the array index, so SectionKind must stay numbered 0 to 4 in the
        // order of allSectionKinds; otherwise items land under the wrong heading.
        groups[static_cast<std::size_t>(boundaries.kind(date))].items.push_back(items[index]);
    }
    std::vector<ReminderSection> result;
    // Sections without items are dropped, so no items at all gives an empty result.
    for (ReminderSection& group : groups) {
        if (!group.items.empty()) {
            result.push_back(std::move(group));
        }
    }
    return result;
}

// Latest completion first; equal times keep the store's order.
void sortCompleted(std::vector<const Reminder*>& completed) {
    // A missing completion time would count as the most distant past; it cannot occur here.
    std::stable_sort(completed.begin(), completed.end(), [](const Reminder* a, const Reminder* b) {
        const Date left = a->completedAt.value_or(Date{-1e300});
        const Date right = b->completedAt.value_or(Date{-1e300});
        return left > right;
    });
}

} // namespace

// Days are counted from the start of today, not from `now`. On a Wednesday at 15:00 the boundaries
// are the starts of Thursday, Friday and Thursday of next week.
SectionBoundaries SectionBoundaries::make(Date now, const Calendar& calendar) {
    const Date startOfToday = calendar.startOfDay(now);
    return SectionBoundaries{now, boundary(calendar, startOfToday, 1, now),
                             boundary(calendar, startOfToday, 2, now),
                             boundary(calendar, startOfToday, 8, now)};
}

// The tests run from early to late, each relying on the ones before having failed. A date equal to
// `now` is overdue, and each later boundary belongs to the section it opens. On a Wednesday at
// 15:00, 20:00 is `today`, Sunday is `week` and Thursday of next week is `later`.
SectionKind SectionBoundaries::kind(Date date) const {
    if (!(date > now)) {
        return SectionKind::overdue;
    }
    if (date < startOfTomorrow) {
        return SectionKind::today;
    }
    if (date < startOfDayAfterTomorrow) {
        return SectionKind::tomorrow;
    }
    if (date < startOfEighthDay) {
        return SectionKind::week;
    }
    return SectionKind::later;
}

// Works out the boundaries on each call; for many dates make them once and reuse them, as
// groupIntoSections does.
SectionKind sectionKind(Date date, Date now, const Calendar& calendar) {
    return SectionBoundaries::make(now, calendar).kind(date);
}

// Alarms keep their input order within a group, but the groups themselves have no order, so
// callers that show them must sort.
std::unordered_map<std::string, std::vector<CalendarEventAlarm>>
eventAlarmsByOccurrence(const std::vector<CalendarEventAlarm>& alarms) {
    std::unordered_map<std::string, std::vector<CalendarEventAlarm>> groups;
    for (const CalendarEventAlarm& alarm : alarms) {
        groups[alarm.event.occurrenceKey()].push_back(alarm);
    }
    return groups;
}

std::vector<SyncedCalendarEvent> syncedEvents(const std::vector<CalendarEventAlarm>& alarms, Date now,
                                              const std::unordered_set<Uuid>& alertingIDs) {
    return filteredEvents(alarms, now, alertingIDs, SearchMatcher());
}

std::vector<SyncedCalendarEvent> filteredEvents(const std::vector<CalendarEventAlarm>& alarms, Date now,
                                                const std::unordered_set<Uuid>& alertingIDs,
                                                const SearchMatcher& search) {
    std::vector<SyncedCalendarEvent> result;
    // Filtering after the ordering leaves the matches in start order.
    for (auto& [key, event] : orderedEvents(alarms, now, alertingIDs)) {
        if (search.matches(event.event.title)) {
            result.push_back(std::move(event));
        }
    }
    return result;
}

std::optional<SyncedCalendarEvent> syncedEvent(std::string_view key,
                                               const std::vector<CalendarEventAlarm>& alarms, Date now,
                                               const std::unordered_set<Uuid>& alertingIDs) {
    // Makes and orders every event to find one, so a lookup costs as much as the whole list.
    for (auto& [eventKey, event] : orderedEvents(alarms, now, alertingIDs)) {
        if (eventKey == key) {
            // A structured binding is not moved implicitly on return; without std::move the event
            // would be copied.
            return std::move(event);
        }
    }
    return std::nullopt;
}

std::vector<ReminderSection> sections(const std::vector<Reminder>& reminders,
                                      const std::vector<SyncedCalendarEvent>& events, Date now,
                                      const Calendar& calendar) {
    std::vector<ListItem> items;
    items.reserve(reminders.size() + events.size());
    for (const Reminder& reminder : reminders) {
        if (!reminder.isCompleted()) {
            items.emplace_back(reminder);
        }
    }
    for (const SyncedCalendarEvent& event : events) {
        items.emplace_back(event);
    }
    return groupIntoSections(items, now, calendar);
}

std::vector<const Reminder*> completedReminders(const std::vector<Reminder>& reminders) {
    std::vector<const Reminder*> completed;
    for (const Reminder& reminder : reminders) {
        if (reminder.isCompleted()) {
            completed.push_back(&reminder);
        }
    }
    sortCompleted(completed);
    return completed;
}

ListContent buildListContent(const ListInputs& inputs, const Calendar& calendar) {
    static const std::vector<Reminder> kNoReminders;
    static const std::vector<CalendarEventAlarm> kNoAlarms;
    static const std::unordered_set<Uuid> kNoIDs;
    // A missing input counts as an empty list. Both choices are existing objects, so the reference
    // binds to the caller's own vector without a copy, which the pointers in content.completed
    // depend on.
    const auto& reminders = inputs.reminders ? *inputs.reminders : kNoReminders;
    const auto& alarms = inputs.eventAlarms ? *inputs.eventAlarms : kNoAlarms;
    const auto& alerting = inputs.alertingIDs ? *inputs.alertingIDs : kNoIDs;

    ListContent content;
    content.now = inputs.now;
    content.banners = statusBanners(inputs.banners);

    const SearchMatcher search(inputs.searchText);
    content.events = filteredEvents(alarms, inputs.now, alerting, search);
    std::vector<ListItem> items;
    items.reserve(reminders.size() + content.events.size());
    // Folded titles are paired with reminders by index, so a differing count sends the search back
    // to the plain titles. Equal counts do not prove equal order: the caller must pass the titles
    // of this very list.
    const bool folded = inputs.foldedTitles != nullptr && inputs.foldedTitles->size() == reminders.size();
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        const Reminder& reminder = reminders[i];
        if (folded ? !search.matchesFolded((*inputs.foldedTitles)[i]) : !search.matches(reminder.title)) {
            continue;
        }
        if (reminder.isCompleted()) {
            content.completed.push_back(&reminder);
        } else {
            items.emplace_back(reminder);
        }
    }
    // These events have already passed the search in filteredEvents, so they are not tested again.
    for (const SyncedCalendarEvent& event : content.events) {
        items.emplace_back(event);
    }
    content.sections = groupIntoSections(items, inputs.now, calendar);
    sortCompleted(content.completed);
    return content;
}

} // namespace brisvel::core
