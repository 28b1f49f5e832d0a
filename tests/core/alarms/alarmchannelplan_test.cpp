// The alarm channel's decisions: what stays, what is cancelled, what is missing and in which order.
#include "core/alarms/alarmchannelplan.h"
#include "core/alarms/alarmsignature.h"
#include "core/models/reminder.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <random>

using namespace brisvel::core;
using brisvel::test::utcDate;
using Existing = AlarmChannelPlan::ExistingAlarm;

namespace {

const Calendar& utc() {
    static const Calendar calendar("UTC", "es_ES", 2);
    return calendar;
}

Date at(int hour, int minute = 0, double second = 0) {
    return utcDate(2025, 3, 10, hour, minute).adding(second);
}

const Date kNow = at(9);

// Follow-ups off unless a test turns them on: one ring per reminder.
AppSettings settingsWithoutFollowUps() {
    AppSettings settings;
    settings.followUp.isEnabled = false;
    return settings;
}

Reminder due(const std::string& title, Date date) {
    Reminder r;
    r.id = Uuid::random();
    r.title = title;
    r.dueDate = date;
    return r;
}

// Gives the reminder a current record for each date and lists each as an alarm of the service.
void scheduleAll(Reminder& r, const std::vector<Date>& dates, std::vector<Existing>& existing,
                 const AppSettings& settings) {
    for (const Date date : dates) {
        const ScheduledAlarm record{Uuid::random(), date,
                                    reminderAlarmSignature(r.title, alarmSignatureSuffix(settings))};
        r.scheduledAlarms.push_back(record);
        existing.push_back({record.id, false});
    }
}

CalendarEventAlarm calendarRing(Date fireDate) {
    CalendarEventAlarm ring;
    ring.id = Uuid::random();
    ring.event.eventID = "ev";
    ring.event.title = "Reunión";
    ring.event.startDate = fireDate.adding(300);
    ring.leadMinutes = 5;
    ring.fireDate = fireDate;
    return ring;
}

std::vector<Date> missingDates(const AlarmChannelPlan& plan) {
    std::vector<Date> dates;
    for (const MissingAlarm& missing : plan.missing()) {
        dates.push_back(missing.date());
    }
    return dates;
}

} // namespace

TEST(AlarmChannelPlan, steadyStateKeepsEverythingAndSchedulesNothing) {
    AppSettings settings; // follow-ups on: ten rings a minute apart
    Reminder a = due("Pan", at(10));
    Reminder b = due("Leche", at(11));
    std::vector<Existing> existing;
    scheduleAll(a, a.alarmDates(kNow.adding(1), settings.followUp, utc()), existing, settings);
    scheduleAll(b, b.alarmDates(kNow.adding(1), settings.followUp, utc()), existing, settings);
    const CalendarEventAlarm ring = calendarRing(at(12));
    existing.push_back({ring.id, false});

    AlarmChannelPlan plan = AlarmChannelPlan::make(existing, {a, b}, {ring}, kNow, settings, utc());
    EXPECT_TRUE(plan.cancelled().empty());
    EXPECT_TRUE(plan.missing().empty());
    EXPECT_EQ(plan.scheduledRings({ring}), std::vector{ring});
    EXPECT_EQ(a.scheduledAlarms.size(), 11u);
    // Nothing to write back.
    EXPECT_EQ(plan.takeScheduledAlarms(), std::nullopt);

    // Records out of date order are written back in order, though every alarm stays.
    std::swap(a.scheduledAlarms[0], a.scheduledAlarms[1]);
    AlarmChannelPlan unordered = AlarmChannelPlan::make(existing, {a, b}, {ring}, kNow, settings, utc());
    EXPECT_TRUE(unordered.cancelled().empty());
    const auto written = unordered.takeScheduledAlarms();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->at(a.id)[0], a.scheduledAlarms[1]);
    EXPECT_EQ(written->at(b.id), b.scheduledAlarms);

    // So is a completed reminder that still has records.
    Reminder completed = b;
    completed.completedAt = kNow;
    const auto emptied =
        AlarmChannelPlan::make(existing, {completed}, {}, kNow, settings, utc()).takeScheduledAlarms();
    ASSERT_TRUE(emptied.has_value());
    EXPECT_FALSE(emptied->contains(b.id));
}

