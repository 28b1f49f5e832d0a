/*
 * Checks ImportPlanner, which works out from a parsed CSV file which reminders an import would
 * add, and does so again when an option or the reminder store changes. Plans are built
 * asynchronously: the planner is planning from its construction on, and a test has to run the
 * event loop until the plan is current before reading it. Counting planChanged shows how many
 * rebuilds a change costs.
 */
#include "core/importing/csvimportflow.h"
#include "services/importing/importplanner.h"
#include "services/stores/reminderstorefixture.h"
#include "support/eventloop.h"
#include "support/signalcounter.h"

#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::core::Date;
using brisvel::core::Reminder;
using brisvel::services::ImportPlanner;
using brisvel::testing::drainEvents;
using brisvel::testing::SignalCounter;
using brisvel::testing::waitUntil;

namespace {

// An import of three rows into a store that holds one of them already: the clock is Monday 10 March
// 2025, 9:00 UTC.
class ImportPlannerTest : public brisvel::testing::ReminderStoreTest {
protected:
    void SetUp() override {
        m_store = makeStore();
        // The first row below differs from this in capitals, a double space and 40 seconds
        // (08:30:40 against 08:30), and still counts as its duplicate.
        m_store->add(reminder("Pagar luz", at(14, 8, 30)));
        const auto outcome = core::CSVImportFlow::run("Recordatorio,Fecha límite,Repetir\n"
                                                      "pagar  LUZ,2025-03-14T08:30:40Z,\n" // stored already
                                                      "Regar,2025-03-07T08:00:00Z,cada día\n" // past due
                                                      "Leer,2025-03-20T21:00:00Z,\n",
                                                      "lista.csv", m_clock.now(), calendar());
        // std::get throws if the import gave a message instead of a preview, so no test goes on
        // without one.
        m_preview = std::make_shared<const core::ImportPreview>(std::get<core::ImportPreview>(outcome));
    }

    std::unique_ptr<ImportPlanner> makePlanner() {
        return std::make_unique<ImportPlanner>(m_preview, *m_store, m_time);
    }

    // Runs the event loop until the plan matches the latest options and store. Tests assert the
    // result, as plan() may still be empty if the wait fails.
    static bool waitForPlan(const ImportPlanner& planner) {
        return waitUntil([&] { return planner.isCurrent(); });
    }

    static std::vector<std::string> titles(const ImportPlanner& planner) {
        std::vector<std::string> out;
        for (const Reminder& reminder : planner.plan()->reminders) {
            out.push_back(reminder.title);
        }
        return out;
    }

    // The planners are local to the tests, so they are gone before the store and the time context
    // they were given.
    std::unique_ptr<services::ReminderStore> m_store;
    std::shared_ptr<const core::ImportPreview> m_preview;
    core::FixedCalendarContext m_time{m_clock, calendar()};
};

} // namespace

TEST_F(ImportPlannerTest, firstPlanSkipsStoredRemindersAndMovesPastDueRepeats) {
    const auto planner = makePlanner();
    EXPECT_TRUE(planner->isPlanning());
    // The event loop has not run yet, so there is no plan to show.
    EXPECT_FALSE(planner->plan());
    ASSERT_TRUE(waitForPlan(*planner));
    EXPECT_TRUE(planner->skipDuplicates());
    EXPECT_TRUE(planner->advancePastDue());
    EXPECT_EQ(titles(*planner), (std::vector<std::string>{"Regar", "Leer"}));
    EXPECT_EQ(planner->plan()->skippedDuplicates, 1);
    EXPECT_EQ(planner->plan()->reminders[0].dueDate, at(11, 8)); // the next 8:00 after Monday 9:00
    EXPECT_EQ(planner->planTime(), m_clock.now());
}

