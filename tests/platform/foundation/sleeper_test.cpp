/*
 * Runs two overlapping sleeps on one QtSleeper inside QCoro's event loop, and checks both the
 * order they end in and the total time.
 */
#include "platform/foundation/sleeper.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

namespace {
QCoro::Task<> sleepThenNote(brisvel::platform::Sleeper* sleeper, std::chrono::milliseconds duration,
                            std::vector<int>* order, int tag) {
    co_await sleeper->sleep(duration);
    order->push_back(tag);
}

QCoro::Task<> both(brisvel::platform::Sleeper* sleeper, std::vector<int>* order) {
    // QCoro tasks start when called, so both sleeps are running before the first co_await: 1 is
    // noted at about 20 ms, 2 at about 80.
    auto longer = sleepThenNote(sleeper, 80ms, order, 2);
    auto shorter = sleepThenNote(sleeper, 20ms, order, 1);
    co_await std::move(longer);
    co_await std::move(shorter);
}
} // namespace

TEST(QtSleeper, sleepsAtLeastTheDurationAndWakesShorterSleepsFirst) {
    brisvel::platform::QtSleeper sleeper;
    std::vector<int> order;
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(both(&sleeper, &order));
    EXPECT_GE(timer.elapsed(), 80);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
