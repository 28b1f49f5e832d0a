// Writes the reminders file of a heavy user for the start-up benchmark (startup_bench.py): `count`
// reminders as bench::makeReminders makes them, due in the coming weeks from now (so each open one has
// its main ring and the default follow-up rings ahead), a seventh of them completed.
//
//   startup_seed <folder> <count>
#include "benchreminders.h"
#include "core/models/reminderarray.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace brisvel;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_seed <folder> <count>\n");
        return 2;
    }
    const auto count = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
    const double unixNow = static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const double now = unixNow - 978307200.0; // seconds since 2001-01-01
    std::vector<core::Reminder> reminders = bench::makeReminders(count);
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        core::Reminder& reminder = reminders[i];
        // From ten minutes ahead, one every four minutes: the first ones ring while the app runs.
        reminder.dueDate = core::Date{std::floor(now / 60.0) * 60.0 + 600.0 + 240.0 * static_cast<double>(i)};
        reminder.scheduledAlarms.clear();
        if (reminder.completedAt) {
            reminder.completedAt = core::Date{now - 3600.0};
            reminder.lastCompletedAt = reminder.completedAt;
        }
    }
    std::ofstream out(std::string(argv[1]) + "/reminders.json", std::ios::binary | std::ios::trunc);
    out << core::encodeReminderArray(reminders);
    return out.good() ? 0 : 1;
}
