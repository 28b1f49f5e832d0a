// The list model over the store's shared list: rows that outlive a change of the store.
#include "support/listenvironment.h"
#include "ui/list/reminderlistmodel.h"

#include <QPersistentModelIndex>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

// A change of the store makes it copy the list the model holds; taking the new list frees the old one
// (a large list goes straight back to the system) while the rows being replaced still point into it.
// The tracked row must come through every kind of change (in place, appended, removed).
TEST(ReminderListModelTest, rowsTrackedAcrossChangesOfALargeSharedList) {
    ListEnvironment env(core::Date{});
    const core::Date now = env.at(2025, 12, 15, 10, 0);
    env.clock.set(now);
    std::vector<core::Reminder> reminders;
    for (int i = 0; i < 3000; ++i) {
        reminders.push_back(ListEnvironment::reminder(std::to_string(i), env.at(2025, 12, 16, 9, 0)));
    }
    const core::Uuid first = reminders.front().id;
    env.store->importReminders(std::move(reminders));
    ui::ReminderListModel model({.store = *env.store,
                                 .settings = *env.settings,
                                 .time = env.time,
                                 .events = env.eventActions,
                                 .systemSettings = env.notificationSettings,
                                 .alarms = env.alarms.get()},
                                now);
    const int row = model.rowOf(model.identityAt(model.rowCount() - 1));
    ASSERT_GE(row, 0);
    const QPersistentModelIndex tracked = model.index(row);
    const std::string identity = model.identityAt(row);

    env.store->setNote(first, "nota");
    env.store->add(ListEnvironment::reminder("Nuevo", env.at(2025, 12, 17, 9, 0)));
    env.store->complete(first);
    env.store->deleteReminders({first});
    ASSERT_TRUE(tracked.isValid());
    EXPECT_EQ(model.identityAt(tracked.row()), identity);
    EXPECT_EQ(model.storedReminderCount(), 3000U);
}