TEST(AlarmChannelPlan, renamedReminderIsRebuiltAndUnrelatedOneStays) {
    const AppSettings settings = settingsWithoutFollowUps();
    Reminder renamed = due("Pan", at(10));
    Reminder other = due("Leche", at(11));
    std::vector<Existing> existing;
    scheduleAll(renamed, {at(10)}, existing, settings);
    scheduleAll(other, {at(11)}, existing, settings);
    renamed.title = "Pan integral";

    AlarmChannelPlan plan = AlarmChannelPlan::make(existing, {renamed, other}, {}, kNow, settings, utc());
    EXPECT_EQ(plan.cancelled(), std::vector{renamed.scheduledAlarms[0].id});
    ASSERT_EQ(plan.missing().size(), 1u);
    EXPECT_EQ(plan.missing()[0].title(), "Pan integral");
    const Uuid newID = Uuid::random();
    plan.recordScheduled(plan.missing()[0], newID);
    auto scheduled = plan.takeScheduledAlarms().value();
    EXPECT_EQ(
        scheduled.at(renamed.id),
        (std::vector<ScheduledAlarm>{{newID, at(10), "Pan integral|" + alarmSignatureSuffix(settings)}}));
    EXPECT_EQ(scheduled.at(other.id), other.scheduledAlarms);
}

TEST(AlarmChannelPlan, settingsSignatureChangeRebuildsEveryReminderAlarm) {
    const AppSettings before = settingsWithoutFollowUps();
    Reminder a = due("Pan", at(10));
    Reminder b = due("Leche", at(11));
    std::vector<Existing> existing;
    scheduleAll(a, {at(10)}, existing, before);
    scheduleAll(b, {at(11)}, existing, before);
    for (const auto change : {+[](AppSettings& s) { s.sound = AlarmSound::marimba; },
                              +[](AppSettings& s) { s.stopAction = AlarmAction::none; },
                              +[](AppSettings& s) { s.secondaryAction = AlarmAction::snooze; },
                              +[](AppSettings& s) {
                                  s.defaultSnooze = {5, TimeAmount::Unit::minute};
                              }}) {
        AppSettings after = before;
        change(after);
        const AlarmChannelPlan plan = AlarmChannelPlan::make(existing, {a, b}, {}, kNow, after, utc());
        EXPECT_EQ(plan.cancelled().size(), 2u);
        EXPECT_EQ(missingDates(plan), (std::vector{at(10), at(11)}));
    }
}

TEST(AlarmChannelPlan, ringingAlarmStaysWhileDueAndIsCancelledOnceSnoozed) {
    const AppSettings settings = settingsWithoutFollowUps();
    Reminder r = due("Pan", at(8, 59));
    std::vector<Existing> existing;
    scheduleAll(r, {at(8, 59)}, existing, settings);
    existing[0].isAlerting = true;

    // Due and ringing: its date is past (no ring dates left), yet it stays.
    AlarmChannelPlan ringing = AlarmChannelPlan::make(existing, {r}, {}, kNow, settings, utc());
    EXPECT_TRUE(ringing.cancelled().empty());
    EXPECT_TRUE(ringing.missing().empty());
    EXPECT_EQ(ringing.takeScheduledAlarms(), std::nullopt); // kept as it is

    // Also with a stale signature.
    Reminder renamed = r;
    renamed.title = "Pan de centeno";
    EXPECT_TRUE(AlarmChannelPlan::make(existing, {renamed}, {}, kNow, settings, utc()).cancelled().empty());

    // Snoozed to 9:10: the ringing alarm goes and the new time is missing.
    Reminder snoozed = r;
    snoozed.dueDate = at(9, 10);
    const AlarmChannelPlan after = AlarmChannelPlan::make(existing, {snoozed}, {}, kNow, settings, utc());
    EXPECT_EQ(after.cancelled(), std::vector{existing[0].id});
    EXPECT_EQ(missingDates(after), std::vector{at(9, 10)});

    // A ringing alarm that is not the reminder's own record is not kept for it.
    const std::vector<Existing> stranger{{Uuid::random(), true}};
    EXPECT_EQ(AlarmChannelPlan::make(stranger, {r}, {}, kNow, settings, utc()).cancelled(),
              std::vector{stranger[0].id});
}

