#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/list/remindersection.h"
#include "core/list/searchmatcher.h"
#include "core/list/sectionkind.h"
#include "core/list/statusbanner.h"
#include "core/models/calendareventalarm.h"
#include "core/models/syncedcalendarevent.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisvel::core {

struct Reminder;

// The day boundaries that section the list at one moment: the starts of tomorrow, of the day after
// tomorrow and of the eighth day after today, by the calendar's day arithmetic (a day across a
// daylight-saving change has its true length). A boundary the calendar cannot compute is `now` itself.
struct SectionBoundaries {
    Date now;
    Date startOfTomorrow;
    Date startOfDayAfterTomorrow;
    Date startOfEighthDay;

    static SectionBoundaries make(Date now, const Calendar& calendar);
    // overdue (at or before now), today, tomorrow, week or later; never completed.
    SectionKind kind(Date date) const;
};

// The date section of a date seen from `now`.
SectionKind sectionKind(Date date, Date now, const Calendar& calendar);

// Planned rings grouped by the occurrence of their event (CalendarEventSnapshot::occurrenceKey), each
// group in the order the rings were given.
std::unordered_map<std::string, std::vector<CalendarEventAlarm>>
eventAlarmsByOccurrence(const std::vector<CalendarEventAlarm>& alarms);

// The events the list shows at `now`: one per occurrence that still has a ring after now or a ringing
// one, sorted by start, equal starts by occurrence key (code-point order).
std::vector<SyncedCalendarEvent> syncedEvents(const std::vector<CalendarEventAlarm>& alarms, Date now,
                                              const std::unordered_set<Uuid>& alertingIDs);
// The same, keeping those whose title matches the search.
std::vector<SyncedCalendarEvent> filteredEvents(const std::vector<CalendarEventAlarm>& alarms, Date now,
                                                const std::unordered_set<Uuid>& alertingIDs,
                                                const SearchMatcher& search);
// The first event of `syncedEvents` whose occurrence key is `key`; absent when none is shown.
std::optional<SyncedCalendarEvent> syncedEvent(std::string_view key,
                                               const std::vector<CalendarEventAlarm>& alarms, Date now,
                                               const std::unordered_set<Uuid>& alertingIDs);

// The non-empty date sections in on-screen order: the open reminders (store order) and then the events
// (their order), sorted stably by date, grouped by section kind. The items refer into both lists.
std::vector<ReminderSection> sections(const std::vector<Reminder>& reminders,
                                      const std::vector<SyncedCalendarEvent>& events, Date now,
                                      const Calendar& calendar);

// The completed reminders, latest completion first; equal completion times keep store order. The
// pointers refer into `reminders`.
std::vector<const Reminder*> completedReminders(const std::vector<Reminder>& reminders);

// Everything the list shows at one minute: banners first, then the date sections, then the completed
// group (absent when `completed` is empty). It owns the events it lists and refers to the reminders it
// was built from, which must stay unchanged while it is used. Move-only, so that its items keep
// pointing at its own events.
struct ListContent {
    Date now;
    std::vector<StatusBanner> banners;
    std::vector<SyncedCalendarEvent> events; // every event of the sections, in event order
    std::vector<ReminderSection> sections;
    std::vector<const Reminder*> completed;

    ListContent() = default;
    ListContent(ListContent&&) noexcept = default;
    ListContent& operator=(ListContent&&) noexcept = default;
    ListContent(const ListContent&) = delete;
    ListContent& operator=(const ListContent&) = delete;
};

struct ListInputs {
    const std::vector<Reminder>* reminders = nullptr;
    const std::vector<CalendarEventAlarm>* eventAlarms = nullptr;
    const std::unordered_set<Uuid>* alertingIDs = nullptr;
    std::string_view searchText;
    // The reminders' titles folded for the search (FoldedTitles), in their order; null: folded here.
    const std::vector<std::string>* foldedTitles = nullptr;
    Date now;
    StatusBannerInputs banners;
};

// The list's content for the inputs, in one pass over the reminders (none is copied).
ListContent buildListContent(const ListInputs& inputs, const Calendar& calendar);

} // namespace brisvel::core
