// The order in which missing alarms are scheduled: main and calendar rings by date, then follow-ups.
#include "core/alarms/missingalarm.h"
#include "core/models/reminder.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <memory>

using namespace brisvel::core;
using brisvel::test::utcDate;

namespace {

// A follow-up's due date is put one hour before its ring: for hour 8 it is 07:00, while the ring's
// own date stays 08:00. A main ring has both at the same time.
MissingAlarm reminderRing(const std::string& title, int hour, bool isMain) {
    Reminder r;
    r.id = Uuid::random();
    r.title = title;
    const Date date = utcDate(2025, 3, 10, hour);
    r.dueDate = isMain ? date : date.adding(-3600);
    return {MissingAlarm::ReminderRing{std::make_shared<const Reminder>(r), date, isMain}};
}

// Carries no main or follow-up mark, so its place among the reminder rings comes from its type and
// fireDate.
MissingAlarm calendarRing(const std::string& title, int hour) {
    CalendarEventAlarm ring;
    ring.id = Uuid::random();
    ring.event.title = title;
    ring.fireDate = utcDate(2025, 3, 10, hour);
    return {ring};
}

std::vector<std::string> titles(const std::vector<MissingAlarm>& missing) {
    std::vector<std::string> out;
    for (const MissingAlarm& alarm : missing) {
        out.push_back(alarm.title());
    }
    return out;
}

} // namespace

// The follow-ups at 7 and 8 are the earliest rings of the list and still come last, so the rank is
// compared before the date. Within the first rank, 9, 10 and 11 mix both kinds of ring.
TEST(MissingAlarmOrder, mainAndCalendarRingsByDateComeBeforeEveryFollowUp) {
    std::vector<MissingAlarm> missing{reminderRing("seguimiento 8", 8, false),
                                      reminderRing("principal 11", 11, true), calendarRing("evento 10", 10),
                                      reminderRing("principal 9", 9, true),
                                      reminderRing("seguimiento 7", 7, false)};
    MissingAlarm::sort(missing);
    EXPECT_EQ(titles(missing), (std::vector<std::string>{"principal 9", "evento 10 \u00B7 ahora",
                                                         "principal 11", "seguimiento 7", "seguimiento 8"}));
}

// The titles are out of alphabetical order on purpose: with "b", "a", "c" all at 9:00, a tie-break
// by title or by kind of ring would change the result. The sort must therefore be stable.
TEST(MissingAlarmOrder, equalRankAndDateKeepCollectionOrder) {
    std::vector<MissingAlarm> missing{reminderRing("b", 9, true), calendarRing("a", 9),
                                      reminderRing("c", 9, true), reminderRing("z", 9, false),
                                      reminderRing("y", 9, false)};
    MissingAlarm::sort(missing);
    EXPECT_EQ(titles(missing), (std::vector<std::string>{"b", "a \u00B7 ahora", "c", "z", "y"}));
}
