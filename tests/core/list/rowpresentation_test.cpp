/*
 * Checks how reminders and events turn into the texts, symbols and styles of a list row. The
 * fixture pins locale, time zone and current time, then each test builds a model, passes it to the
 * presenter with that clock and compares the captions. Whether a row is ringing is worked out
 * separately from a set of alerting alarm ids and handed to the presenter as a flag. The spoken
 * label is made from the finished row and not from the model.
 */
#include "core/list/eventrowpresentation.h"
#include "core/list/reminderrowpresentation.h"
#include "listfixtures.h"
#include "support/userlocale.h"

#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::core;
using test::reminderDue;
using test::utcDate;

namespace {

// The expected words depend on this clock: 15 December is "Hoy", the 16th "Mañana" and the 14th
// "Ayer". Moving m_now means rewriting the captions.
class RowPresentation : public ::testing::Test {
protected:
    // Members are built in declaration order, so the user locale is in place before the calendar
    // is made and is released after it.
    test::ScopedUserLocale m_user{"es_ES.UTF-8", "UTC"};
    const Calendar m_utc{"UTC", "es_ES", 2};
    const Date m_now = utcDate(2025, 12, 15, 10, 0);

    // Each call makes a new id, which lets the ringing tests tell one alarm from another.
    static ScheduledAlarm alarmAt(Date date) { return ScheduledAlarm{Uuid::random(), date, "sig"}; }
};

} // namespace

TEST_F(RowPresentation, openReminderDueLabelFollowsAlarmsAndTheClock) {
    Reminder future = reminderDue("Llamar", utcDate(2025, 12, 16, 21, 30));
    future.scheduledAlarms = {alarmAt(future.dueDate)};
    auto row = presentReminderRow(future, m_now, m_utc, false);
    EXPECT_EQ(row.title, "Llamar");
    EXPECT_FALSE(row.isCompleted);
    ASSERT_EQ(row.status.size(), 1u);
    EXPECT_EQ(row.status[0], (RowCaption{"Mañana, 21:30", "alarm", CaptionStyle::secondary}));
    EXPECT_FALSE(row.repeat.has_value());
    EXPECT_TRUE(row.checklist.empty());

    // Without alarms the date text would still be shown, but the symbol turns into the crossed-out
    // bell.
    future.scheduledAlarms.clear();
    EXPECT_EQ(presentReminderRow(future, m_now, m_utc, false).status[0].symbol, "bell.slash");

    // Due exactly now: overdue (red), with the first later ring in stored order, not the earliest.
    Reminder due = reminderDue("Pastilla", m_now);
    // The order is unsorted on purpose: 9:00 is already behind and is skipped, then 10:20 is met
    // before 10:10. Sorting this list would change the expected caption.
    due.scheduledAlarms = {alarmAt(utcDate(2025, 12, 15, 9, 0)), alarmAt(utcDate(2025, 12, 15, 10, 20)),
                           alarmAt(utcDate(2025, 12, 15, 10, 10))};
    row = presentReminderRow(due, m_now, m_utc, true);
    ASSERT_EQ(row.status.size(), 2u);
    EXPECT_EQ(row.status[0], (RowCaption{"Hoy, 10:00", "alarm", CaptionStyle::alert}));
    EXPECT_EQ(row.status[1], (RowCaption{"Vuelve a sonar 10:20", "arrow.clockwise", CaptionStyle::tint}));
    EXPECT_TRUE(row.isRinging);

    // Overdue with every ring behind: the red label only.
    due.scheduledAlarms.resize(1);
    // The one alarm kept is the 9:00 ring, so there is no later ring left to announce and the
    // second caption goes away.
    EXPECT_EQ(presentReminderRow(due, m_now, m_utc, false).status.size(), 1u);
}

