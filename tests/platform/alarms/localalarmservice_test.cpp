/*
 * Tests that the service keeps alarms in one file, turns an alarm to alerting when the clock
 * reaches its date, and reports changes through alarmsUpdated. Except for one test on the real
 * clock, time stands still until a test advances it and makes the service look again. A restart is
 * played by building another service on the same temporary folder, so what it knows can come only
 * from the file. The first announcement after a read waits for the event loop, so a spy must be
 * attached between construction and draining. The later tests fail the writes or damage the file,
 * and check that neither alarms nor unread bytes are lost.
 */
#include "platform/alarms/localalarmservice.h"
#include "platform/alarms/systemtimeevents.h"
#include "platform/stores/atomicfile.h"
#include "support/eventloop.h"
#include "support/filemode.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using brisvel::core::Date;
using brisvel::core::FixedClock;
using brisvel::core::SystemClock;
using brisvel::core::Uuid;
using namespace brisvel::platform;
using brisvel::testing::drainEvents;
using brisvel::testing::fileMode;
using brisvel::testing::RecordingLogger;
using brisvel::testing::runTask;
using brisvel::testing::waitForEvent;
using brisvel::testing::waitUntil;

namespace localalarmservice_test {

namespace {

// Dates in the tests are offsets in seconds from this moment, so kStart.adding(3600) is one hour
// later.
const Date kStart{700'000'000.0};

// Sets buttons, intents, tint, sound and metadata besides the title, so comparing a reloaded
// configuration with this one covers the optional parts too. Equal arguments give equal
// configurations, which lets a test rebuild the expected value instead of keeping it.
AlarmConfiguration reminderAlarm(const QString& title, Date fireDate) {
    AlarmConfiguration c;
    c.fireDate = fireDate;
    c.title = title;
    c.stopButton = AlarmButton{QStringLiteral("Posponer 10 min"), QStringLiteral("zzz"), {1.0, 1.0, 1.0}};
    c.secondaryButton =
        AlarmButton{QStringLiteral("Abrir app"), QStringLiteral("arrow.up.forward.app"), {1.0, 1.0, 1.0}};
    c.secondaryButtonIsCustom = true;
    c.stopIntent = AlarmIntent{AlarmIntent::Kind::snoozeReminder, QStringLiteral("A-REMINDER"),
                               QStringLiteral("AN-ALARM")};
    c.secondaryIntent = AlarmIntent{AlarmIntent::Kind::snoozeOptions, QStringLiteral("A-REMINDER"),
                                    QStringLiteral("AN-ALARM")};
    c.tint = {0.95, 0.38, 0.20};
    c.soundFileName = QStringLiteral("campana.wav");
    // The quotes inside these bytes must come back unchanged, although the file that holds them is
    // itself JSON text.
    c.metadata = QByteArrayLiteral("{\"reminderID\":\"A-REMINDER\"}");
    return c;
}

// Leaves buttons, intents, sound and metadata at their defaults: a reload must not turn an unset
// part into a set one. The dot in the title is outside ASCII, so the text also has to survive its
// encoding.
AlarmConfiguration bareAlarm(Date fireDate) {
    AlarmConfiguration c;
    c.fireDate = fireDate;
    c.title = QStringLiteral("Evento · Empieza ahora");
    return c;
}

// Searches by id. A missing id fails the test through ADD_FAILURE, since the ASSERT macros need a
// function that returns void; the state returned after that is only a filler.
AlarmState stateOf(const QList<Alarm>& alarms, Uuid id) {
    for (const Alarm& alarm : alarms) {
        if (alarm.id == id) {
            return alarm.state;
        }
    }
    ADD_FAILURE() << "no alarm " << id.toString();
    return AlarmState::scheduled;
}

// Keeps the order of the list, so comparing the result checks the order of the alarms as well as
// which ones are there.
QList<Uuid> ids(const QList<Alarm>& alarms) {
    QList<Uuid> out;
    for (const Alarm& alarm : alarms) {
        out.append(alarm.id);
    }
    return out;
}

// Lets a new service read its file and take a first look at the clock, as it does from the event loop.
void started(LocalAlarmService& service) {
    // The first wait ends as soon as the file is in; the drain then delivers what is still queued,
    // such as the update about an overdue alarm. Without it a test could count its signals too
    // early.
    waitForEvent([&] { return service.isLoaded(); });
    drainEvents();
}

// Every test starts with an empty folder, a clock at kStart and an empty log. Services are locals
// of the test body, so they are gone before the clock and the logger they were given.
class LocalAlarmServiceTest : public ::testing::Test {
protected:
    // A second call acts as a restart on the same folder. Events are drained before it returns, so
    // the update that announces an overdue alarm is already past; tests that need to see it
    // construct the service themselves and attach a spy before calling started().
    std::unique_ptr<LocalAlarmService> open() {
        auto service = std::make_unique<LocalAlarmService>(dir.path(), clock, nullptr, &logger);
        started(*service);
        return service;
    }

