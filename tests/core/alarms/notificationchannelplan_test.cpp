// The notification channel's decisions: the items, their order, the cap of 64, the write-back.
#include "core/alarms/alarmsignature.h"
#include "core/alarms/notificationchannelplan.h"
#include "support/civildate.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using brisvel::test::utcDate;

namespace notificationchannelplan_test {

namespace {

// Built on first use and then shared, with a fixed zone and locale so that the plans don't depend
// on the settings of the machine.
const Calendar& utc() {
    static const Calendar calendar("UTC", "es_ES", 2);
    return calendar;
}

// The "now" handed to the plans. Dates in these tests are offsets in seconds from it, so no result
// depends on the real clock.
const Date kNow = utcDate(2025, 3, 10, 9);

Reminder due(const std::string& title, Date date) {
    Reminder r;
    r.id = Uuid::random();
    r.title = title;
    r.dueDate = date;
    return r;
}

// The title doubles as the event ID, so rings with different titles belong to different events.
// The ring fires at the event's start, and tests that need a lead time set leadMinutes themselves.
CalendarEventAlarm calendarRing(const std::string& title, Date fireDate) {
    CalendarEventAlarm ring;
    ring.id = Uuid::random();
    ring.event.eventID = title;
    ring.event.title = title;
    ring.event.startDate = fireDate;
    ring.fireDate = fireDate;
    return ring;
}

// With follow-ups on, one reminder gives several items. Turning them off leaves at most one per
// reminder, which lets the tests count items by counting reminders.
AppSettings noFollowUps() {
    AppSettings settings;
    settings.followUp.isEnabled = false;
    return settings;
}

std::vector<std::string> titles(const NotificationChannelPlan& plan) {
    std::vector<std::string> out;
    for (const NotificationItem& item : plan.items()) {
        out.push_back(item.title());
    }
    return out;
}

} // namespace

// Reminder i is due i minutes after now, so r1 is the earliest. With 65 reminders the plan keeps
// r1 to r64 and drops r65, although r65 stands first in the list.
TEST(NotificationChannelPlan, sixtyFourItemsFitAndTheSixtyFifthIsDropped) {
    for (const int count : {64, 65}) {
        std::vector<Reminder> reminders;
        // Listed latest first, so the cap must pick by date, not by list order.
        for (int i = count; i >= 1; --i) {
            std::string title = "r";
            title += std::to_string(i); // (operator+ on a literal trips a GCC 12 -Wrestrict false positive)
            reminders.push_back(due(title, kNow.adding(60.0 * i)));
        }
        const NotificationChannelPlan plan =
            NotificationChannelPlan::make(reminders, {}, {}, kNow, noFollowUps(), utc());
        EXPECT_EQ(plan.items().size(), 64u) << count;
        // Exactly 64 items don't count as reaching the limit; the flag means that something was
        // left out.
        EXPECT_EQ(plan.limitReached(), count == 65) << count;
        EXPECT_EQ(plan.items().front().title(), "r1");
        EXPECT_EQ(plan.items().back().title(), "r64");
        const auto scheduled = plan.scheduledAlarms();
        EXPECT_EQ(scheduled.size(), 64u);
        // The front of the list is r64 or r65, the latest one. A dropped reminder must have no
        // entry here, or it would be recorded as scheduled without a notification behind it.
        EXPECT_EQ(scheduled.contains(reminders.front().id), count == 64)
            << "the latest ring gets a record only when it fits";
    }
}

// Four items share the date t. Reminders go before calendar rings, and each group keeps its input
// order, which is reverse alphabetical here so that sorting by title would show. "temprano" is
// last in its list but one minute earlier, so it leads.
TEST(NotificationChannelPlan, orderAtEqualDatesIsRemindersInStoreOrderThenRingsInPlannedOrder) {
    const Date t = kNow.adding(600);
    const std::vector<Reminder> reminders{due("b", t), due("a", t), due("temprano", t.adding(-60))};
    const std::vector<CalendarEventAlarm> rings{calendarRing("z", t), calendarRing("y", t)};
    const NotificationChannelPlan plan =
        NotificationChannelPlan::make(reminders, rings, {}, kNow, noFollowUps(), utc());
    EXPECT_EQ(titles(plan), (std::vector<std::string>{"temprano", "b", "a", "z", "y"}));
    EXPECT_EQ(plan.scheduledRings(), rings);
    EXPECT_FALSE(plan.limitReached());
}

// The reminder passed to the second call is the same value without scheduledAlarms, so nothing can
// be reused: dates and signatures repeat, while the IDs are made anew.
TEST(NotificationChannelPlan, followUpsGetTheirOwnIdsAndTheSameSignatureNewOnEveryPass) {
    AppSettings settings;
    settings.followUp = {true, {5, TimeAmount::Unit::minute}, 2};
    const Reminder r = due("Pan", kNow.adding(60));
    const NotificationChannelPlan first = NotificationChannelPlan::make({r}, {}, {}, kNow, settings, utc());
    const NotificationChannelPlan second = NotificationChannelPlan::make({r}, {}, {}, kNow, settings, utc());
    const auto a = first.scheduledAlarms().at(r.id);
    const auto b = second.scheduledAlarms().at(r.id);
    // The main ring plus the two follow-ups asked for in the settings.
    ASSERT_EQ(a.size(), 3u);
    // The signature joins the title and a suffix derived from the settings. It holds no fire date,
    // which is why the main ring and its follow-ups share it.
    const std::string signature = "Pan|" + alarmSignatureSuffix(settings);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].signature, signature);
        EXPECT_EQ(a[i].fireDate, b[i].fireDate);
        EXPECT_NE(a[i].id, b[i].id);
    }
    EXPECT_NE(a[0].id, a[1].id);
    EXPECT_EQ(first.items()[0].body(), "Recordatorio");
    EXPECT_EQ(first.items()[1].body(), "Sigue pendiente");
}

