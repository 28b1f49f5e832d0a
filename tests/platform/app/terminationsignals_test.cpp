/*
 * Raises three termination signals in the test process itself and checks that each reaches the
 * event loop once, in order, with its number.
 */
#include "platform/app/terminationsignals.h"
#include "support/eventloop.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using brisvel::platform::TerminationSignals;
using brisvel::testing::waitUntil;

TEST(TerminationSignals, theSignalsOfALogoutReachTheEventLoopInsteadOfEndingTheProcess) {
    TerminationSignals listener;
    // Has to hold before anything is raised: under its default action the first SIGTERM would end
    // the whole test run.
    ASSERT_TRUE(listener.isListening());
    QSignalSpy requested(&listener, &TerminationSignals::terminationRequested);
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ASSERT_EQ(::raise(number), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return requested.count() == 3; }));
    EXPECT_EQ(requested.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(requested.at(1).at(0).toInt(), SIGHUP);
    EXPECT_EQ(requested.at(2).at(0).toInt(), SIGINT);

    // One instance at a time: a second one stays out of the way.
    TerminationSignals second;
    EXPECT_FALSE(second.isListening());
}