// What a screen reader says for a row: everything the row shows, in the row's order.
TEST_F(RowPresentation, accessibilityLabelSaysEverythingTheRowShows) {
    Reminder future = reminderDue("Llamar", utcDate(2025, 12, 16, 21, 30));
    future.scheduledAlarms = {alarmAt(future.dueDate)};

    // This reminder has every part a row can show while open, so its label checks the order as
    // well as the wording.
    Reminder overdue = reminderDue("Pastilla", m_now);
    overdue.scheduledAlarms = {alarmAt(utcDate(2025, 12, 15, 10, 20))};
    overdue.repeatRule = RepeatRule(RepeatRule::Frequency::daily, 1, 10, 0, {}, 1, false, 0, 1, 1);
    overdue.checklist =
        std::vector<ChecklistItem>{{Uuid::random(), "Agua", true}, {Uuid::random(), "Comer", false}};
    // The summary is taken from the rule itself, so this test checks where it stands in the label
    // and does not depend on its wording.
    const std::string daily = overdue.repeatRule->summary(m_utc);

    Reminder single = reminderDue("Una", utcDate(2025, 12, 16, 9, 0));
    // A single item checks the singular, "casilla marcada", where two items give "casillas
    // marcadas".
    single.checklist = std::vector<ChecklistItem>{{Uuid::random(), "Sola", true}};

    Reminder done = reminderDue("Regar", utcDate(2025, 12, 10, 9, 0), utcDate(2025, 12, 14, 20, 15));

    struct Case {
        const char* name;
        // A reference, so the reminders above must outlive the table.
        const Reminder& reminder;
        bool ringing;
        std::string expected;
    };
    const Case cases[] = {
        {"due later", future, false, "Llamar, Mañana, 21:30"},
        {"overdue, ringing", overdue, true,
         "Pastilla, Hoy, 10:00, vencido, Vuelve a sonar 10:20, " + daily +
             ", 1 de 2 casillas marcadas, Sonando"},
        {"one item", single, false, "Una, Mañana, 9:00, 1 de 1 casilla marcada"},
        {"completed", done, false, "Regar, Completado Ayer, 20:15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowAccessibilityLabel(presentReminderRow(c.reminder, m_now, m_utc, c.ringing)), c.expected)
            << c.name;
    }
}

TEST_F(RowPresentation, completedReminderKeepsChecklistAndRepeatSummary) {
    // Due on the 10th and completed on the 14th: the caption has to show the completion date, so
    // the two must differ.
    Reminder done = reminderDue("Regar", utcDate(2025, 12, 10, 9, 0), utcDate(2025, 12, 14, 20, 15));
    done.checklist =
        std::vector<ChecklistItem>{{Uuid::random(), "Balcón", true}, {Uuid::random(), "Salón", false}};
    done.repeatRule = RepeatRule(RepeatRule::Frequency::daily, 1, 9, 0, {}, 1, false, 0, 1, 1);
    const auto row = presentReminderRow(done, m_now, m_utc, false);
    EXPECT_TRUE(row.isCompleted);
    ASSERT_EQ(row.status.size(), 1u);
    EXPECT_EQ(row.status[0], (RowCaption{"Completado Ayer, 20:15", "checkmark", CaptionStyle::secondary}));
    ASSERT_EQ(row.checklist.size(), 2u);
    EXPECT_EQ(row.checklist[0].title, "Balcón");
    EXPECT_TRUE(row.checklist[0].isDone);
    // Items keep their ids and their stored order, so a row's item can be matched to the one in
    // the model.
    EXPECT_EQ(row.checklist[1].id, (*done.checklist)[1].id);
    ASSERT_TRUE(row.repeat.has_value());
    EXPECT_EQ(row.repeat->text, done.repeatRule->summary(m_utc));
    EXPECT_EQ(row.repeat->symbol, "repeat");

    // A present but empty checklist shows nothing.
    done.checklist = std::vector<ChecklistItem>{};
    // An empty list inside the optional is a different value from no list, yet both give a row
    // without checklist items.
    EXPECT_TRUE(presentReminderRow(done, m_now, m_utc, false).checklist.empty());
}

TEST_F(RowPresentation, ringingIsAnyScheduledAlarmAlerting) {
    Reminder reminder = reminderDue("x", m_now);
    // The first alarm is due exactly now, and still the reminder is not ringing: only the ids in
    // the alerting set count, not the clock.
    reminder.scheduledAlarms = {alarmAt(m_now), alarmAt(m_now.adding(600))};
    EXPECT_FALSE(isReminderRinging(reminder, {}));
    EXPECT_FALSE(isReminderRinging(reminder, {Uuid::random()}));
    // The matching id is second in both lists, so looking at just the first entry of either would
    // fail here.
    EXPECT_TRUE(isReminderRinging(reminder, {Uuid::random(), reminder.scheduledAlarms[1].id}));
}

TEST_F(RowPresentation, eventRowTitleDateAndRings) {
    SyncedCalendarEvent event;
    event.event.eventID = "e";
    // A title of spaces and line breaks counts as missing and gives "Evento". Further down, "
    // Dentista " loses its outer spaces.
    event.event.title = "  \n ";
    event.event.startDate = utcDate(2025, 12, 15, 10, 0);
    for (int lead : {10, 5, 0}) {
        CalendarEventAlarm alarm;
        alarm.id = Uuid::random();
        alarm.leadMinutes = lead;
        // Leads of 10, 5 and 0 minutes before 10:00 fire at 9:50, 9:55 and 10:00, which is the
        // order the text lists them in.
        alarm.fireDate = event.event.startDate.adding(-60.0 * lead);
        event.alarms.push_back(alarm);
    }
    auto row =
        presentEventRow(event, utcDate(2025, 12, 15, 9, 0), m_utc, "Trabajo", isEventRinging(event, {}));
    EXPECT_EQ(row.title, "Evento");
    EXPECT_EQ(row.dateText, "Hoy, 10:00");
    EXPECT_EQ(row.ringsText, "Suena 9:50, 9:55 y 10:00");
    EXPECT_EQ(row.calendarTitle, "Trabajo");
    EXPECT_FALSE(row.isRinging);
    // Index 2 is the ring at the start itself, the last one added.
    EXPECT_TRUE(isEventRinging(event, {event.alarms[2].id}));

    event.event.title = " Dentista ";
    event.alarms.resize(1);
    row = presentEventRow(event, utcDate(2025, 12, 15, 9, 0), m_utc, std::nullopt, true);
    EXPECT_EQ(row.title, "Dentista");
    // With one ring left the text has neither a comma nor the joining "y".
    EXPECT_EQ(row.ringsText, "Suena 9:50");
}

// Over the limit (64 notifications cover five reminders with their follow-ups), a reminder still to come
// gets its alarms in a later pass: it is not shown with the crossed-out bell. One that is already overdue
// without alarms, or any without alarms while the limit is not reached, is.
TEST_F(RowPresentation, theCrossedBellOnlyForAReminderNoAlarmIsComingFor) {
    struct Case {
        Date due;
        bool limitReached;
        const char* symbol;
    };
    for (const Case& c : {Case{utcDate(2025, 12, 16, 21, 30), true, "alarm"},
                          Case{utcDate(2025, 12, 16, 21, 30), false, "bell.slash"},
                          Case{utcDate(2025, 12, 15, 9, 0), true, "bell.slash"},
                          Case{utcDate(2025, 12, 15, 9, 0), false, "bell.slash"}}) {
        // No alarms are added, so the due date and the limit flag alone choose the symbol. Against
        // 10:00 on the 15th, the 16th is still to come and 9:00 is overdue.
        const Reminder reminder = reminderDue("Llamar", c.due);
        EXPECT_EQ(presentReminderRow(reminder, m_now, m_utc, false, c.limitReached).status[0].symbol,
                  c.symbol)
            << c.limitReached;
    }
}
