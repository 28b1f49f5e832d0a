#include "core/foundation/text.h"
#include "core/list/listcontent.h"
#include "core/list/listentry.h"
#include "core/list/sectionrow.h"
#include "listfixtures.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unicode/unistr.h>
#include <vector>

using namespace brisvel;
using namespace brisvel::core;
using test::reminderDue;
using test::ring;

namespace {

const Calendar kMadrid("Europe/Madrid", "es_ES", 2);

Date madrid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return *kMadrid.date(year, month, day, hour, minute, second);
}

std::vector<std::string> titlesOf(const ReminderSection& section) {
    std::vector<std::string> titles;
    for (const ListItem& item : section.items) {
        titles.push_back(item.reminder() ? item.reminder()->title : "event:" + item.event()->event.title);
    }
    return titles;
}

std::vector<SectionKind> kindsOf(const std::vector<ReminderSection>& sections) {
    std::vector<SectionKind> kinds;
    for (const ReminderSection& section : sections) {
        kinds.push_back(section.kind);
    }
    return kinds;
}

ListContent build(const std::vector<Reminder>& reminders, const std::vector<CalendarEventAlarm>& alarms,
                  Date now, std::string_view search = {}, const std::unordered_set<Uuid>& alerting = {}) {
    ListInputs inputs;
    inputs.reminders = &reminders;
    inputs.eventAlarms = &alarms;
    inputs.alertingIDs = &alerting;
    inputs.searchText = search;
    inputs.now = now;
    return buildListContent(inputs, kMadrid);
}

} // namespace

TEST(ListSections, kindOfADateAroundTheDayBoundaries) {
    const Date now = madrid(2025, 12, 15, 10, 5);
    const struct {
        Date date;
        SectionKind kind;
    } cases[] = {
        {now, SectionKind::overdue}, // equality counts as overdue
        {now.adding(1), SectionKind::today},
        {madrid(2025, 12, 14, 9, 0), SectionKind::overdue},
        {madrid(2025, 12, 15, 23, 59, 59), SectionKind::today},
        {madrid(2025, 12, 16), SectionKind::tomorrow},
        {madrid(2025, 12, 16, 23, 59, 59), SectionKind::tomorrow},
        {madrid(2025, 12, 17), SectionKind::week},
        {madrid(2025, 12, 22, 23, 59, 59), SectionKind::week},
        {madrid(2025, 12, 23), SectionKind::later}, // the eighth day after today
        {madrid(2027, 1, 1), SectionKind::later},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sectionKind(c.date, now, kMadrid), c.kind) << c.date.secondsSinceReference;
    }
}

TEST(ListSections, dayBoundariesFollowTheCalendarAcrossADaylightSavingChange) {
    // 30 March 2025 has 23 hours in Madrid: 24 hours after its start is already 1:00 on the 31st.
    const Date now = madrid(2025, 3, 29, 12, 0);
    EXPECT_EQ(sectionKind(madrid(2025, 3, 30, 23, 30), now, kMadrid), SectionKind::tomorrow);
    EXPECT_EQ(sectionKind(madrid(2025, 3, 31, 0, 30), now, kMadrid), SectionKind::week);
    // 26 October has 25 hours: its last half hour is still tomorrow seen from the 25th.
    const Date autumn = madrid(2025, 10, 25, 12, 0);
    EXPECT_EQ(sectionKind(madrid(2025, 10, 26, 23, 30), autumn, kMadrid), SectionKind::tomorrow);
    EXPECT_EQ(sectionKind(madrid(2025, 10, 27, 0, 0), autumn, kMadrid), SectionKind::week);
}