TEST(AlarmChannelPlan, unlistedRecordUnknownAlarmAndCompletedReminder) {
    const AppSettings settings = settingsWithoutFollowUps();
    Reminder lost = due("Pan", at(10));
    std::vector<Existing> unused;
    scheduleAll(lost, {at(10)}, unused, settings); // the service no longer lists it
    Reminder completed = due("Leche", at(11));
    std::vector<Existing> existing;
    scheduleAll(completed, {at(11)}, existing, settings);
    completed.completedAt = kNow;
    const Uuid unknown = Uuid::random();
    existing.push_back({unknown, false});

    AlarmChannelPlan plan = AlarmChannelPlan::make(existing, {lost, completed}, {}, kNow, settings, utc());
    EXPECT_EQ(plan.cancelled(), (std::vector{completed.scheduledAlarms[0].id, unknown}));
    EXPECT_EQ(missingDates(plan), std::vector{at(10)});
    auto scheduled = plan.takeScheduledAlarms().value();
    EXPECT_TRUE(scheduled.at(lost.id).empty()); // the old record disappears
    EXPECT_FALSE(scheduled.contains(completed.id));
}

TEST(AlarmChannelPlan, anAlarmDueWithinTheNextSecondIsKeptButNeverScheduledAnew) {
    const AppSettings settings = settingsWithoutFollowUps();
    Reminder scheduled = due("Pan", kNow.adding(0.5));
    std::vector<Existing> existing;
    scheduleAll(scheduled, {kNow.adding(0.5)}, existing, settings);
    Reminder unscheduled = due("Leche", kNow.adding(1.0));
    Reminder later = due("Café", kNow.adding(1.5));

    AlarmChannelPlan plan =
        AlarmChannelPlan::make(existing, {scheduled, unscheduled, later}, {}, kNow, settings, utc());
    EXPECT_TRUE(plan.cancelled().empty());
    EXPECT_EQ(missingDates(plan), std::vector{kNow.adding(1.5)});
    EXPECT_EQ(plan.takeScheduledAlarms(), std::nullopt); // kept as it is

    // With a stale signature it is rebuilt like any other, and too close to be scheduled again.
    Reminder renamed = scheduled;
    renamed.title = "Pan integral";
    const AlarmChannelPlan stale = AlarmChannelPlan::make(existing, {renamed}, {}, kNow, settings, utc());
    EXPECT_EQ(stale.cancelled(), std::vector{existing[0].id});
    EXPECT_TRUE(stale.missing().empty());

    // Past its date it is an ordinary past alarm: cancelled unless ringing.
    const AlarmChannelPlan past =
        AlarmChannelPlan::make(existing, {scheduled}, {}, kNow.adding(0.5), settings, utc());
    EXPECT_EQ(past.cancelled(), std::vector{existing[0].id});
}

TEST(AlarmChannelPlan, calendarRingsKeptByIdScheduledWhenAheadAndCancelledWhenNoLongerPlanned) {
    const AppSettings settings = settingsWithoutFollowUps();
    const CalendarEventAlarm ringing = calendarRing(at(8, 55));
    const CalendarEventAlarm ahead = calendarRing(at(10));
    const CalendarEventAlarm tooClose = calendarRing(kNow.adding(1.0));
    const CalendarEventAlarm dropped = calendarRing(at(11));
    const std::vector<Existing> existing{{ringing.id, true}, {dropped.id, false}};

    AlarmChannelPlan plan =
        AlarmChannelPlan::make(existing, {}, {ringing, ahead, tooClose}, kNow, settings, utc());
    EXPECT_EQ(plan.cancelled(), std::vector{dropped.id});
    ASSERT_EQ(plan.missing().size(), 1u);
    EXPECT_EQ(std::get<CalendarEventAlarm>(plan.missing()[0].ring), ahead);
    EXPECT_EQ(plan.scheduledRings({ringing, ahead, tooClose}), std::vector{ringing});
    plan.recordScheduled(plan.missing()[0], ahead.id);
    EXPECT_EQ(plan.scheduledRings({ringing, ahead, tooClose}), (std::vector{ringing, ahead}));
}

