/*
 * Checks a timer that reports when a wall-clock date is reached, and the source of system events
 * that makes it read the clock early. Most timer tests move a fixed clock by hand, then call
 * recheck, run the event loop or emit the events themselves, so hours pass without waiting; one
 * test runs on the real clock. The system event tests use a private bus where one connection owns
 * logind's name and another sends the same signals without owning it, and they count what gets
 * through.
 */
#include "platform/alarms/systemtimeevents.h"
#include "platform/alarms/wallclocktimer.h"
#include "support/eventloop.h"
#include "support/privatebus.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using brisvel::core::Date;
using brisvel::core::FixedClock;
using brisvel::core::SystemClock;
using brisvel::platform::SystemTimeEvents;
using brisvel::platform::WallClockTimer;
using brisvel::testing::drainEvents;
using brisvel::testing::PrivateBus;
using brisvel::testing::waitUntil;

namespace wallclocktimer_test {

namespace {
const Date kStart{700'000'000.0};
} // namespace

TEST(WallClockTimer, neverWaitsLongerThanAMinuteBeforeReadingTheClockAgain) {
    FixedClock clock(kStart);
    WallClockTimer timer(clock, nullptr);
    struct Case {
        double secondsAhead;
        std::chrono::milliseconds wait;
    };
    // The wait is the time left, held between 0 and 60 s: 3600 s becomes 60'000 ms, 1.5 s stays
    // 1500 ms and a date 30 s ago gives 0. A fraction of a millisecond is rounded up, so 0.4 ms
    // becomes 1 ms; rounded down it would be 0 and wake the timer before its date.
    for (const Case& c : {Case{3600.0, 60'000ms}, Case{60.0, 60'000ms}, Case{1.5, 1500ms}, Case{0.0004, 1ms},
                          Case{-30.0, 0ms}}) {
        timer.setDeadline(kStart.adding(c.secondsAhead));
        // Must stop the test when empty, because the next line dereferences the optional.
        ASSERT_TRUE(timer.currentWait()) << c.secondsAhead;
        EXPECT_EQ(*timer.currentWait(), c.wait) << c.secondsAhead;
    }
    timer.setDeadline(std::nullopt);
    EXPECT_FALSE(timer.currentWait());
    // A date that never comes is no deadline at all (it would make the timer spin).
    timer.setDeadline(Date{std::numeric_limits<double>::quiet_NaN()});
    EXPECT_FALSE(timer.deadline());
    EXPECT_FALSE(timer.currentWait());
}

TEST(WallClockTimer, reportsAJumpedOverDeadlineOnceWhenTheClockIsReadAgain) {
    FixedClock clock(kStart);
    WallClockTimer timer(clock, nullptr);
    QSignalSpy due(&timer, &WallClockTimer::due);
    timer.setDeadline(kStart.adding(3600.0));

    timer.recheck(); // not yet
    EXPECT_EQ(due.count(), 0);
    EXPECT_EQ(*timer.currentWait(), 60'000ms);

    clock.advance(7200.0); // the machine slept, or the clock was set forward
    timer.recheck();
    // Reporting also clears the deadline, which is why the second recheck stays silent; draining
    // the loop would bring out a report that had only been queued.
    EXPECT_EQ(due.count(), 1);
    EXPECT_FALSE(timer.deadline());
    timer.recheck();
    drainEvents();
    EXPECT_EQ(due.count(), 1);
}

TEST(WallClockTimer, aPassedDeadlineIsReportedFromTheEventLoopNotFromSetDeadline) {
    FixedClock clock(kStart);
    WallClockTimer timer(clock, nullptr);
    QSignalSpy due(&timer, &WallClockTimer::due);
    timer.setDeadline(kStart.adding(-5.0));
    // A caller can set a date already gone and finish its own work before due reaches it; here the
    // report needs a turn of the event loop.
    EXPECT_EQ(due.count(), 0);
    drainEvents();
    EXPECT_EQ(due.count(), 1);
}

TEST(WallClockTimer, firesAtTheWallClockDateNotBefore) {
    const SystemClock clock;
    WallClockTimer timer(clock, nullptr);
    const Date deadline = clock.now().adding(0.12);
    std::optional<Date> firedAt;
    QObject::connect(&timer, &WallClockTimer::due, [&] { firedAt = clock.now(); });
    timer.setDeadline(deadline);
    ASSERT_TRUE(waitUntil([&] { return firedAt.has_value(); }, 5s));
    EXPECT_GE(*firedAt, deadline);
}

TEST(WallClockTimer, looksAtTheClockOnResumeAndOnClockChange) {
    FixedClock clock(kStart);
    // A connection name Qt does not know gives a disconnected QDBusConnection, so what the timer
    // hears in this test comes from the emits below.
    SystemTimeEvents events(QDBusConnection(QStringLiteral("not connected")));
    WallClockTimer timer(clock, &events);
    QSignalSpy due(&timer, &WallClockTimer::due);

    timer.setDeadline(kStart.adding(600.0));
    clock.advance(601.0);
    // Both objects live in one thread, so the emit runs the timer's check and its due signal
    // before it returns; the count is right without running the loop.
    emit events.resumed();
    EXPECT_EQ(due.count(), 1);

    timer.setDeadline(clock.now().adding(600.0));
    emit events.clockChanged(); // not due yet: nothing
    EXPECT_EQ(due.count(), 1);
    // Lands exactly on the deadline: 601 s had passed when it was set 600 s ahead, so both are at
    // kStart + 1201 s. Reaching the date counts as due, not just passing it.
    clock.advance(600.0);
    emit events.clockChanged();
    EXPECT_EQ(due.count(), 2);
}

TEST(SystemTimeEvents, resumeComesFromLogindOnlyAndOnlyOnWakingUp) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.problem().toStdString();
    QDBusConnection ours = bus.connect();
    QDBusConnection logind = bus.connect();
    QDBusConnection impostor = bus.connect();
    // Owning this name is the one thing that sets logind apart from the impostor, which sends the
    // same path, interface and member.
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    SystemTimeEvents events(ours);
    QSignalSpy resumed(&events, &SystemTimeEvents::resumed);
    // logind sends true before going to sleep and false after waking, so only false may become a
    // resume.
    const auto prepareForSleep = [](bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        return signal;
    };
    // Qt adds the match rule asynchronously; give it a moment before anything is sent.
    waitUntil([] { return false; }, 200ms);

    ASSERT_TRUE(impostor.send(prepareForSleep(false)));
    ASSERT_TRUE(logind.send(prepareForSleep(true)));
    ASSERT_TRUE(logind.send(prepareForSleep(false)));
    ASSERT_TRUE(waitUntil([&] { return resumed.count() >= 1; }, 5s));
    // Leaves time for a wrongly accepted signal to arrive; without it the count could be read
    // while a second one is still on its way.
    waitUntil([] { return false; }, 200ms);
    EXPECT_EQ(resumed.count(), 1);
}

namespace {
// logind's Inhibit on a private bus: hands out the write end of a pipe as the lock, and keeps the read
// end to tell when every copy of the lock is closed.
class FakeLogindInhibit final : public QDBusVirtualObject {
public:
    FakeLogindInhibit() {
        // Non-blocking lets released() return at once while the lock is held. Close-on-exec keeps
        // a started program from inheriting a write end, which would make the lock look held for
        // as long as it runs.
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_pipe[0] = m_pipe[1] = -1;
        }
    }
    ~FakeLogindInhibit() override {
        for (const int fd : m_pipe) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False tells Qt that the call was not handled here.
        if (message.member() != QStringLiteral("Inhibit")) {
            return false;
        }
        // Inhibit takes what, who, why and mode, in that order; the tests look at the first and
        // the last.
        m_what = message.arguments().value(0).toString();
        m_mode = message.arguments().value(3).toString();
        // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the pipe's own write
        // end can be closed once the reply is sent.
        connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(m_pipe[1]))));
        ::close(m_pipe[1]); // the app's copy is the only one left
        // Keeps the destructor from closing this number again, by when it may belong to another
        // open file.
        m_pipe[1] = -1;
        return true;
    }
    // Every copy of the lock handed out is closed.
    bool released() const {
        // Nothing is ever written to the pipe. While a write end is open the read fails with -1;
        // once the last is closed it returns 0, the end of file.
        char byte = 0;
        return ::read(m_pipe[0], &byte, 1) == 0;
    }
    // Both stay empty until Inhibit is called, so a filled m_mode also tells the test that the
    // request has come.
    QString m_what;
    QString m_mode;