TEST(ListSections, itemsAreSortedStablyByDateAndGroupedInCaseOrder) {
    const Date now = madrid(2025, 12, 15, 10, 0);
    const Date noon = madrid(2025, 12, 15, 12, 0);
    std::vector<Reminder> reminders{
        reminderDue("later", madrid(2026, 2, 1)),
        reminderDue("noon B", noon),
        reminderDue("yesterday", madrid(2025, 12, 14, 9, 0)),
        reminderDue("done", madrid(2025, 12, 15, 11, 0), now),
        reminderDue("noon A", noon),
        reminderDue("week", madrid(2025, 12, 18, 8, 0)),
    };
    // Two events at noon: ordered by occurrence key ("a-event|…" before "b-event|…"), after the reminders.
    const std::vector<CalendarEventAlarm> alarms{ring("b-event", "Dentista", noon, 10),
                                                 ring("a-event", "Reunión", noon, 10)};

    const auto events = syncedEvents(alarms, now, {});
    const auto result = sections(reminders, events, now, kMadrid);
    ASSERT_EQ(kindsOf(result), (std::vector<SectionKind>{SectionKind::overdue, SectionKind::today,
                                                         SectionKind::week, SectionKind::later}));
    EXPECT_EQ(titlesOf(result[0]), (std::vector<std::string>{"yesterday"}));
    EXPECT_EQ(titlesOf(result[1]),
              (std::vector<std::string>{"noon B", "noon A", "event:Reunión", "event:Dentista"}));
    EXPECT_EQ(titlesOf(result[2]), (std::vector<std::string>{"week"}));
    EXPECT_EQ(titlesOf(result[3]), (std::vector<std::string>{"later"}));

    // The all-in-one builder gives the same sections.
    EXPECT_EQ(build(reminders, alarms, now).sections, result);
}

TEST(ListSections, completedRemindersAreSetApartLatestFirst) {
    const Date now = madrid(2025, 12, 15, 10, 0);
    const Date t1 = madrid(2025, 12, 14, 8, 0);
    const Date t2 = madrid(2025, 12, 15, 9, 0);
    std::vector<Reminder> reminders{
        reminderDue("first at t1", madrid(2026, 1, 5), t1), reminderDue("open", madrid(2025, 12, 20)),
        reminderDue("at t2", madrid(2020, 1, 1), t2), reminderDue("second at t1", now, t1)};
    // A repeating reminder moved to its next occurrence is open and listed in its date section.
    reminders[1].lastCompletedAt = t1;

    const ListContent content = build(reminders, {}, now);
    std::vector<std::string> completed;
    for (const Reminder* reminder : content.completed) {
        completed.push_back(reminder->title);
    }
    EXPECT_EQ(completed, (std::vector<std::string>{"at t2", "first at t1", "second at t1"}));
    ASSERT_EQ(content.sections.size(), 1u);
    EXPECT_EQ(titlesOf(content.sections[0]), (std::vector<std::string>{"open"}));
    EXPECT_EQ(completedReminders(reminders), content.completed);
}

TEST(ListSearch, trimsSpacesAndTabsAndIgnoresCaseAndAccents) {
    EXPECT_EQ(SearchMatcher::trimmedSearchText(" \t\u00A0café\u3000 "), "café");
    EXPECT_EQ(SearchMatcher::trimmedSearchText("\ncafé\n"), "\ncafé\n"); // line breaks stay
    EXPECT_FALSE(SearchMatcher("  \t ").isActive());
    EXPECT_TRUE(SearchMatcher("\n").isActive());

    const struct {
        const char* search;
        const char* title;
        bool matches;
    } cases[] = {
        {"cafe", "Comprar CAFÉ molido", true},
        {"  NÚÑEZ ", "Llamar a la señora Nuñez", true},
        {"nunez", "Llamar a la señora Núñez", true},
        {"Ñ", "año nuevo", true},
        {"pan", "Comprar pan", true},
        {"pan integral", "Comprar pan", false},
        {"\ncafe", "café", false},
        {"", "anything", true},
        {"ß", "Straße", true},
        {"🎂", "Cumpleaños 🎂", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchMatcher(c.search).matches(c.title), c.matches) << c.search << " in " << c.title;
    }
}