TEST(AlarmChannelPlan, missingRingsPutMainRingsBeforeFollowUpsAndSortRecordsByDate) {
    AppSettings settings;
    settings.followUp = {true, {30, TimeAmount::Unit::minute}, 2};
    // Rings at 9:30, 10:00, 10:30; the one at 10:00 is already scheduled.
    Reminder r = due("Pan", at(9, 30));
    std::vector<Existing> existing;
    scheduleAll(r, {at(10)}, existing, settings);
    Reminder retried = due("Leche", at(8)); // counted from a retry time: no main ring
    retried.retryFrom = at(9, 45);
    settings.followUp.count = 1;
    // Only one follow-up now: 10:00 is r's first and only follow-up.
    AlarmChannelPlan plan = AlarmChannelPlan::make(existing, {r, retried}, {}, kNow, settings, utc());
    EXPECT_TRUE(plan.cancelled().empty());
    EXPECT_EQ(missingDates(plan), (std::vector{at(9, 30), at(9, 45), at(10, 15)}));
    EXPECT_FALSE(plan.missing()[0].isFollowUp());
    EXPECT_TRUE(plan.missing()[1].isFollowUp()); // the retry ring is not at the due date

    const std::vector<MissingAlarm> missing = plan.missing();
    for (const MissingAlarm& ring : missing) {
        plan.recordScheduled(ring, Uuid::random());
    }
    auto scheduled = plan.takeScheduledAlarms().value();
    ASSERT_EQ(scheduled.at(r.id).size(), 2u);
    EXPECT_EQ(scheduled.at(r.id)[0].fireDate, at(9, 30)); // recorded after the kept 10:00, sorted first
    EXPECT_EQ(scheduled.at(r.id)[1], r.scheduledAlarms[0]);
}

namespace {

std::vector<Date> recordedDates(const std::vector<ScheduledAlarm>& records) {
    std::vector<Date> dates;
    for (const ScheduledAlarm& record : records) {
        dates.push_back(record.fireDate);
    }
    return dates;
}

} // namespace