    QTemporaryDir dir;
    FixedClock clock{kStart};
    RecordingLogger logger{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
};

} // namespace

TEST_F(LocalAlarmServiceTest, isAlwaysAuthorized) {
    auto service = open();
    EXPECT_EQ(service->authorizationState(), AlarmAuthorizationState::authorized);
    const auto answer = runTask(service->requestAuthorization());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer.value(), AlarmAuthorizationState::authorized);
}

TEST_F(LocalAlarmServiceTest, scheduledAlarmsSurviveARestartWithTheirIdsAndEverythingTheyShow) {
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    {
        auto service = open();
        QSignalSpy updates(service.get(), &AlarmService::alarmsUpdated);
        ASSERT_TRUE(runTask(
            service->schedule(first, reminderAlarm(QStringLiteral("Llamar a Marta"), kStart.adding(600)))));
        ASSERT_TRUE(runTask(service->schedule(second, bareAlarm(kStart.adding(300)))));
        EXPECT_EQ(updates.count(), 2);
        // The list follows the order of scheduling, not of dates: the alarm at +600 comes before
        // the one at +300.
        EXPECT_EQ(ids(updates.last().first().value<QList<Alarm>>()), (QList<Uuid>{first, second}));
    }
    // The block above has destroyed the service without a flush() call, so the file must be on
    // disk by then. Mode 0600 lets only its owner read and write it.
    EXPECT_EQ(fileMode(dir.filePath(LocalAlarmService::kFileName)), 0600);

    auto service = open();
    const auto alarms = service->alarms();
    ASSERT_TRUE(alarms);
    EXPECT_EQ(ids(alarms.value()), (QList<Uuid>{first, second}));
    EXPECT_EQ(stateOf(alarms.value(), first), AlarmState::scheduled);
    EXPECT_EQ(service->configuration(first),
              reminderAlarm(QStringLiteral("Llamar a Marta"), kStart.adding(600)));
    EXPECT_EQ(service->configuration(second), bareAlarm(kStart.adding(300)));
    EXPECT_FALSE(service->configuration(Uuid::random()));
    EXPECT_TRUE(logger.entries().isEmpty());
}

TEST_F(LocalAlarmServiceTest, anAlarmStartsRingingAtItsDateAndRingsUntilStopped) {
    auto service = open();
    const Uuid early = Uuid::random();
    const Uuid late = Uuid::random();
    ASSERT_TRUE(runTask(service->schedule(early, bareAlarm(kStart.adding(60)))));
    ASSERT_TRUE(runTask(service->schedule(late, bareAlarm(kStart.adding(120)))));
    // The timer waits for the earliest alarm that has yet to ring: +60 here, and +120 once the
    // early one is alerting.
    EXPECT_EQ(*service->timer().deadline(), kStart.adding(60));
    QSignalSpy updates(service.get(), &AlarmService::alarmsUpdated);

    // One millisecond before +60 a look reports nothing. The next step reaches +60 itself, and a
    // date equal to now counts as due.
    clock.advance(59.999);
    service->checkNow();
    EXPECT_EQ(updates.count(), 0);

    clock.advance(0.001);
    service->checkNow();
    ASSERT_EQ(updates.count(), 1);
    const auto reported = updates.takeFirst().first().value<QList<Alarm>>();
    EXPECT_EQ(stateOf(reported, early), AlarmState::alerting);
    EXPECT_EQ(stateOf(reported, late), AlarmState::scheduled);
    EXPECT_EQ(*service->timer().deadline(), kStart.adding(120));

    // Looking again changes nothing: it rings once, and keeps ringing.
    clock.advance(30);
    service->checkNow();
    drainEvents();
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(stateOf(service->alarms().value(), early), AlarmState::alerting);

    // Still ringing after a restart, announced to whoever listens then.
    service.reset();
    service = std::make_unique<LocalAlarmService>(dir.path(), clock, nullptr, &logger);
    QSignalSpy announced(service.get(), &AlarmService::alarmsUpdated);
    started(*service);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(stateOf(announced.first().first().value<QList<Alarm>>(), early), AlarmState::alerting);

    // Stopped: gone, here and after a restart.
    ASSERT_TRUE(service->stop(early));
    // stop() emits before it returns, so the spy's last entry already shows the shorter list. The
    // second stop() finds no such alarm and fails.
    EXPECT_EQ(ids(announced.last().first().value<QList<Alarm>>()), QList<Uuid>{late});
    EXPECT_FALSE(service->stop(early));
    service.reset();
    service = open();
    EXPECT_EQ(ids(service->alarms().value()), QList<Uuid>{late});
}

TEST_F(LocalAlarmServiceTest, cancelRemovesWaitingAndRingingAlarms) {
    auto service = open();
    const Uuid ringing = Uuid::random();
    const Uuid waiting = Uuid::random();
    ASSERT_TRUE(runTask(service->schedule(ringing, bareAlarm(kStart.adding(1)))));
    ASSERT_TRUE(runTask(service->schedule(waiting, bareAlarm(kStart.adding(100)))));
    // At +1 the first alarm rings while the one at +100 still waits, so the two cancel() calls
    // below meet one alarm in each state.
    clock.advance(1);
    service->checkNow();
    ASSERT_EQ(stateOf(service->alarms().value(), ringing), AlarmState::alerting);

    QSignalSpy updates(service.get(), &AlarmService::alarmsUpdated);
    ASSERT_TRUE(service->cancel(ringing));
    ASSERT_TRUE(service->cancel(waiting));
    EXPECT_EQ(updates.count(), 2);
    EXPECT_TRUE(service->alarms().value().isEmpty());
    EXPECT_FALSE(service->timer().deadline());
    EXPECT_FALSE(service->cancel(waiting));

    // The clock is now well past +100: the cancelled alarm must neither ring nor cause another
    // update.
    clock.advance(1000);
    service->checkNow();
    drainEvents();
    EXPECT_EQ(updates.count(), 2);
    // This service is still alive when open() reads the folder, so its changes are forced out to
    // the file first.
    ASSERT_TRUE(service->flush());
    EXPECT_TRUE(open()->alarms().value().isEmpty());
}

TEST_F(LocalAlarmServiceTest, reschedulingAnIdReplacesTheAlarmAndSilencesIt) {
    auto service = open();
    const Uuid id = Uuid::random();
    ASSERT_TRUE(runTask(service->schedule(id, bareAlarm(kStart.adding(1)))));
    clock.advance(2);
    service->checkNow();
    ASSERT_EQ(stateOf(service->alarms().value(), id), AlarmState::alerting);

    // The id alone decides that this is a replacement. The alarm due at +1 is ringing at +2, and
    // scheduling the same id for +600 leaves a single entry, waiting again, with no stop() in
    // between.
    ASSERT_TRUE(
        runTask(service->schedule(id, reminderAlarm(QStringLiteral("Otra vez"), kStart.adding(600)))));
    EXPECT_EQ(service->alarms().value(), (QList<Alarm>{{id, AlarmState::scheduled}}));
    EXPECT_EQ(service->configuration(id)->title, QStringLiteral("Otra vez"));
}

TEST_F(LocalAlarmServiceTest, anAlarmMissedWhileTheAppWasNotRunningRingsOnceAtStart) {
    const Uuid missed = Uuid::random();
    const Uuid ahead = Uuid::random();
    {
        auto service = open();
        // The next service starts at +10800, when +60 is past and +86400 is still ahead, so just
        // one of the two may ring.
        ASSERT_TRUE(runTask(service->schedule(missed, bareAlarm(kStart.adding(60)))));
        ASSERT_TRUE(runTask(service->schedule(ahead, bareAlarm(kStart.adding(86400)))));
    }
    clock.advance(3 * 3600); // the machine was off for three hours

    // No event has run when alarms() is first called below, so that call has to bring the file in
    // by itself and work out the states at once.
    LocalAlarmService service(dir.path(), clock, nullptr, &logger);
    QSignalSpy updates(&service, &AlarmService::alarmsUpdated);
    // Ringing from the start: a sync pass that runs before the event loop must not take it for an
    // overdue alarm it may replace. Announced once the event loop runs.
    EXPECT_EQ(stateOf(service.alarms().value(), missed), AlarmState::alerting);
    EXPECT_EQ(stateOf(service.alarms().value(), ahead), AlarmState::scheduled);
    EXPECT_EQ(updates.count(), 0);
    drainEvents();
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(stateOf(updates.first().first().value<QList<Alarm>>(), missed), AlarmState::alerting);
    EXPECT_EQ(stateOf(updates.first().first().value<QList<Alarm>>(), ahead), AlarmState::scheduled);
    // The alarm is already alerting, so another look finds nothing new to announce.
    service.checkNow();
    drainEvents();
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(LocalAlarmServiceTest, theFileIsReadOffTheCallersThreadAndAnAlarmDueMeanwhileRings) {
    const Uuid due = Uuid::random();
    const Uuid ahead = Uuid::random();
    {
        auto service = open();
        ASSERT_TRUE(runTask(service->schedule(due, bareAlarm(kStart.adding(60)))));
        ASSERT_TRUE(runTask(service->schedule(ahead, bareAlarm(kStart.adding(3600)))));
    }

    LocalAlarmService service(dir.path(), clock, nullptr, &logger);
    // Attached before the event loop runs, so the update that follows the read cannot slip past.
    QSignalSpy updates(&service, &AlarmService::alarmsUpdated);
    EXPECT_FALSE(service.isLoaded()); // construction does not wait for the file
    // At +90 the alarm for +60 is due and the one for +3600 is not. Judging them by the time of
    // construction would miss the first.
    clock.advance(90);                // the first alarm comes due while the app starts
    started(service);
    ASSERT_EQ(updates.count(), 1);
    const auto announced = updates.first().first().value<QList<Alarm>>();
    EXPECT_EQ(stateOf(announced, due), AlarmState::alerting);
    EXPECT_EQ(stateOf(announced, ahead), AlarmState::scheduled);
    // The optional is compared without being dereferenced, so a timer with no deadline fails this
    // check instead of being read.
    EXPECT_EQ(service.timer().deadline(), kStart.adding(3600)); // armed for the next one once read

    // The ring is kept: after another restart it is still ringing, not due again.
    ASSERT_TRUE(service.flush());
    LocalAlarmService again(dir.path(), clock, nullptr, &logger);
    EXPECT_EQ(stateOf(again.alarms().value(), due), AlarmState::alerting);
}

// With whenAsked the file is left alone until startReading(), a call that needs the alarms, or
// whenRead(). Each way gets a service of its own, because one that has loaded cannot show its
// first read again.
TEST_F(LocalAlarmServiceTest, aReadLeftForLaterStartsWhenAskedOrWhenTheAlarmsAreNeeded) {
    const Uuid due = Uuid::random();
    const Uuid ahead = Uuid::random();
    {
        auto service = open();
        ASSERT_TRUE(runTask(service->schedule(due, bareAlarm(kStart.adding(60)))));
        ASSERT_TRUE(runTask(service->schedule(ahead, bareAlarm(kStart.adding(3600)))));
    }
    using ReadStart = LocalAlarmService::ReadStart;

    // Nothing is read until asked; then as a read started at construction: off the thread, and an alarm
    // that came due before rings once taken in.
    LocalAlarmService later(dir.path(), clock, nullptr, &logger, nullptr, ReadStart::whenAsked);
    QSignalSpy updates(&later, &AlarmService::alarmsUpdated);
    drainEvents();
    EXPECT_FALSE(later.isLoaded());
    EXPECT_EQ(updates.count(), 0);
    // The alarm at +60 is overdue before reading even begins. It has to come out as a single
    // update, although startReading() is called twice.
    clock.advance(90);
    later.startReading();
    later.startReading(); // a second call starts no second read
    started(later);
    ASSERT_EQ(updates.count(), 1);
    const auto announced = updates.first().first().value<QList<Alarm>>();
    EXPECT_EQ(stateOf(announced, due), AlarmState::alerting);
    EXPECT_EQ(stateOf(announced, ahead), AlarmState::scheduled);
    EXPECT_EQ(later.timer().deadline(), kStart.adding(3600));
    // This service stays alive while the next ones read the same file, so the ring is written out
    // before they start.
    ASSERT_TRUE(later.flush());

    // Needed before it was asked for: read on the spot, and asking later changes nothing.
    LocalAlarmService needed(dir.path(), clock, nullptr, &logger, nullptr, ReadStart::whenAsked);
    EXPECT_EQ(ids(needed.alarms().value()).size(), 2);
    EXPECT_EQ(stateOf(needed.alarms().value(), due), AlarmState::alerting);
    // The alarms are already in. Adding them a second time would give four entries instead of two.
    needed.startReading();
    drainEvents();
    EXPECT_EQ(ids(needed.alarms().value()).size(), 2);

    // Awaited: the read starts, and the wait ends once the alarms are in.
    LocalAlarmService awaited(dir.path(), clock, nullptr, &logger, nullptr, ReadStart::whenAsked);
    // There is no started() call here: awaiting the task must itself set off the read and see it
    // through.
    runTask(awaited.whenRead());
    EXPECT_TRUE(awaited.isLoaded());
    EXPECT_EQ(ids(awaited.alarms().value()).size(), 2);
    runTask(awaited.whenRead()); // once read, it ends at once
    EXPECT_TRUE(logger.entries().isEmpty());
}

TEST_F(LocalAlarmServiceTest, anAlarmMissedAcrossAClockJumpRingsOnceWhenTheClockChanges) {
    // A name under which no connection was registered gives an unconnected QDBusConnection, so the
    // only events are those the test emits. The object is declared before the service and
    // therefore outlives it.
    SystemTimeEvents events(QDBusConnection(QStringLiteral("not connected")));
    LocalAlarmService service(dir.path(), clock, &events, &logger);
    started(service);
    const Uuid id = Uuid::random();
    ASSERT_TRUE(runTask(service.schedule(id, bareAlarm(kStart.adding(3600)))));
    QSignalSpy updates(&service, &AlarmService::alarmsUpdated);

    clock.advance(2 * 3600);
    emit events.clockChanged();
    // No event loop runs between the emit and this check, so the service has to look at the clock
    // during the signal itself. The clock stands at +7200, past the alarm's +3600.
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(stateOf(updates.first().first().value<QList<Alarm>>(), id), AlarmState::alerting);
    // Further events find the alarm already alerting and leave the count at one.
    emit events.resumed();
    emit events.clockChanged();
    drainEvents();
    EXPECT_EQ(updates.count(), 1);
}

// This clock moves by itself and checkNow() is never called, so the service's own timer has to
// fire.
TEST_F(LocalAlarmServiceTest, ringsAtTheRealTime) {
    const SystemClock realClock;
    LocalAlarmService service(dir.path(), realClock, nullptr, &logger);
    const Uuid id = Uuid::random();
    const Date fireDate = realClock.now().adding(0.2);
    std::optional<Date> rangAt;
    QObject::connect(&service, &AlarmService::alarmsUpdated, [&](const QList<Alarm>& alarms) {
        // Only the first ringing time is kept. An update that lacks this id would fail the test
        // inside stateOf.
        if (!rangAt && stateOf(alarms, id) == AlarmState::alerting) {
            rangAt = realClock.now();
        }
    });
    ASSERT_TRUE(runTask(service.schedule(id, bareAlarm(fireDate))));
    ASSERT_TRUE(waitUntil([&] { return rangAt.has_value(); }, 5s));
    // Ringing early is a failure; how late it may ring is bounded only by the five second wait.
    EXPECT_GE(*rangAt, fireDate);
}

TEST_F(LocalAlarmServiceTest, holdsAtMostItsCapacityAndSaysWhenFull) {
    auto service = open();
    EXPECT_EQ(service->capacity(), LocalAlarmService::kCapacity);
    QList<Uuid> held;
    for (int i = 0; i < LocalAlarmService::kCapacity; ++i) {
        held.append(Uuid::random());
        // The alarm at index i is due at +60 + i seconds, which the counts further down rely on.
        ASSERT_TRUE(runTask(service->schedule(held.last(), bareAlarm(kStart.adding(60.0 + i)))));
    }
    const Uuid oneMore = Uuid::random();
    const auto refused = runTask(service->schedule(oneMore, bareAlarm(kStart.adding(10))));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, AlarmError::Kind::maximumLimitReached);
    EXPECT_FALSE(refused.error().description.isEmpty());
    EXPECT_EQ(service->alarms().value().size(), LocalAlarmService::kCapacity);

    // Replacing a held alarm needs no room; ringing alarms count too; a removed one frees a place.
    EXPECT_TRUE(runTask(service->schedule(held.first(), bareAlarm(kStart.adding(5)))));
    clock.advance(100);
    service->checkNow();
    EXPECT_FALSE(runTask(service->schedule(oneMore, bareAlarm(kStart.adding(1000)))));
    ASSERT_TRUE(service->stop(held.first()));
    EXPECT_TRUE(runTask(service->schedule(oneMore, bareAlarm(kStart.adding(1000)))));

    // A lower capacity refuses new ids at once; the alarms held stay, and still ring in date order.
    service->setCapacity(10);
    EXPECT_EQ(service->capacity(), 10);
    EXPECT_FALSE(runTask(service->schedule(Uuid::random(), bareAlarm(kStart.adding(2000)))));
    EXPECT_EQ(service->alarms().value().size(), LocalAlarmService::kCapacity);
    clock.advance(70); // now kStart + 170
    service->checkNow();
    const auto listed = service->alarms().value();
    // Alarms that rang at the earlier look stay alerting and are counted again: 40 from then and
    // 70 more since. This needs an alarm at index 110, so kCapacity must be at least 111.
    const auto ringing = std::count_if(
        listed.begin(), listed.end(), [](const Alarm& alarm) { return alarm.state == AlarmState::alerting; });
    EXPECT_EQ(ringing, 110); // those due by now, at +61 ... +170 (the one at +60 was stopped), no more
}

TEST_F(LocalAlarmServiceTest, aDateThatIsNotANumberIsRefused) {
    auto service = open();
    // The date tried is infinity, which no clock reaches. An alarm held for it would take up a
    // place and never ring, so schedule() returns an error and the list stays empty.
    const auto refused =
        runTask(service->schedule(Uuid::random(), bareAlarm(Date{std::numeric_limits<double>::infinity()})));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, AlarmError::Kind::other);
    EXPECT_TRUE(service->alarms().value().isEmpty());
}