// Each input is left out for a different reason: one is completed though due in ten minutes, one
// is a minute overdue, and two fire within the next second, at 1.0 and 0.5 s. Exactly one second
// ahead is still too close.
TEST(NotificationChannelPlan, completedOverdueAndTooCloseGiveNoItemsUnlessAlreadyScheduled) {
    const AppSettings settings = noFollowUps();
    Reminder completed = due("hecho", kNow.adding(600));
    completed.completedAt = kNow;
    const Reminder overdue = due("vencido", kNow.adding(-60));
    const Reminder tooClose = due("cerca", kNow.adding(1.0));
    const CalendarEventAlarm closeRing = calendarRing("evento", kNow.adding(0.5));
    const NotificationChannelPlan plan =
        NotificationChannelPlan::make({completed, overdue, tooClose}, {closeRing}, {}, kNow, settings, utc());
    EXPECT_TRUE(plan.items().empty());
    EXPECT_TRUE(plan.scheduledAlarms().empty());
    // Items left out because of their date or state don't count towards the cap.
    EXPECT_FALSE(plan.limitReached());

    // What the previous pass scheduled within the next second is scheduled again under its id.
    Reminder kept = tooClose;
    // For the record to be reused, its date must equal the due date and its signature must match
    // the current title and settings.
    kept.scheduledAlarms = {{Uuid::random(), kNow.adding(1.0), "cerca|" + alarmSignatureSuffix(settings)}};
    const NotificationChannelPlan again =
        NotificationChannelPlan::make({kept}, {closeRing}, {closeRing}, kNow, settings, utc());
    ASSERT_EQ(again.items().size(), 2u);
    // The ring fires at 0.5 s and the reminder at 1.0 s, so the ring comes first by date. It is
    // kept because it is also in the third argument, the rings of the previous pass.
    EXPECT_EQ(again.items()[0].alarmID(), closeRing.id);
    EXPECT_EQ(again.scheduledAlarms().at(kept.id), kept.scheduledAlarms);

    // Not with a stale signature, and not once its time has passed.
    Reminder stale = kept;
    // The record still says "cerca|…" while the new title gives "cerca de casa|…". The mismatch
    // voids the exemption, and the one-second rule applies again.
    stale.title = "cerca de casa";
    EXPECT_TRUE(NotificationChannelPlan::make({stale}, {}, {}, kNow, settings, utc()).items().empty());
    // Now is moved to the reminder's exact fire date, and the ring is half a second past. A date
    // equal to now therefore already counts as passed.
    EXPECT_TRUE(
        NotificationChannelPlan::make({kept}, {closeRing}, {closeRing}, kNow.adding(1.0), settings, utc())
            .items()
            .empty());
}

// A reminder item tells a main ring from a follow-up by date: an alarm at the due date reads
// "Recordatorio", one 60 s later reads "Sigue pendiente". Its title is passed on with the spaces
// around it.
TEST(NotificationItem, titlesBodiesCategoriesAndIds) {
    const Reminder r = due(" Pan ", kNow.adding(60));
    const ScheduledAlarm main{Uuid::random(), r.dueDate, "s"};
    const ScheduledAlarm later{Uuid::random(), r.dueDate.adding(60), "s"};
    const NotificationItem mainItem{NotificationItem::ReminderRing{r, main}};
    EXPECT_EQ(mainItem.title(), " Pan ");
    EXPECT_EQ(mainItem.body(), "Recordatorio");
    EXPECT_EQ(mainItem.categoryIdentifier(), "reminder");
    EXPECT_EQ(mainItem.alarmID(), main.id);
    EXPECT_EQ(mainItem.fireDate(), r.dueDate);
    EXPECT_EQ((NotificationItem{NotificationItem::ReminderRing{r, later}}.body()), "Sigue pendiente");

    struct Case {
        std::string title;
        std::int64_t lead;
        std::int64_t ringIndex;
        const char* expectedTitle;
        const char* expectedBody;
    };
    // The lead time matters only for ringIndex 0, where 0 minutes reads "ahora"; repeats read "Sin
    // confirmar" whatever the lead. The title "Evento" replaces an empty one, but a title of two
    // spaces is kept.
    const Case cases[] = {{"Cena", 5, 0, "Cena", "Empieza en 5 min"},
                          {"Cena", 0, 0, "Cena", "Empieza ahora"},
                          {"", 5, 1, "Evento", "Sin confirmar"},
                          {"  ", 0, 3, "  ", "Sin confirmar"}};
    for (const Case& c : cases) {
        CalendarEventAlarm ring = calendarRing(c.title, kNow.adding(600));
        ring.leadMinutes = c.lead;
        ring.ringIndex = c.ringIndex;
        const NotificationItem item{ring};
        EXPECT_EQ(item.title(), c.expectedTitle);
        EXPECT_EQ(item.body(), c.expectedBody);
        EXPECT_EQ(item.categoryIdentifier(), "calendarEvent");
        EXPECT_EQ(item.alarmID(), ring.id);
    }
}

} // namespace notificationchannelplan_test