// When not every ring fits, the slots go to the first rings of the scheduling order, scheduled or not:
// a new main ring takes the slot of the latest follow-up, which is cancelled; rings left out are latest.
TEST(AlarmChannelPlan, withoutRoomForEveryRingTheFirstInOrderTakeTheSlots) {
    AppSettings settings;
    settings.followUp = {true, {10, TimeAmount::Unit::minute}, 2};
    // Two reminders, three rings each, all scheduled: 10:00 10:10 10:20 and 11:00 11:10 11:20.
    Reminder a = due("Pan", at(10));
    Reminder b = due("Leche", at(11));
    std::vector<Existing> existing;
    scheduleAll(a, {at(10), at(10, 10), at(10, 20)}, existing, settings);
    scheduleAll(b, {at(11), at(11, 10), at(11, 20)}, existing, settings);

    // Exactly full: the steady state, nothing left out.
    AlarmChannelPlan full = AlarmChannelPlan::make(existing, {a, b}, {}, kNow, settings, utc(), 6);
    EXPECT_TRUE(full.cancelled().empty());
    EXPECT_TRUE(full.missing().empty());
    EXPECT_FALSE(full.leftOut());
    EXPECT_EQ(full.takeScheduledAlarms(), std::nullopt);

    // A reminder added for 12:00 with three rings, and a calendar ring at 13:00: five more rings than
    // slots. Main and calendar rings first (10, 11, 12, 13), then follow-ups by date (10:10, 10:20...).
    Reminder c = due("Huevos", at(12));
    const CalendarEventAlarm meeting = calendarRing(at(13));
    AlarmChannelPlan plan = AlarmChannelPlan::make(existing, {a, b, c}, {meeting}, kNow, settings, utc(), 6);
    EXPECT_TRUE(plan.leftOut());
    EXPECT_EQ(missingDates(plan), (std::vector{at(12), at(13)}));
    // The two latest scheduled follow-ups make room: 11:10 and 11:20.
    EXPECT_EQ(plan.cancelled(), (std::vector{existing[4].id, existing[5].id}));
    for (const MissingAlarm& ring : plan.missing()) {
        plan.recordScheduled(ring, Uuid::random());
    }
    const auto written = plan.takeScheduledAlarms().value();
    EXPECT_EQ(recordedDates(written.at(a.id)), (std::vector{at(10), at(10, 10), at(10, 20)}));
    EXPECT_EQ(recordedDates(written.at(b.id)), std::vector{at(11)});
    EXPECT_EQ(recordedDates(written.at(c.id)), std::vector{at(12)});
    EXPECT_EQ(plan.scheduledRings({meeting}), std::vector{meeting});

    // No known capacity: everything is missing or kept, nothing left out by the plan.
    const AlarmChannelPlan unlimited =
        AlarmChannelPlan::make(existing, {a, b, c}, {meeting}, kNow, settings, utc());
    EXPECT_FALSE(unlimited.leftOut());
    EXPECT_TRUE(unlimited.cancelled().empty());
    EXPECT_EQ(unlimited.missing().size(), 4u);
}

// A ringing alarm of a due reminder stays whatever the room, and its slot is not given to another ring;
// equal rank and date keep collection order at the edge of the room.
TEST(AlarmChannelPlan, ringingAlarmsKeepTheirSlotsAndTiesAtTheEdgeGoByCollectionOrder) {
    const AppSettings settings = settingsWithoutFollowUps();
    Reminder ringing = due("Sonando", at(8, 55));
    std::vector<Existing> existing;
    scheduleAll(ringing, {at(8, 55)}, existing, settings);
    existing[0].isAlerting = true;
    Reminder first = due("Primero", at(10));
    Reminder second = due("Segundo", at(10));
    Reminder later = due("Después", at(11));

    AlarmChannelPlan plan =
        AlarmChannelPlan::make(existing, {ringing, first, second, later}, {}, kNow, settings, utc(), 2);
    EXPECT_TRUE(plan.cancelled().empty());
    EXPECT_TRUE(plan.leftOut());
    ASSERT_EQ(plan.missing().size(), 1u);
    EXPECT_EQ(plan.missing()[0].title(), "Primero");

    // Room for none but the ringing one: every other ring is left out, the ringing alarm still stays.
    const AlarmChannelPlan none =
        AlarmChannelPlan::make(existing, {ringing, first, second, later}, {}, kNow, settings, utc(), 0);
    EXPECT_TRUE(none.cancelled().empty());
    EXPECT_TRUE(none.missing().empty());
    EXPECT_TRUE(none.leftOut());
}