TEST_F(LocalAlarmServiceTest, whileAlarmsCannotBeSavedTheyAreHeldRungAndTheWriteIsRetried) {
    // A full disk, as an injected writer that fails until told otherwise.
    bool diskFull = true;
    int attempts = 0;
    auto service = open();
    // Installed before the first schedule(), so that no alarm reaches the disk by the usual way.
    service->setWriteFunction([&](const QString& path, const QByteArray& bytes) -> Result<void> {
        ++attempts;
        if (diskFull) {
            return Failure{QStringLiteral("No queda espacio en el dispositivo")};
        }
        return AtomicFile::write(path, bytes);
    });
    service->setSaveRetryInterval(20ms);
    QSignalSpy failureChanges(service.get(), &LocalAlarmService::saveFailureChanged);
    const Uuid first = Uuid::random();
    // Success means that the alarm is held, not that it is on disk. The failed write shows through
    // flush(), saveFailure() and the log instead.
    ASSERT_TRUE(runTask(service->schedule(first, bareAlarm(kStart.adding(60)))));
    EXPECT_FALSE(service->flush());
    ASSERT_TRUE(service->saveFailure());
    EXPECT_EQ(failureChanges.count(), 1);
    ASSERT_FALSE(logger.messages().isEmpty());
    EXPECT_TRUE(logger.messages().first().startsWith(QStringLiteral("No se pudieron guardar las alarmas: ")));

    // Still failing: a snoozed reminder's new alarm is taken all the same, and rings from memory.
    const Uuid snoozed = Uuid::random();
    ASSERT_TRUE(runTask(service->schedule(snoozed, bareAlarm(kStart.adding(30)))));
    EXPECT_EQ(ids(service->alarms().value()), (QList<Uuid>{first, snoozed}));
    // The unsaved alarm moves the timer forward from +60 to +30, and at +31 it rings while the
    // first one still waits.
    EXPECT_EQ(*service->timer().deadline(), kStart.adding(30));
    clock.advance(31);
    service->checkNow();
    const auto listed = service->alarms().value();
    EXPECT_EQ(listed.at(1).state, AlarmState::alerting);
    EXPECT_EQ(failureChanges.count(), 1); // told once, not at every failed write

    // The write is retried by itself until the disk has room again.
    const int before = attempts;
    diskFull = false;
    ASSERT_TRUE(brisvel::testing::waitUntil([&] { return !service->saveFailure(); }));
    EXPECT_GT(attempts, before);
    EXPECT_EQ(failureChanges.count(), 2);
    auto reopened = open();
    EXPECT_EQ(ids(reopened->alarms().value()), (QList<Uuid>{first, snoozed}));
}

