/*
 * Drives the scheduler with a clock moved by hand while its timers run in real time, so a timer
 * firing and a task being due can be told apart.
 */
#include "platform/foundation/timerrefreshscheduler.h"
#include "support/civildate.h"
#include "support/eventloop.h"

#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::platform::TimerRefreshScheduler;
using brisvel::testing::waitUntil;

TEST(TimerRefreshScheduler, aTaskRunsOnceItsTimeHasComeAndNeverBefore) {
    core::FixedClock clock(test::utcDate(2025, 3, 24, 8));
    TimerRefreshScheduler scheduler(clock);
    QStringList due;
    QObject::connect(&scheduler, &platform::BackgroundRefreshScheduler::refreshDue,
                     [&](const QString& identifier) { due.append(identifier); });

    ASSERT_TRUE(scheduler.submit(QStringLiteral("far"), clock.now().adding(21600)).ok());
    ASSERT_TRUE(scheduler.submit(QStringLiteral("soon"), clock.now().adding(0.05)).ok());
    // Asked again: the second request replaces the first.
    ASSERT_TRUE(scheduler.submit(QStringLiteral("soon"), clock.now().adding(0.1)).ok());
    EXPECT_EQ(scheduler.pending(), (QStringList{"far", "soon"}));

    // The timer fires, but the clock says it is too early (as after a wake-up): it waits again.
    QThread::msleep(300);
    // msleep blocks this thread's event loop, so an expired timer is handled only here.
    brisvel::testing::drainEvents();
    EXPECT_TRUE(due.isEmpty());

    // Brings the clock just to the time asked for "soon"; "far" stays almost six hours away.
    clock.advance(0.1);
    EXPECT_TRUE(waitUntil([&] { return !due.isEmpty(); }));
    // Gives a second, unwanted run of "soon" the chance to show before the list is compared.
    brisvel::testing::drainEvents();
    EXPECT_EQ(due, QStringList{QStringLiteral("soon")});
    EXPECT_EQ(scheduler.pending(), QStringList{QStringLiteral("far")});

    // NaN compares false with every time, so such a task could never be found due.
    EXPECT_FALSE(
        scheduler.submit(QStringLiteral("bad"), core::Date{std::numeric_limits<double>::quiet_NaN()}).ok());
}