private:
    int m_pipe[2];
};
} // namespace

TEST(SystemTimeEvents, suspendOrShutdownIsAnnouncedWhileLogindWaitsThenTheDelayLockIsLetGo) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.problem().toStdString();
    QDBusConnection ours = bus.connect();
    QDBusConnection logind = bus.connect();
    QDBusConnection impostor = bus.connect();
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    FakeLogindInhibit inhibit;
    ASSERT_TRUE(logind.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &inhibit));

    SystemTimeEvents events(ours);
    ASSERT_TRUE(waitUntil([&] { return !inhibit.m_mode.isEmpty(); }, 5s));
    EXPECT_EQ(inhibit.m_what, QStringLiteral("sleep:shutdown"));
    EXPECT_EQ(inhibit.m_mode, QStringLiteral("delay"));
    waitUntil([] { return false; }, 200ms); // the reply and the match rules arrive
    EXPECT_FALSE(inhibit.released());

    // Records whether the lock was still held at the moment of each announcement; looking
    // afterwards could not tell a release before it from one after it.
    std::vector<bool> heldWhileAnnounced;
    QObject::connect(&events, &SystemTimeEvents::suspending,
                     [&] { heldWhileAnnounced.push_back(!inhibit.released()); });
    const auto signal = [](const char* name, bool value) {
        QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QString::fromLatin1(name));
        message << value;
        return message;
    };
    ASSERT_TRUE(impostor.send(signal("PrepareForSleep", true)));
    ASSERT_TRUE(impostor.send(signal("PrepareForShutdown", true)));
    ASSERT_TRUE(logind.send(signal("PrepareForSleep", true)));
    ASSERT_TRUE(waitUntil([&] { return !heldWhileAnnounced.empty(); }, 5s));
    waitUntil([] { return false; }, 200ms);
    // A single true says two things: the impostor's two signals announced nothing, and logind's
    // came before the lock was let go.
    EXPECT_EQ(heldWhileAnnounced, std::vector<bool>{true});
    EXPECT_TRUE(inhibit.released());
}

TEST(SystemTimeEvents, watchesTheSystemClock) {
    // Setting the clock needs privileges a test does not have; what can be checked is that the kernel
    // accepted the watch, so a clock change does reach the timers.
    SystemTimeEvents events(QDBusConnection(QStringLiteral("not connected")));
    // Holds without a bus connection: the clock watch does not depend on logind.
    EXPECT_TRUE(events.watchesClock());
}

} // namespace wallclocktimer_test