// A plan made with a memo must equal the plan made without one, pass after pass, whatever changed in
// between: the memo keeps ring dates and the last pass's line between the rings that fit and the rest.
namespace {

// The reminders, the service's alarms and the planned calendar rings, as the channel leaves them.
struct World {
    std::vector<Reminder> reminders;
    std::vector<Existing> alarms;
    std::vector<CalendarEventAlarm> planned;
    Date now;
    AppSettings settings;
    Calendar calendar{"Europe/Madrid", "es_ES", 2};
    std::size_t capacity = 24;
};

// One pass with the memo, checked against a plan made afresh, then applied as the channel does:
// cancels, schedules what is missing, writes the records back. Returns the memo's plan's counts.
struct PassResult {
    std::size_t cancelled = 0;
    std::size_t missing = 0;
    bool leftOut = false;
};

PassResult passAndCompare(World& world, AlarmChannelPlan::Memo& memo) {
    AlarmChannelPlan kept = AlarmChannelPlan::make(world.alarms, world.reminders, world.planned, world.now,
                                                   world.settings, world.calendar, world.capacity, &memo);
    AlarmChannelPlan fresh = AlarmChannelPlan::make(world.alarms, world.reminders, world.planned, world.now,
                                                    world.settings, world.calendar, world.capacity);
    EXPECT_EQ(kept.cancelled(), fresh.cancelled());
    EXPECT_EQ(kept.missing(), fresh.missing());
    EXPECT_EQ(kept.leftOut(), fresh.leftOut());
    const PassResult result{kept.cancelled().size(), kept.missing().size(), kept.leftOut()};
    if (kept.missing() != fresh.missing()) {
        return result;
    }

    std::erase_if(world.alarms, [&](const Existing& alarm) {
        return std::find(kept.cancelled().begin(), kept.cancelled().end(), alarm.id) !=
               kept.cancelled().end();
    });
    const std::vector<MissingAlarm> missing = kept.missing();
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const auto* event = std::get_if<CalendarEventAlarm>(&missing[i].ring);
        const Uuid id = event != nullptr ? event->id : Uuid::random();
        kept.recordScheduled(missing[i], id);
        fresh.recordScheduled(fresh.missing()[i], id);
        world.alarms.push_back({id, false});
    }
    EXPECT_EQ(kept.scheduledRings(world.planned), fresh.scheduledRings(world.planned));
    const auto records = kept.takeScheduledAlarms();
    EXPECT_EQ(records, fresh.takeScheduledAlarms());
    if (records) {
        for (Reminder& reminder : world.reminders) {
            const auto found = records->find(reminder.id);
            reminder.scheduledAlarms =
                found != records->end() ? found->second : std::vector<ScheduledAlarm>{};
        }
    }
    return result;
}

Reminder& named(World& world, const std::string& title) {
    const auto found = std::find_if(world.reminders.begin(), world.reminders.end(),
                                    [&](const Reminder& r) { return r.title == title; });
    EXPECT_NE(found, world.reminders.end()) << title;
    return *found;
}

// Thirty reminders an hour apart from 20:00 UTC on the eve of the spring change in Madrid (01:00 UTC),
// three follow-ups each: more rings than the slots, and more than the memo's line holds.
World worldAcrossTheSpringChange() {
    World world;
    world.now = utcDate(2025, 3, 29, 19);
    world.settings.followUp = {true, {10, TimeAmount::Unit::minute}, 3};
    for (int i = 0; i < 30; ++i) {
        std::string title = "R";
        title += std::to_string(i);
        world.reminders.push_back(due(title, utcDate(2025, 3, 29, 20).adding(i * 3600.0)));
    }
    world.planned = {calendarRing(utcDate(2025, 3, 29, 22, 30)), calendarRing(utcDate(2025, 3, 30, 3, 30))};
    return world;
}

} // namespace