TEST_F(ImportPlannerTest, eachOptionRebuildsThePlanOnce) {
    const auto planner = makePlanner();
    ASSERT_TRUE(waitForPlan(*planner));
    // Connected once the first plan is there, so only rebuilds are counted.
    SignalCounter changes(planner.get(), &ImportPlanner::planChanged);

    planner->setSkipDuplicates(false);
    EXPECT_TRUE(planner->isPlanning());
    ASSERT_TRUE(waitForPlan(*planner));
    EXPECT_EQ(titles(*planner), (std::vector<std::string>{"pagar  LUZ", "Regar", "Leer"}));
    EXPECT_EQ(planner->plan()->skippedDuplicates, 0);

    planner->setAdvancePastDue(false);
    ASSERT_TRUE(waitForPlan(*planner));
    // Duplicates are still let in, so "Regar" comes second, after "pagar  LUZ".
    EXPECT_EQ(planner->plan()->reminders[1].dueDate, at(7, 8)); // as read
    EXPECT_EQ(changes.take(), 2);

    // Setting an option to what it is already changes nothing; neither does time passing.
    planner->setAdvancePastDue(false);
    m_clock.advance(3600);
    drainEvents();
    EXPECT_FALSE(planner->isPlanning());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ImportPlannerTest, aChangeOfTheStoreRebuildsAndABurstCostsOneRebuild) {
    const auto planner = makePlanner();
    ASSERT_TRUE(waitForPlan(*planner));
    SignalCounter changes(planner.get(), &ImportPlanner::planChanged);

    // The clock moved on meanwhile: the rebuild reads it again.
    m_clock.set(at(11, 9));
    // The event loop does not run between the three additions, so one rebuild covers them all.
    // This one matches the "Leer" row despite its capitals.
    m_store->add(reminder("LEER", at(20, 21)));
    m_store->add(reminder("Otro", at(21, 9)));
    m_store->add(reminder("Más", at(22, 9)));
    ASSERT_TRUE(waitForPlan(*planner));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(titles(*planner), std::vector<std::string>{"Regar"}); // "Leer" is stored now
    EXPECT_EQ(planner->plan()->skippedDuplicates, 2);
    // At 9:00 on the 11th that day's 8:00 has passed, so the daily reminder moves to the 12th;
    // with the old time it would have stayed on the 11th.
    EXPECT_EQ(planner->plan()->reminders[0].dueDate, at(12, 8));
    EXPECT_EQ(planner->planTime(), at(11, 9));
}

TEST_F(ImportPlannerTest, optionsChangedDuringARebuildGiveThePlanOfTheLastOnes) {
    const auto planner = makePlanner();
    planner->setSkipDuplicates(false);
    planner->setSkipDuplicates(true);
    planner->setSkipDuplicates(false);
    ASSERT_TRUE(waitForPlan(*planner));
    // Gives a late result of an earlier setting the chance to arrive; it must not replace the
    // plan.
    drainEvents();
    EXPECT_EQ(planner->plan()->reminders.size(), 3u);
    EXPECT_FALSE(planner->skipDuplicates());
}

TEST_F(ImportPlannerTest, aStoppedPlannerNoLongerFollowsTheStore) {
    const auto planner = makePlanner();
    ASSERT_TRUE(waitForPlan(*planner));
    SignalCounter changes(planner.get(), &ImportPlanner::planChanged);
    planner->stop();
    // A planner that still followed the store would now find each row stored and end with an empty
    // plan instead of the two reminders checked below.
    m_store->importReminders(planner->plan()->reminders);
    planner->setSkipDuplicates(false);
    drainEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(planner->isPlanning());
    EXPECT_TRUE(planner->skipDuplicates());
    EXPECT_EQ(planner->plan()->reminders.size(), 2u);
}

TEST_F(ImportPlannerTest, aPlannerDestroyedWhileBuildingLeavesNothingBehind) {
    auto planner = makePlanner();
    drainEvents(); // the rebuild has started
    // Destroyed without waiting for the plan: neither the unfinished rebuild nor the later change
    // of the store may reach the planner any more.
    planner.reset();
    drainEvents();
    m_store->add(reminder("Después", at(23, 9)));
    drainEvents();
    // The reminder from SetUp and the one just added.
    EXPECT_EQ(m_store->reminders().size(), 2u);
}