TEST_F(LocalAlarmServiceTest, aFileWrittenByHandWithUnusualTextIsStillRead) {
    const Uuid id = Uuid::random();
    {
        // The service writes the file itself, and the block closes it before the test opens and
        // edits the text.
        auto service = open();
        ASSERT_TRUE(
            runTask(service->schedule(id, reminderAlarm(QStringLiteral("Regar"), kStart.adding(60)))));
    }
    QFile file(dir.filePath(LocalAlarmService::kFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // An unknown member, an escaped letter and indentation.
    text.replace("\"version\"", "\"note\": [1, 2],\n  \"version\"").replace("Regar", "R\\u0065gar");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    auto service = open();
    EXPECT_EQ(ids(service->alarms().value()), QList<Uuid>{id});
    EXPECT_EQ(service->configuration(id), reminderAlarm(QStringLiteral("Regar"), kStart.adding(60)));
    EXPECT_TRUE(logger.messages().isEmpty());
}

TEST_F(LocalAlarmServiceTest, anUnreadableFileIsKeptAsideAndTheServiceStartsEmpty) {
    struct Case {
        const char* name;
        QByteArray content;
        QString problem; // as the log tells it, in the log's language
    };
    // The first two contents are not valid JSON; the other two parse, but fail on the version
    // number or on a record. The outcome is the same for each: an empty list, one log message and
    // an exact copy of the bytes.
    const Case cases[] = {
        {"not json", "{\"version\":1,\"alarms\":[", QStringLiteral("el texto se corta antes de terminar")},
        {"bad value", "{\"version\":1,\"alarms\":[nope]}", QStringLiteral("un valor no es válido")},
        {"other version", "{\"version\":2,\"alarms\":[]}", QStringLiteral("formato desconocido")},
        {"bad record", "{\"version\":1,\"alarms\":[{\"id\":\"nope\"}]}", QStringLiteral("alarma ilegible")},
    };
    for (const Case& c : cases) {
        // The clock stands still, so every case produces the same backup name; a folder for each
        // keeps them apart.
        QTemporaryDir folder;
        const QString path = folder.filePath(LocalAlarmService::kFileName);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        logger.clear();
        LocalAlarmService service(folder.path(), clock, nullptr, &logger);
        // alarms() brings the file in at once, so the log can be checked without running the event
        // loop.
        EXPECT_TRUE(service.alarms().value().isEmpty()) << c.name;
        ASSERT_EQ(logger.messages().size(), 1) << c.name;
        EXPECT_TRUE(logger.messages().first().startsWith(
            QStringLiteral("No se pudo leer el archivo de alarmas: ") + c.problem))
            << logger.messages().first().toStdString();
        QFile backup(folder.filePath(
            QStringLiteral("alarms.corrupt-%1.json").arg(static_cast<long long>(kStart.unixSeconds()))));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(backup.readAll(), c.content) << c.name;
        // The next start finds an empty list and sets nothing more aside.
        ASSERT_TRUE(service.flush());
        logger.clear();
        LocalAlarmService again(folder.path(), clock, nullptr, &logger);
        EXPECT_TRUE(logger.messages().isEmpty()) << c.name;
        // The two files are the new alarm file and its one backup; a third would mean that
        // something was set aside again.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << c.name;
    }
}

TEST_F(LocalAlarmServiceTest, anUnreadableFileIsNeverReplacedWithoutACopyUnderTheNextFreeName) {
    QTemporaryDir folder;
    const QString path = folder.filePath(LocalAlarmService::kFileName);
    const QString base = folder.filePath(
        QStringLiteral("alarms.corrupt-%1").arg(static_cast<long long>(kStart.unixSeconds())));
    // An ASSERT that fails in here leaves only the lambda; the test itself runs on.
    const auto writeFile = [](const QString& file, const QByteArray& content) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    };
    const auto readFile = [](const QString& file) {
        QFile in(file);
        // The marker keeps a file that cannot be opened from passing for an empty one.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    };
    writeFile(path, "the only copy");
    // Every name the copy may take is in the way (a folder), but the last.
    for (int attempt = 0; attempt < VersionedJsonFile::kSetAsideAttempts; ++attempt) {
        // Attempt 0 takes the plain name, attempt 1 adds -1, and so on. A folder under a name
        // keeps a file from being created there.
        QDir().mkpath(base + (attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt)) +
                      QStringLiteral(".json"));
    }
    {
        LocalAlarmService service(folder.path(), clock, nullptr, &logger);
        EXPECT_TRUE(service.alarms().value().isEmpty());
        // A change cannot replace the file while no copy of it exists.
        runTask(service.schedule(Uuid::random(), bareAlarm(kStart.adding(60))));
        EXPECT_FALSE(service.flush());
        EXPECT_EQ(readFile(path), "the only copy");

        // Once a name is free, the next write makes the copy first, then replaces the file.
        const QString last = base + QStringLiteral("-%1.json").arg(VersionedJsonFile::kSetAsideAttempts - 1);
        // Frees only the name with the highest number, so the service has to get past the others
        // before it finds room.
        ASSERT_TRUE(QDir(last).removeRecursively());
        const Uuid id = Uuid::random();
        EXPECT_TRUE(runTask(service.schedule(id, bareAlarm(kStart.adding(60)))));
        ASSERT_TRUE(service.flush());
        // The old bytes are now under the freed name and the new id is in the main file, so
        // replacing it lost nothing.
        EXPECT_EQ(readFile(last), "the only copy");
        EXPECT_TRUE(readFile(path).contains(QByteArray::fromStdString(id.toString())));
    }
}

} // namespace localalarmservice_test