TEST(ListSearch, foldingMatchesTheUnicodeFoldingOfAnyText) {
    // Random texts mixing ASCII, Latin letters with and without marks, combining marks, Greek (with its
    // final sigma), emoji and invalid bytes: the fast folding gives the same bytes as the full one.
    std::mt19937 random(7);
    const std::vector<std::pair<char32_t, char32_t>> ranges{
        {0x20, 0x7E}, {0xA0, 0x24F}, {0x250, 0x36F}, {0x391, 0x3C9}, {0x1E00, 0x1EFF}, {0x1F382, 0x1F382}};
    for (int round = 0; round < 2000; ++round) {
        std::u32string text;
        const int length = static_cast<int>(random() % 12);
        const auto& range = ranges[random() % (round % 3 == 0 ? ranges.size() : 3)];
        for (int i = 0; i < length; ++i) {
            text.push_back(static_cast<char32_t>(range.first + random() % (range.second - range.first + 1)));
        }
        std::string utf8;
        for (const char32_t c : text) {
            icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(utf8);
        }
        if (round % 50 == 0) {
            utf8 += "\xC3"; // a cut sequence
        }
        ASSERT_EQ(SearchMatcher::fold(utf8), text::folded(utf8)) << utf8;
    }
    EXPECT_EQ(SearchMatcher::fold("Ærø İstanbul ǅemal Ŀlobregat"),
              text::folded("Ærø İstanbul ǅemal Ŀlobregat"));
}

TEST(ListSearch, filtersRemindersEventsAndTheCompletedGroupByTitleOnly) {
    const Date now = madrid(2025, 12, 15, 10, 0);
    std::vector<Reminder> reminders{reminderDue("Comprar café", madrid(2025, 12, 15, 18, 0)),
                                    reminderDue("Llamar", madrid(2025, 12, 15, 19, 0)),
                                    reminderDue("Café hecho", now, now), reminderDue("Otro hecho", now, now)};
    reminders[1].note = "café"; // notes are not searched
    reminders[1].checklist = std::vector<ChecklistItem>{{Uuid::random(), "café", false}};
    std::vector<CalendarEventAlarm> alarms{ring("e1", "Café con Ana", madrid(2025, 12, 16, 9, 0), 5),
                                           ring("e2", "Reunión", madrid(2025, 12, 16, 9, 0), 5)};
    alarms[1].event.location = "Cafetería"; // neither is the location

    const ListContent all = build(reminders, alarms, now, "   ");
    EXPECT_EQ(all.completed.size(), 2u);

    const ListContent found = build(reminders, alarms, now, " CAFE ");
    ASSERT_EQ(kindsOf(found.sections), (std::vector<SectionKind>{SectionKind::today, SectionKind::tomorrow}));
    EXPECT_EQ(titlesOf(found.sections[0]), (std::vector<std::string>{"Comprar café"}));
    EXPECT_EQ(titlesOf(found.sections[1]), (std::vector<std::string>{"event:Café con Ana"}));
    ASSERT_EQ(found.completed.size(), 1u);
    EXPECT_EQ(completedToggle(false, found.completed.size()).text, "Mostrar completados (1)");

    // Nothing matches: no sections and no completed group, but the banners stay.
    ListInputs inputs;
    inputs.reminders = &reminders;
    inputs.eventAlarms = &alarms;
    inputs.searchText = "zzz";
    inputs.now = now;
    inputs.banners.limitReached = true;
    const ListContent none = buildListContent(inputs, kMadrid);
    EXPECT_TRUE(none.sections.empty());
    EXPECT_TRUE(none.completed.empty());
    EXPECT_EQ(none.banners.size(), 1u);
    EXPECT_EQ(ListEntry::layout(none, true).size(), 1u);
}

