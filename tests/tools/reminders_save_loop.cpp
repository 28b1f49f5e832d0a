// Test helper: opens a reminder store on the given file and ticks and unticks the first item of the
// first checklist as fast as it can, running the event loop between ticks as the app does (so the
// store's writer keeps rewriting the whole file), until it is killed. Prints "ready" once the first
// save is on disk. Used by the reminder store's kill test.
//
//   reminders_save_loop <path>
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "core/models/reminder.h"
#include "platform/foundation/logger.h"
#include "services/stores/reminderstore.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

using namespace brisvel;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reminders_save_loop <path>\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    const core::SystemClock clock;
    const core::FixedCalendarContext time(clock, core::Calendar("UTC", "es_ES"));
    services::ReminderStore store(services::ReminderStore::Dependencies{
        .filePath = QString::fromLocal8Bit(argv[1]),
        .logger =
            std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store")),
        .time = time,
        .followUp = [] { return core::FollowUpSettings(); },
    });
    if (store.lastError()) {
        return 1;
    }
    const core::Reminder* withChecklist = nullptr;
    for (const core::Reminder& reminder : store.reminders()) {
        if (reminder.checklist && !reminder.checklist->empty()) {
            withChecklist = &reminder;
            break;
        }
    }
    if (withChecklist == nullptr) {
        return 1;
    }
    const core::Uuid reminderID = withChecklist->id;
    const core::Uuid itemID = withChecklist->checklist->front().id;
    store.toggleChecklistItem(reminderID, itemID);
    store.flush();
    if (store.lastError()) {
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        store.toggleChecklistItem(reminderID, itemID);
        QCoreApplication::processEvents();
        if (store.lastError()) {
            return 1;
        }
    }
}
