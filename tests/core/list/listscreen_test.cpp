/*
 * Checks the small decisions behind the list screen with plain values: the undo banner's
 * countdown, the menu entries, the empty state, the action sheet's height and the work due in each
 * scene phase. The timer receives the current time in seconds with each call, so the tests move
 * the clock by hand and never sleep. A timer test shows a change, reads the deadline, then asks at
 * chosen times whether it has expired.
 */
#include "core/list/listscreen.h"
#include "core/list/scenephase.h"
#include "core/list/undobannertimer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace brisvel::core;

TEST(UndoBanner, dismissesTenSecondsAfterTheChangeAppearedOnce) {
    UndoBannerTimer timer;
    EXPECT_FALSE(timer.deadline());
    const Uuid first = Uuid::random();
    timer.show(first, 100.0);
    EXPECT_EQ(timer.deadline(), 110.0);
    // Just short of the deadline nothing is returned and the timer keeps running.
    EXPECT_FALSE(timer.expire(109.999));
    // Showing the same change again keeps the running timer.
    timer.show(first, 105.0);
    // The limit is inclusive. Had the second show restarted the countdown, the deadline would be
    // 115 and this call would return nothing.
    EXPECT_EQ(timer.expire(110.0), first);
    EXPECT_FALSE(timer.expire(111.0)); // once
    EXPECT_FALSE(timer.deadline());
}

TEST(UndoBanner, aNewerChangeRestartsTheTimerAndHidingStopsIt) {
    UndoBannerTimer timer;
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    timer.show(first, 0.0);
    timer.show(second, 8.0);
    // The first change would have run out at 10, but the second replaced it, which leaves one
    // deadline at 8 + 10 = 18.
    EXPECT_FALSE(timer.expire(10.0));
    EXPECT_EQ(timer.expire(18.0), second);

    timer.show(first, 20.0);
    timer.show(std::nullopt, 21.0);
    EXPECT_FALSE(timer.deadline());
    EXPECT_FALSE(timer.expire(40.0));
}

TEST(ListScreen, moreMenuEntriesDependOnTheStore) {
    const auto labels = [](bool hasReminders, bool hasCompleted) {
        std::vector<std::string> out;
        for (const MoreMenuEntry& entry : moreMenuEntries(hasReminders, hasCompleted)) {
            out.push_back(entry.label);
        }
        return out;
    };
    // Import and settings are there even for an empty store; export needs a reminder, and deleting
    // completed ones needs a completed one.
    EXPECT_EQ(labels(false, false), (std::vector<std::string>{"Importar CSV…", "Configuración"}));
    EXPECT_EQ(labels(true, false),
              (std::vector<std::string>{"Importar CSV…", "Exportar CSV…", "Configuración"}));
    EXPECT_EQ(labels(true, true), (std::vector<std::string>{"Importar CSV…", "Exportar CSV…", "Configuración",
                                                            "Eliminar completados"}));
    const auto entries = moreMenuEntries(true, true);
    EXPECT_TRUE(entries.back().isDestructive);
    EXPECT_EQ(entries.back().symbol, "trash");
    // Settings sits at index 2 because the export entry is present here; without reminders it
    // would move up to index 1.
    EXPECT_EQ(entries[2].symbol, "gear");
}

TEST(ListScreen, emptyStateAndActionSheetHeight) {
    EXPECT_TRUE(showsEmptyState(0, 0));
    EXPECT_FALSE(showsEmptyState(1, 0)); // completed reminders count too
    EXPECT_FALSE(showsEmptyState(0, 3));

    // A usable height grows by 72, so 300 becomes 372. A missing, zero, negative, NaN or infinite
    // height gives 532 instead, which keeps a bad measurement out of the layout.
    EXPECT_EQ(actionSheetInitialHeight(300.0), 372.0);
    EXPECT_EQ(actionSheetInitialHeight(std::nullopt), 532.0);
    EXPECT_EQ(actionSheetInitialHeight(0.0), 532.0);
    EXPECT_EQ(actionSheetInitialHeight(-5.0), 532.0);
    EXPECT_EQ(actionSheetInitialHeight(std::numeric_limits<double>::quiet_NaN()), 532.0);
    EXPECT_EQ(actionSheetInitialHeight(std::numeric_limits<double>::infinity()), 532.0);
}

TEST(ScenePhases, workOfEachPhase) {
    EXPECT_EQ(scenePhaseWork(ScenePhase::background, false, false), ScenePhaseWork{});
    EXPECT_TRUE(scenePhaseWork(ScenePhase::background, true, true).scheduleBackgroundRefresh);
    EXPECT_EQ(scenePhaseWork(ScenePhase::inactive, true, false), ScenePhaseWork{});

    const ScenePhaseWork first = scenePhaseWork(ScenePhase::active, true, false);
    // The braces fill the fields in declaration order, so reordering the struct changes what this
    // line means. Between the first activation and a later one just the third field differs.
    EXPECT_EQ(first, (ScenePhaseWork{false, true, true, true, true}));
    // Returning from the background does not start a second calendar observation.
    EXPECT_EQ(scenePhaseWork(ScenePhase::active, true, true),
              (ScenePhaseWork{false, true, false, true, true}));

    EXPECT_EQ(scenePhaseOf(true, false), ScenePhase::active);
    // The second flag wins: when it is set the phase is background even though the first one says
    // active.
    EXPECT_EQ(scenePhaseOf(true, true), ScenePhase::background);
    EXPECT_EQ(scenePhaseOf(false, false), ScenePhase::background);

    EXPECT_EQ(calendarRefreshTaskIdentifier(std::nullopt), "BrisvelReminders.calendarRefresh");
    EXPECT_EQ(calendarRefreshTaskIdentifier(""), "BrisvelReminders.calendarRefresh");
    EXPECT_EQ(calendarRefreshTaskIdentifier("org.brisvel.Reminders"),
              "org.brisvel.Reminders.calendarRefresh");
}