TEST(ListEvents, anEventIsListedWhileARingLiesAheadOrRings) {
    const Date now = madrid(2025, 12, 15, 10, 0);
    const Date start = madrid(2025, 12, 15, 9, 50);
    // All rings in the past.
    const std::vector<CalendarEventAlarm> past{ring("e", "Pasado", start, 10), ring("e", "Pasado", start, 0)};
    EXPECT_TRUE(syncedEvents(past, now, {}).empty());
    EXPECT_TRUE(build({}, past, now).sections.empty());

    // One of them ringing now: listed, and overdue since its start has passed.
    const ListContent ringing = build({}, past, now, {}, {past[1].id});
    ASSERT_EQ(ringing.sections.size(), 1u);
    EXPECT_EQ(ringing.sections[0].kind, SectionKind::overdue);

    // A re-ring still planned after now keeps a started event listed, with all its rings sorted.
    std::vector<CalendarEventAlarm> rerung{ring("e", "Sin confirmar", start, 0, 20),
                                           ring("e", "Sin confirmar", start, 0)};
    const auto events = syncedEvents(rerung, now, {});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].alarms.front().ringIndex, 0);
    EXPECT_EQ(events[0].alarms.back().ringIndex, 20);
}

TEST(ListEvents, theEventOpenedFromAnAlarmIsFoundByItsOccurrenceKey) {
    const Date now = madrid(2025, 12, 15, 10, 0);
    const Date start = madrid(2025, 12, 15, 11, 0);
    const std::vector<CalendarEventAlarm> alarms{ring("x", "Uno", start, 10), ring("y", "Dos", start, 10),
                                                 ring("z", "Ya pasó", madrid(2025, 12, 15, 9, 0), 0)};
    const std::string key = alarms[1].event.occurrenceKey();
    EXPECT_EQ(key, "y|" + std::to_string(static_cast<long long>(start.unixSeconds())));
    const auto found = syncedEvent(key, alarms, now, {});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->event.title, "Dos");
    // Rings all fired and none ringing: nothing to open.
    EXPECT_FALSE(syncedEvent(alarms[2].event.occurrenceKey(), alarms, now, {}).has_value());
    EXPECT_FALSE(syncedEvent("nope|0", alarms, now, {}).has_value());

    const auto groups = eventAlarmsByOccurrence(alarms);
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.at(key).size(), 1u);
}

TEST(ListLayout, rowsInOrderWithStableIdentities) {
    const Date now = madrid(2025, 12, 15, 10, 0);
    std::vector<Reminder> reminders{reminderDue("hoy", madrid(2025, 12, 15, 12, 0)),
                                    reminderDue("vencido", madrid(2025, 12, 15, 9, 0)),
                                    reminderDue("hecho", now, now)};
    const std::vector<CalendarEventAlarm> alarms{ring("ev", "Evento", madrid(2025, 12, 16, 9, 0), 0)};
    ListInputs inputs;
    inputs.reminders = &reminders;
    inputs.eventAlarms = &alarms;
    inputs.now = now;
    inputs.banners.ignoresSilentMode = false;
    inputs.banners.notificationsAuthorized = false;
    const ListContent content = buildListContent(inputs, kMadrid);

    const std::vector<ListEntry> hidden = ListEntry::layout(content, false);
    std::vector<std::string> ids;
    for (const ListEntry& row : hidden) {
        ids.push_back(row.identity(content));
    }
    const std::string eventKey = alarms[0].event.occurrenceKey();
    EXPECT_EQ(ids,
              (std::vector<std::string>{"banner/notificationsOff", "header/overdue",
                                        "overdue/reminder/" + reminders[1].id.toString(), "header/today",
                                        "today/reminder/" + reminders[0].id.toString(), "header/tomorrow",
                                        "tomorrow/event/" + eventKey, "completed/toggle"}));

    const std::vector<ListEntry> shown = ListEntry::layout(content, true);
    ASSERT_EQ(shown.size(), hidden.size() + 1);
    EXPECT_EQ(shown.back().identity(content), "completed/reminder/" + reminders[2].id.toString());
    EXPECT_EQ(completedToggle(true, 1).text, "Ocultar completados");
    EXPECT_EQ(completedToggle(true, 1).symbol, "chevron.up");
    EXPECT_EQ(completedToggle(false, 12).symbol, "chevron.down");

    // The same reminder in another section is another row.
    const auto& item = content.sections[1].items[0];
    EXPECT_NE(sectionRowID(SectionKind::today, item), sectionRowID(SectionKind::overdue, item));
    const auto rows = sectionRows(SectionKind::today, content.sections[1].items);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id(), "today/reminder/" + reminders[0].id.toString());
}