TEST(AlarmChannelPlanMemo, everyChangeBetweenPassesGivesThePlanMadeAfresh) {
    using Step = void (*)(World&);
    const std::vector<std::pair<std::string, Step>> steps{
        {"nothing changed", [](World&) {}},
        {"a reminder edited to an earlier time",
         [](World& w) { named(w, "R20").dueDate = w.now.adding(600); }},
        {"a reminder renamed", [](World& w) { named(w, "R1").title = "R1 bis"; }},
        {"a snooze",
         [](World& w) {
             Reminder& r = named(w, "R3");
             r.dueDate = w.now.adding(300);
             r.retryFrom.reset();
         }},
        {"a retry time after the due date, the due date kept",
         [](World& w) { named(w, "R2").retryFrom = named(w, "R2").dueDate.adding(7200); }},
        {"the follow-up count changed", [](World& w) { w.settings.followUp.count = 2; }},
        {"the follow-up interval changed",
         [](World& w) {
             w.settings.followUp.interval = {7, TimeAmount::Unit::minute};
         }},
        {"follow-ups counted in days",
         [](World& w) {
             w.settings.followUp = {true, {1, TimeAmount::Unit::day}, 2};
         }},
        {"the alarm settings' signature changed", [](World& w) { w.settings.sound = AlarmSound::marimba; }},
        {"a reminder added at the front",
         [](World& w) { w.reminders.insert(w.reminders.begin(), due("Nuevo", w.now.adding(900))); }},
        {"two reminders swapped places", [](World& w) { std::swap(w.reminders[1], w.reminders[2]); }},
        {"a reminder moved after every other",
         [](World& w) { named(w, "R5").dueDate = utcDate(2025, 4, 30); }},
        {"half the reminders completed",
         [](World& w) {
             for (std::size_t i = 0; i < w.reminders.size(); i += 2) {
                 w.reminders[i].completedAt = w.now;
             }
         }},
        {"a completed reminder reopened", [](World& w) { w.reminders[0].completedAt.reset(); }},
        {"the time zone changed", [](World& w) { w.calendar = Calendar("America/New_York", "es_ES", 2); }},
        {"a ringing alarm",
         [](World& w) {
             const auto ringing = std::find_if(w.reminders.begin(), w.reminders.end(), [](const Reminder& r) {
                 return !r.isCompleted() && !r.scheduledAlarms.empty();
             });
             ASSERT_NE(ringing, w.reminders.end());
             w.now = ringing->dueDate.adding(30);
             for (Existing& alarm : w.alarms) {
                 alarm.isAlerting = alarm.id == ringing->scheduledAlarms.front().id;
             }
         }},
        {"the room grew", [](World& w) { w.capacity = 200; }},
        {"the room shrank", [](World& w) { w.capacity = 5; }},
    };
    World world = worldAcrossTheSpringChange();
    AlarmChannelPlan::Memo memo;
    passAndCompare(world, memo);
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(world);
        passAndCompare(world, memo);
        // The next pass finds the steady state: nothing to cancel or schedule.
        const PassResult steady = passAndCompare(world, memo);
        EXPECT_EQ(steady.cancelled, 0u);
        EXPECT_EQ(steady.missing, 0u);
    }
}

// Time passing: rings fall due and leave, the slots go to the rings after the last pass's line (at
// first within it, then, as many leave at once, from beyond it), across the change to summer time, with
// follow-ups in minutes and in days (ring dates kept from before the change, where a day is 23 hours,
// must be the dates computed after it).
TEST(AlarmChannelPlanMemo, timePassingAcrossTheDaylightSavingChangeGivesThePlanMadeAfresh) {
    for (const TimeAmount interval :
         {TimeAmount{10, TimeAmount::Unit::minute}, TimeAmount{1, TimeAmount::Unit::day}}) {
        SCOPED_TRACE(interval.id());
        World world = worldAcrossTheSpringChange();
        world.settings.followUp.interval = interval;
        AlarmChannelPlan::Memo memo;
        std::size_t rounds = 0;
        std::size_t leftOut = 0;
        for (double minutes : {0.0, 7.0, 7.0, 60.0, 1.0, 180.0, 600.0, 1440.0, 2880.0}) {
            world.now = world.now.adding(minutes * 60);
            const PassResult result = passAndCompare(world, memo);
            leftOut += result.leftOut ? 1 : 0;
            ++rounds;
        }
        EXPECT_GT(leftOut, 0u);     // the room really was short
        EXPECT_LT(leftOut, rounds); // and, at the end, every ring fitted
    }
}

std::string numbered(const char* prefix, int n) {
    std::string title =
        prefix; // appended, not concatenated: GCC 12 warns wrongly on "X" + std::string at -O3
    title += std::to_string(n);
    return title;
}

// Random edits and clock moves, forwards and backwards, with few or many slots: the plan made with the
// memo always equals the plan made afresh.
TEST(AlarmChannelPlanMemo, randomPassesMatchFreshPlans) {
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        const auto minutes = [&](std::size_t n) { return static_cast<double>(pick(n)) * 60.0; };
        World world = worldAcrossTheSpringChange();
        world.capacity = 1 + pick(60);
        for (int i = 0; i < 60; ++i) {
            world.reminders.push_back(due(numbered("X", i), world.now.adding(minutes(600) * 5.0)));
        }
        for (int i = 0; i < 20; ++i) {
            world.planned.push_back(calendarRing(world.now.adding(minutes(200) * 10.0)));
        }
        AlarmChannelPlan::Memo memo;
        for (int pass = 0; pass < 30 && !::testing::Test::HasFailure(); ++pass) {
            const auto some = [&]() -> Reminder& { return world.reminders[pick(world.reminders.size())]; };
            switch (pick(9)) {
            case 0:
                world.now = world.now.adding(minutes(400));
                break;
            case 1:
                world.now = world.now.adding(-minutes(400));
                break;
            case 2:
                some().dueDate = world.now.adding((minutes(200) - 50 * 60.0) * 5.0);
                break;
            case 3:
                some().retryFrom = world.now.adding(minutes(100));
                break;
            case 4: {
                Reminder& r = some();
                if (r.completedAt) {
                    r.completedAt.reset();
                } else {
                    r.completedAt = world.now;
                }
                break;
            }
            case 5:
                world.capacity = pick(120);
                break;
            case 6: {
                const auto at = static_cast<std::ptrdiff_t>(pick(world.reminders.size() + 1));
                world.reminders.insert(world.reminders.begin() + at,
                                       due(numbered("N", pass), world.now.adding(minutes(300) * 2.0)));
                break;
            }
            case 7:
                world.reminders.erase(world.reminders.begin() +
                                      static_cast<std::ptrdiff_t>(pick(world.reminders.size())));
                break;
            case 8:
                if (!world.alarms.empty()) {
                    world.alarms[pick(world.alarms.size())].isAlerting = true;
                }
                break;
            }
            passAndCompare(world, memo);
        }
    }
}

// With far more rings than room (more than the pass holds at once before it drops those that cannot
// fit), the slots still go to the first rings in order: the earliest main rings, collected first, are
// missing, and the scheduled rings of the latest reminders, collected last, are cancelled.
TEST(AlarmChannelPlan, manyMoreRingsThanRoomKeepTheFirstInOrder) {
    AppSettings settings;
    settings.followUp = {true, {10, TimeAmount::Unit::minute}, 2};
    constexpr int kReminders = 25000; // 75,000 rings
    constexpr std::size_t kCapacity = 50;
    std::vector<Reminder> reminders;
    std::vector<Existing> existing;
    // The latest reminders, last in the list, have all their rings scheduled.
    for (int i = 0; i < kReminders; ++i) {
        Reminder r = due("Recordatorio " + std::to_string(i), kNow.adding(3600.0 + 60.0 * i));
        if (i >= kReminders - 10) {
            scheduleAll(r, {r.dueDate, r.dueDate.adding(600), r.dueDate.adding(1200)}, existing, settings);
        }
        reminders.push_back(r);
    }
    std::vector<Date> firstMains;
    for (std::size_t i = 0; i < kCapacity; ++i) {
        firstMains.push_back(kNow.adding(3600.0 + 60.0 * static_cast<double>(i)));
    }
    std::vector<Uuid> everyAlarm;
    for (const Existing& alarm : existing) {
        everyAlarm.push_back(alarm.id);
    }
    AlarmChannelPlan::Memo memo;
    for (const bool withMemo : {false, true, true}) {
        SCOPED_TRACE(withMemo ? "with the memo" : "afresh");
        const AlarmChannelPlan plan = AlarmChannelPlan::make(existing, reminders, {}, kNow, settings, utc(),
                                                             kCapacity, withMemo ? &memo : nullptr);
        EXPECT_TRUE(plan.leftOut());
        EXPECT_EQ(missingDates(plan), firstMains);
        EXPECT_EQ(plan.cancelled(), everyAlarm);
    }
}
