/*
 * Runs DBusNotificationCenter against a fake notification server on a private message bus, with a
 * clock that the tests move by hand. A request goes in through add(), waits in the queue until
 * clock.advance() and checkNow() make it due, travels over the bus to the server and then turns up
 * in listDelivered(). User answers come back as server signals and leave the center as
 * responseReceived. Bus calls and signals finish in the event loop, so results are awaited with
 * waitUntil, and absence is checked after a drain or a fixed pause. Centers opened in one test
 * share the fixture's folder, which is how restarts are played out.
 */
#include "platform/alarms/dbusnotificationcenter.h"
#include "platform/alarms/soundlibrary.h"
#include "support/eventloop.h"
#include "support/fakenotificationserver.h"
#include "support/fakesoundplayer.h"
#include "support/filemode.h"
#include "support/privatebus.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using brisvel::core::Calendar;
using brisvel::core::Date;
using brisvel::core::FixedCalendarContext;
using brisvel::core::FixedClock;
using namespace brisvel::platform;
using brisvel::testing::drainEvents;
using brisvel::testing::FakeNotificationServer;
using brisvel::testing::FakeSoundPlayer;
using brisvel::testing::fileMode;
using brisvel::testing::PrivateBus;
using brisvel::testing::RecordingLogger;
using brisvel::testing::runTask;
using brisvel::testing::waitUntil;

namespace {

// A whole number of seconds, because request() passes the date on as calendar fields no finer than
// a second. A fraction would be lost there, and exact comparisons such as the timer deadline
// against kStart plus 60 would fail.
const Date kStart{700'000'000.0}; // 2023-03-07 20:26:40 UTC
const QString kReminder = QStringLiteral("reminder");

// The same calendar serves request() and the fixture's time context, so the fields that one writes
// are read back by the other as the same instant.
Calendar utc() {
    return Calendar("UTC", "es_ES");
}

// Builds the request from its arguments alone, so calling it again with the same ones gives an
// equal request. Tests use that to compare a whole delivered request with a freshly built one
// instead of checking field by field. The identifier also goes into userInfo: "LATE" gives the
// alarmID "LATE" and the reminderID "R-LATE".
NotificationRequest request(const QString& id, Date fireDate, const QString& category = kReminder,
                            const QString& body = QStringLiteral("Recordatorio")) {
    NotificationRequest r;
    r.identifier = id;
    r.content.title = QStringLiteral("Regar las plantas");
    r.content.body = body;
    r.content.categoryIdentifier = category;
    r.content.userInfo = {{QStringLiteral("reminderID"), QStringLiteral("R-") + id},
                          {QStringLiteral("alarmID"), id}};
    r.content.sound = NotificationSound{QStringLiteral("campana.wav")};
    // The trigger names a single date through six fields, from year down to second. The test of
    // refused triggers starts from this complete form and takes the minute away.
    const auto c = utc().components(fireDate);
    r.trigger.dateMatching.year = c.year;
    r.trigger.dateMatching.month = c.month;
    r.trigger.dateMatching.day = c.day;
    r.trigger.dateMatching.hour = c.hour;
    r.trigger.dateMatching.minute = c.minute;
    r.trigger.dateMatching.second = c.second;
    return r;
}

// The two categories are opposites. "reminder" has two actions and ends in true, which makes a
// dismissal produce a response; "quiet" has no actions and ends in false, so its dismissal goes
// unreported and the click is the one action sent.
QList<NotificationCategory> categories() {
    return {
        {kReminder,
         {{QStringLiteral("options"), QStringLiteral("Abrir app"), true},
          {QStringLiteral("snooze"), QStringLiteral("Posponer 10 min"), false}},
         true},
        {QStringLiteral("quiet"), {}, false},
    };
}

// Keeps the order of the list, so comparisons against the result also check the order in which the
// center returns its requests.
QStringList identifiers(const QList<NotificationRequest>& requests) {
    QStringList out;
    for (const auto& r : requests) {
        out.append(r.identifier);
    }
    return out;
}

QStringList identifiers(const QList<DeliveredNotification>& delivered) {
    QStringList out;
    for (const auto& d : delivered) {
        out.append(d.request.identifier);
    }
    return out;
}

// Holds what outlives a single center: the bus, the server, the folder with the saved state, the
// clock and the logger. Centers are locals of the test bodies, so they are destroyed before these
// members, to which they hold pointers or which they use while closing.
class DBusNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // bus that did not come up.
        ASSERT_TRUE(bus.isRunning()) << bus.problem().toStdString();
        // The server is connected but does not yet own the notification name; that takes start().
        // Tests can therefore set capabilities first, or open a center while there is no server.
        server = std::make_unique<FakeNotificationServer>(bus.connect());
    }

    std::unique_ptr<DBusNotificationCenter> open(const SoundLibrary* sounds = nullptr,
                                                 FakeSoundPlayer* player = nullptr) {
        // A new connection for each center, as a restarted app would have. The member keeps a
        // handle on it because a test needs the connection's unique name to address signals to it
        // directly.
        centerBus = bus.connect();
        return std::make_unique<DBusNotificationCenter>(DBusNotificationCenter::Setup{
            .bus = centerBus,
            .folder = dir.path(),
            .time = time,
            .logger = &logger,
            .sounds = sounds,
            .player = player,
        });
    }

    // A center that has met the running server.
    std::unique_ptr<DBusNotificationCenter> openReady(const SoundLibrary* sounds = nullptr,
                                                      FakeSoundPlayer* player = nullptr) {
        // Needs a started server, since the capabilities are its answer to the center. Waiting for
        // them here lets tests rely on a known server from their first line. The check is EXPECT
        // because ASSERT macros return without a value and do not compile in a function that
        // returns one.
        auto center = open(sounds, player);
        EXPECT_TRUE(waitUntil([&] { return center->serverCapabilities().has_value(); }));
        return center;
    }

    // Shows one request of the "reminder" category and gives the server's id of it.
    uint showOne(DBusNotificationCenter& center, const QString& id) {
        // Set before the request is added, so that the notification goes out with the actions
        // which the tests later invoke.
        center.setCategories(categories());
        EXPECT_TRUE(runTask(center.add(request(id, clock.now().adding(30)))));
        // Moves the clock shared by the whole fixture: after two calls it stands 60 seconds
        // further on. Tests that mix showOne() with dates of their own count from clock.now(), not
        // from kStart.
        clock.advance(30);
        // Counted before checkNow(), so that notifications shown earlier in the test do not
        // satisfy the wait.
        const auto before = server->shown().size();
        center.checkNow();
        EXPECT_TRUE(waitUntil([&] { return server->shown().size() > before; }));
        // The server records the notification before its reply reaches the center. Until that
        // reply brings the id, the center cannot match an answer to the request, so the wait goes
        // on until the request is listed as delivered.
        EXPECT_TRUE(waitUntil([&] { return identifiers(runTask(center.listDelivered())).contains(id); }));
        return server->shown().last().id;
    }

    // Declared first and so destroyed last, after the server and the connections that use it.
    PrivateBus bus;
    // QDBusConnection has no default constructor, so the member starts from a name and is replaced
    // by open().
    QDBusConnection centerBus{QString()}; // the last opened center's connection
    std::unique_ptr<FakeNotificationServer> server;
    QTemporaryDir dir;
    // Must come before the calendar context, which is built on it; members are initialised in the
    // order of their declaration.
    FixedClock clock{kStart};
    FixedCalendarContext time{clock, utc()};
    RecordingLogger logger{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
};

} // namespace

// The answer has two layers: whether the question could be asked, and whether a server is there.
// With a bus but no server the task succeeds with false; without a bus the task itself fails. The
// center is the same throughout, so it has to follow the server's coming and going.
TEST_F(DBusNotificationCenterTest, isAuthorizedWhileANotificationServerOwnsTheName) {
    auto center = open();
    auto answer = runTask(center->requestAuthorization(7));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer.value());

    ASSERT_TRUE(server->start());
    answer = runTask(center->requestAuthorization(7));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer.value());
    // Authorization is asked for afresh, while serverName() follows the change of owner and may
    // lag behind it, hence the wait. The value is the server's unique bus name, against which the
    // sender of a signal can be told apart.
    EXPECT_TRUE(waitUntil([&] { return center->serverName() == server->connection().baseService(); }));

    server->stop();
    answer = runTask(center->requestAuthorization(7));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer.value());
    EXPECT_TRUE(waitUntil([&] { return center->serverName().isEmpty(); }));

    // Without a bus there is nothing to ask: a failure, which callers count as "not granted".
    DBusNotificationCenter offline(DBusNotificationCenter::Setup{
        .bus = QDBusConnection(QStringLiteral("not connected")),
        .time = time,
        .logger = &logger,
    });
    EXPECT_FALSE(runTask(offline.requestAuthorization(7)));
}

TEST_F(DBusNotificationCenterTest, queuedRequestIsShownAtItsDateWithTheCategoryActions) {
    ASSERT_TRUE(server->start());
    auto center = openReady();
    center->setCategories(categories());
    // LATE is added before EARLY on purpose: the pending list keeps the order of adding, while the
    // timer takes the earliest date, kStart plus 60.
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("LATE"), kStart.adding(120)))));
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("EARLY"), kStart.adding(60)))));
    EXPECT_EQ(identifiers(runTask(center->pendingRequests())), (QStringList{"LATE", "EARLY"}));
    EXPECT_EQ(*center->timer().deadline(), kStart.adding(60));

    // One second short of EARLY's date. The check must find nothing due; the next advance brings
    // the clock to exactly 60, which shows that a request is due at its date and not just after
    // it.
    clock.advance(59);
    center->checkNow();
    drainEvents();
    EXPECT_TRUE(server->shown().isEmpty());

    clock.advance(1);
    center->checkNow();
    ASSERT_TRUE(waitUntil([&] { return !runTask(center->listDelivered()).isEmpty(); }));
    ASSERT_EQ(server->shown().size(), 1);
    const auto& shown = server->shown().first();
    EXPECT_EQ(shown.appName, QStringLiteral("Brisvel Reminders"));
    // In the desktop notification protocol a replaced id of 0 asks for a new notification.
    EXPECT_EQ(shown.replacesID, 0u);
    EXPECT_EQ(shown.summary, QStringLiteral("Regar las plantas"));
    EXPECT_EQ(shown.body, QStringLiteral("Recordatorio"));
    // The protocol takes actions as one flat list of alternating keys and labels. The "default"
    // pair stands for a click on the notification itself and comes ahead of the category's own two
    // pairs.
    EXPECT_EQ(shown.actions,
              (QStringList{"default", "Abrir", "options", "Abrir app", "snooze", "Posponer 10 min"}));
    EXPECT_EQ(shown.hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("brisvel-reminders"));
    // The protocol reads -1 as leaving the time on screen to the server.
    EXPECT_EQ(shown.expireTimeout, -1);

    const auto delivered = runTask(center->listDelivered());
    EXPECT_EQ(identifiers(delivered), QStringList{"EARLY"});
    EXPECT_EQ(delivered.first().date, kStart.adding(60));
    // The whole request comes back, userInfo and sound included, so a response can lead the app to
    // its reminder.
    EXPECT_EQ(delivered.first().request, request(QStringLiteral("EARLY"), kStart.adding(60)));
    EXPECT_EQ(identifiers(runTask(center->pendingRequests())), QStringList{"LATE"});
    // With EARLY gone the timer has moved on to the next date in the queue.
    EXPECT_EQ(*center->timer().deadline(), kStart.adding(120));
    // Makes sure that the state has been written before the file's mode is read. Mode 0600 lets
    // the owner alone read it, as it holds the texts of the reminders.
    ASSERT_TRUE(center->flush());
    EXPECT_EQ(fileMode(center->filePath()), 0600);

    // A category without actions gives only the click on the notification.
    ASSERT_TRUE(
        runTask(center->add(request(QStringLiteral("QUIET"), kStart.adding(61), QStringLiteral("quiet")))));
    // From 60 to 61 seconds: QUIET is due and LATE, at 120, is not, so the server's count reaches
    // exactly two.
    clock.advance(1);
    center->checkNow();
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == 2; }));
    EXPECT_EQ(server->shown().last().actions, (QStringList{"default", "Abrir"}));
}

TEST_F(DBusNotificationCenterTest, theQueueTheCategoriesAndTheShownListSurviveARestart) {
    ASSERT_TRUE(server->start());
    {
        // The block ends the first center before the second opens the same folder. Its clock
        // stands at kStart plus 30 after showOne(), so WAITING is due at kStart plus 3630, and the
        // second center must set its timer to the same date.
        auto center = openReady();
        showOne(*center, QStringLiteral("SHOWN"));
        ASSERT_TRUE(runTask(center->add(request(QStringLiteral("WAITING"), clock.now().adding(3600)))));
    }
    auto center = openReady();
    EXPECT_EQ(identifiers(runTask(center->pendingRequests())), QStringList{"WAITING"});
    EXPECT_EQ(identifiers(runTask(center->listDelivered())), QStringList{"SHOWN"});
    EXPECT_EQ(*center->timer().deadline(), clock.now().adding(3600));

    // Still answerable after the restart: the same server showed it.
    QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);
    // The second center was given no categories, so that "snooze" is accepted shows that they were
    // read back from the folder. The id must have been kept as well, since the signal carries
    // nothing else to find the request by.
    server->invokeAction(server->shown().last().id, QStringLiteral("snooze"));
    ASSERT_TRUE(waitUntil([&] { return responses.count() == 1; }));
    // An ordinary restart leaves nothing in the log.
    EXPECT_TRUE(logger.entries().isEmpty());
}

// A request whose date passed while no center was running is listed as delivered from the start,
// before the server has shown it. One that falls due while a center is running stays pending until
// it has been shown.
TEST_F(DBusNotificationCenterTest, aRequestMissedWhileTheAppWasNotRunningIsDeliveredAndShownAtStart) {
    ASSERT_TRUE(server->start());
    {
        auto center = openReady();
        center->setCategories(categories());
        ASSERT_TRUE(runTask(center->add(request(QStringLiteral("MISSED"), kStart.adding(60)))));
    }
    // Eight hours, far beyond the 60 seconds at which MISSED was due.
    clock.advance(8 * 3600);
    // Uses open() and not openReady(), so that the steps below come before the wait for the
    // server's answer.
    auto center = open();
    // Delivered at its date as far as the app knows: the app's first pass, which replaces the whole
    // queue before the server has even answered, does not withdraw it.
    EXPECT_TRUE(runTask(center->pendingRequests()).isEmpty());
    EXPECT_EQ(identifiers(runTask(center->listDelivered())), QStringList{"MISSED"});
    // Clearing the queue and adding NEXT stands for the app's first pass. MISSED survives it
    // because it has already left the queue.
    center->removeAllPending();
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("NEXT"), clock.now().adding(3600)))));

    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == 1; }));
    EXPECT_EQ(server->shown().first().summary, QStringLiteral("Regar las plantas"));
    ASSERT_TRUE(waitUntil([&] { return runTask(center->listDelivered()).size() == 1; }));
    EXPECT_EQ(identifiers(runTask(center->pendingRequests())), QStringList{"NEXT"});
    // One more check after the showing: the missed request must not go out twice.
    center->checkNow();
    drainEvents();
    EXPECT_EQ(server->shown().size(), 1);
}

// Three centers in turn on one folder: the first queues the request, the second withdraws it with
// no server about, the third meets a server. The withdrawal has to reach the saved state, or the
// third would still show MISSED.
TEST_F(DBusNotificationCenterTest, aMissedRequestRemovedAsDeliveredBeforeItIsShownIsNeverShown) {
    {
        auto center = open();
        ASSERT_TRUE(runTask(center->add(request(QStringLiteral("MISSED"), kStart.adding(60)))));
    }
    clock.advance(3600);
    {
        auto center = open(); // no server yet: nothing can be shown
        center->removeDelivered({QStringLiteral("MISSED")});
        EXPECT_TRUE(runTask(center->listDelivered()).isEmpty());
    }
    ASSERT_TRUE(server->start());
    auto center = openReady();
    // Gives a notification sent by mistake the chance to reach the server before its absence is
    // checked.
    drainEvents();
    EXPECT_TRUE(server->shown().isEmpty());
    EXPECT_TRUE(runTask(center->listDelivered()).isEmpty());
}

TEST_F(DBusNotificationCenterTest, dueRequestsWaitForAServerAndAreShownWhenOneAppears) {
    auto center = open();
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("A"), kStart.adding(10)))));
    // Exactly the request's date. With no server the request remains pending, although it is due,
    // instead of being counted as delivered.
    clock.advance(10);
    center->checkNow();
    drainEvents();
    EXPECT_EQ(identifiers(runTask(center->pendingRequests())), QStringList{"A"});
    // It does not spin on the passed date: it looks again in a minute.
    EXPECT_EQ(*center->timer().deadline(), clock.now().adding(60));

    // Neither the clock nor checkNow() is touched from here on: the appearance of a server is
    // enough to send what is due, without waiting for the retry a minute later.
    ASSERT_TRUE(server->start());
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return runTask(center->pendingRequests()).isEmpty(); }));
}

TEST_F(DBusNotificationCenterTest, aRequestTheServerRefusesStaysQueuedAndIsTriedAgainAMinuteLater) {
    ASSERT_TRUE(server->start());
    auto center = openReady();
    server->failNotify(true);
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("A"), kStart.adding(10)))));
    clock.advance(10);
    center->checkNow();
    // The log entry is the sign that the refusal has come back; until then the request is merely
    // on its way.
    ASSERT_TRUE(waitUntil([&] { return logger.entries().size() == 1; }));
    EXPECT_TRUE(logger.messages().first().startsWith(QStringLiteral("No se pudo mostrar la notificación: ")));
    EXPECT_EQ(identifiers(runTask(center->pendingRequests())), QStringList{"A"});
    // Due at 10 and refused at 10, so the next try is set for 70 seconds after kStart. A timer
    // left at the passed date would fire again and again.
    EXPECT_EQ(*center->timer().deadline(), clock.now().adding(60));

    server->failNotify(false);
    // Brings the clock exactly to the retry date, with the server accepting again.
    clock.advance(60);
    center->checkNow();
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == 1; }));
}

TEST_F(DBusNotificationCenterTest, withdrawnRequestsAreNeverShown) {
    ASSERT_TRUE(server->start());
    auto center = openReady();
    // Three requests for the same date, so that each kind of withdrawal has one to act on: A is
    // removed by name, C is replaced, and the rest go with removeAllPending().
    for (const char* id : {"A", "B", "C"}) {
        ASSERT_TRUE(runTask(center->add(request(QString::fromLatin1(id), kStart.adding(10)))));
    }
    // Adding under an existing identifier replaces the request.
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("C"), kStart.adding(20)))));
    center->removePending({QStringLiteral("A")});
    EXPECT_EQ(identifiers(runTask(center->pendingRequests())), (QStringList{"B", "C"}));
    center->removeAllPending();
    EXPECT_TRUE(runTask(center->pendingRequests()).isEmpty());
    // An empty queue leaves the timer without a deadline, not with an old one.
    EXPECT_FALSE(center->timer().deadline());
    // Past both dates in use, 10 and 20 seconds, so that a request left behind would be due.
    clock.advance(60);
    center->checkNow();
    drainEvents();
    EXPECT_TRUE(server->shown().isEmpty());
}

// Both defects are refused by add() itself, with no server running, and nothing enters the queue.
// Without a minute the fields fit many instants, and a repeating trigger has no single date to
// wait for.
TEST_F(DBusNotificationCenterTest, aTriggerThatNamesNoSingleDateIsRefused) {
    auto center = open();
    auto noMinute = request(QStringLiteral("A"), kStart.adding(10));
    noMinute.trigger.dateMatching.minute.reset();
    auto repeating = request(QStringLiteral("B"), kStart.adding(10));
    repeating.trigger.repeats = true;
    EXPECT_FALSE(runTask(center->add(noMinute)));
    EXPECT_FALSE(runTask(center->add(repeating)));
    EXPECT_TRUE(runTask(center->pendingRequests()).isEmpty());
}

TEST_F(DBusNotificationCenterTest, bodiesAreShownAsPlainText) {
    struct Case {
        QStringList capabilities;
        QString sent;
    };
    // Holds the three kinds of character that matter: angle brackets, an ampersand and double
    // quotes.
    const QString body = QStringLiteral("<b>Pan & leche</b> <a href=\"x\">ya</a>");
    // A server that announces "body-markup" would read the text as markup, so it gets the escaped
    // form: "&" turns into "&amp;" and the quotes into "&quot;". A server without that capability
    // would show the escapes literally and gets the text as it is.
    const Case cases[] = {
        {{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")},
         QStringLiteral("&lt;b&gt;Pan &amp; leche&lt;/b&gt; &lt;a href=&quot;x&quot;&gt;ya&lt;/a&gt;")},
        {{QStringLiteral("actions"), QStringLiteral("body")}, body},
    };
    for (const Case& c : cases) {
        // Set before start(), because the center asks for the capabilities when it meets the
        // server.
        server->setCapabilities(c.capabilities);
        ASSERT_TRUE(server->start());
        auto center = openReady();
        ASSERT_TRUE(
            runTask(center->add(request(QStringLiteral("A"), clock.now().adding(1), kReminder, body))));
        clock.advance(1);
        center->checkNow();
        ASSERT_TRUE(waitUntil([&] { return !server->shown().isEmpty(); }));
        EXPECT_EQ(server->shown().last().body, c.sent);
        // The center goes before its server is replaced. The new server begins with an empty list,
        // so the wait in the next round cannot be met by this round's notification.
        center.reset();
        server = std::make_unique<FakeNotificationServer>(bus.connect());
    }
}

TEST_F(DBusNotificationCenterTest, theUsersAnswersBecomeResponses) {
    // One row for each way in which a notification can end or be answered. The response and the
    // place in the delivered list are checked separately, since neither follows from the other:
    // expiry and a dismissal in "quiet" both give no response, yet the first stays listed and the
    // second does not.
    struct Case {
        const char* name;
        QString category;
        std::function<void(FakeNotificationServer&, uint)> answer;
        std::optional<QString> response; // absent: no response
        bool stillListed;
    };
    const QString reminderCategory = kReminder;
    // The numbers given to closeNotification are the protocol's close reasons: 1 expired, 2
    // dismissed by the user, 3 closed by a call, 4 undefined. Dismissal alone can become a
    // response. An expired notification stays listed, as the user has not dealt with it. An action
    // outside the category, or an id that is not the center's, changes nothing.
    const Case cases[] = {
        {"click", reminderCategory, [](auto& s, uint id) { s.invokeAction(id, QStringLiteral("default")); },
         QStringLiteral("default"), false},
        {"action", reminderCategory, [](auto& s, uint id) { s.invokeAction(id, QStringLiteral("snooze")); },
         QStringLiteral("snooze"), false},
        {"unknown action", reminderCategory,
         [](auto& s, uint id) { s.invokeAction(id, QStringLiteral("delete")); }, std::nullopt, true},
        {"dismissed", reminderCategory, [](auto& s, uint id) { s.closeNotification(id, 2); },
         QStringLiteral("dismiss"), false},
        {"dismissed, no custom dismiss", QStringLiteral("quiet"),
         [](auto& s, uint id) { s.closeNotification(id, 2); }, std::nullopt, false},
        {"expired", reminderCategory, [](auto& s, uint id) { s.closeNotification(id, 1); }, std::nullopt,
         true},
        {"closed by a call", reminderCategory, [](auto& s, uint id) { s.closeNotification(id, 3); },
         std::nullopt, false},
        {"closed otherwise", reminderCategory, [](auto& s, uint id) { s.closeNotification(id, 4); },
         std::nullopt, false},
        {"someone else's notification", reminderCategory,
         [](auto& s, uint id) { s.invokeAction(id + 1000, QStringLiteral("default")); }, std::nullopt, true},
    };
    ASSERT_TRUE(server->start());
    auto center = openReady();
    center->setCategories(categories());
    int n = 0;
    for (const Case& c : cases) {
        // A new identifier for each row, N0, N1 and so on, so the wait below cannot be met by an
        // earlier row.
        const QString id = QStringLiteral("N%1").arg(n++);
        ASSERT_TRUE(runTask(center->add(request(id, clock.now().adding(1), c.category))));
        clock.advance(1);
        center->checkNow();
        ASSERT_TRUE(waitUntil([&] { return identifiers(runTask(center->listDelivered())).contains(id); }))
            << c.name;
        // Created after the showing and before the answer, so it counts this row's responses
        // alone.
        QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);
        c.answer(*server, server->shown().last().id);
        if (c.response) {
            ASSERT_TRUE(waitUntil([&] { return responses.count() == 1; })) << c.name;
            const auto response = responses.first().first().value<NotificationResponse>();
            EXPECT_EQ(response.actionIdentifier, *c.response) << c.name;
            // The clock was advanced by exactly the second that separated it from the fire date,
            // so clock.now() rebuilds the same request.
            EXPECT_EQ(response.request, request(id, clock.now(), c.category)) << c.name;
        } else {
            // An absence cannot be awaited, so the condition stays false and the event loop runs
            // for the full 150 ms.
            waitUntil([] { return false; }, 150ms);
            EXPECT_EQ(responses.count(), 0) << c.name;
        }
        EXPECT_EQ(identifiers(runTask(center->listDelivered())).contains(id), c.stillListed) << c.name;
        // Some rows leave their notification listed; clearing it starts the next row from an empty
        // list.
        center->removeAllDelivered();
    }
}

// Uses the right path, interface, names and id, so that the sender is the one thing wrong with the
// impostor's signals.
TEST_F(DBusNotificationCenterTest, signalsFromAnyoneButTheServerAreIgnored) {
    ASSERT_TRUE(server->start());
    auto center = openReady();
    const uint id = showOne(*center, QStringLiteral("A"));
    QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);

    // Broadcast signals, and signals sent to the center's connection alone, which no match rule of the
    // bus filters out.
    const auto signal = [this](const QString& name, const QVariantList& arguments, bool unicast) {
        const QString path = QStringLiteral("/org/freedesktop/Notifications");
        const QString interface = QStringLiteral("org.freedesktop.Notifications");
        // A targeted signal goes to the connection named by its unique name, here that of the
        // center opened last. The center therefore has to check the sender itself and cannot leave
        // it to the match rules.
        QDBusMessage message =
            unicast ? QDBusMessage::createTargetedSignal(centerBus.baseService(), path, interface, name)
                    : QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        return message;
    };
    // A connection of its own has a unique name different from the server's.
    QDBusConnection impostor = bus.connect();
    for (const bool unicast : {false, true}) {
        ASSERT_TRUE(
            impostor.send(signal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("snooze")}, unicast)));
        // Reason 2 is a dismissal, which from the real server would give a response and take A off
        // the list. Both effects are checked below.
        ASSERT_TRUE(impostor.send(signal(QStringLiteral("NotificationClosed"), {id, 2u}, unicast)));
    }
    waitUntil([] { return false; }, 200ms);
    EXPECT_EQ(responses.count(), 0);
    EXPECT_EQ(identifiers(runTask(center->listDelivered())), QStringList{"A"});

    // The same unicast signal from the server is answered.
    ASSERT_TRUE(server->connection().send(
        signal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("snooze")}, true)));
    ASSERT_TRUE(waitUntil([&] { return responses.count() == 1; }));
    EXPECT_EQ(responses.first().first().value<NotificationResponse>().actionIdentifier, "snooze");
    // A was used up by its answer, so a second notification is needed to have one outstanding when
    // the server changes.
    const uint second = showOne(*center, QStringLiteral("B"));

    // A new server takes the name: the old one's notifications are gone, and its ids mean nothing.
    server.reset();
    auto successor = std::make_unique<FakeNotificationServer>(bus.connect());
    ASSERT_TRUE(successor->start());
    // The list is dropped when the center learns of the new owner, so that has to be awaited
    // before looking.
    ASSERT_TRUE(waitUntil([&] { return center->serverName() == successor->connection().baseService(); }));
    EXPECT_TRUE(runTask(center->listDelivered()).isEmpty());
    // Servers number their notifications independently, so an id from the old one must not lead to
    // B. The count stays at the one response given before.
    successor->invokeAction(second, QStringLiteral("snooze"));
    waitUntil([] { return false; }, 150ms);
    EXPECT_EQ(responses.count(), 1);
}

TEST_F(DBusNotificationCenterTest, removingDeliveredNotificationsClosesThemOnTheDesktop) {
    ASSERT_TRUE(server->start());
    auto center = openReady();
    const uint a = showOne(*center, QStringLiteral("A"));
    const uint b = showOne(*center, QStringLiteral("B"));
    const uint c = showOne(*center, QStringLiteral("C"));

    // An identifier that is not listed is passed over, so a single close request goes out, for B.
    center->removeDelivered({QStringLiteral("B"), QStringLiteral("missing")});
    // The list changes at once, while the close request still has to cross the bus and is awaited
    // afterwards.
    EXPECT_EQ(identifiers(runTask(center->listDelivered())), (QStringList{"A", "C"}));
    ASSERT_TRUE(waitUntil([&] { return server->closeRequests().size() == 1; }));
    EXPECT_EQ(server->closeRequests(), QList<uint>{b});

    center->removeAllDelivered();
    EXPECT_TRUE(runTask(center->listDelivered()).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return server->closeRequests().size() == 3; }));
    // The requests pile up over the test: B from the first removal, then A and C in the order of
    // the list.
    EXPECT_EQ(server->closeRequests(), (QList<uint>{b, a, c}));
}

TEST_F(DBusNotificationCenterTest, soundsGoToAServerThatPlaysThemOtherwiseTheCenterPlaysThemOnce) {
    QTemporaryDir soundFolder;
    // Empty files are enough: the library has to find them by name, and the fake player records
    // calls without reading a file.
    for (const char* name : {"campana.wav", "marimba.wav"}) {
        QFile file(soundFolder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const SoundLibrary library({soundFolder.path()}, {});
    const QString marimba = soundFolder.filePath(QStringLiteral("marimba.wav"));
    const QString campana = soundFolder.filePath(QStringLiteral("campana.wav"));
    // An empty QVariant in a hint column means that the hint must be absent, because
    // QVariantMap::value() returns an invalid variant for a missing key.
    struct Case {
        const char* name;
        bool serverPlays;
        std::optional<NotificationSound> sound;
        QVariant soundFileHint;
        QVariant suppressHint;
        QStringList played;
    };
    // Three kinds of sound for each kind of server. A named sound goes out as a file hint or is
    // played by the center. A default one sends no hint and falls to campana.wav when the center
    // plays. A silent request asks for suppression in both cases, so that the server does not add
    // a sound of its own.
    const Case cases[] = {
        {"server plays, named", true, NotificationSound{QStringLiteral("marimba.wav")}, marimba, {}, {}},
        {"server plays, default", true, NotificationSound{}, {}, {}, {}},
        {"server plays, silent", true, std::nullopt, {}, true, {}},
        {"server mute, named",
         false,
         NotificationSound{QStringLiteral("marimba.wav")},
         {},
         {},
         {QStringLiteral("play ") + marimba + QStringLiteral(" once")}},
        {"server mute, default",
         false,
         NotificationSound{},
         {},
         {},
         {QStringLiteral("play ") + campana + QStringLiteral(" once")}},
        {"server mute, silent", false, std::nullopt, {}, true, {}},
    };
    for (const Case& c : cases) {
        server->setCapabilities(c.serverPlays
                                    ? QStringList{QStringLiteral("actions"), QStringLiteral("sound")}
                                    : QStringList{QStringLiteral("actions")});
        ASSERT_TRUE(server->start());
        // A new player for each row, so that its calls start empty, declared before the center
        // that holds a pointer to it.
        FakeSoundPlayer player;
        auto center = openReady(&library, &player);
        auto r = request(QStringLiteral("A"), clock.now().adding(1));
        r.content.sound = c.sound;
        ASSERT_TRUE(runTask(center->add(r)));
        clock.advance(1);
        center->checkNow();
        ASSERT_TRUE(waitUntil([&] { return !runTask(center->listDelivered()).isEmpty(); })) << c.name;
        const QVariantMap& hints = server->shown().last().hints;
        EXPECT_EQ(hints.value(QStringLiteral("sound-file")), c.soundFileHint) << c.name;
        EXPECT_EQ(hints.value(QStringLiteral("suppress-sound")), c.suppressHint) << c.name;
        EXPECT_EQ(player.calls(), c.played) << c.name;
        center.reset();
        server = std::make_unique<FakeNotificationServer>(bus.connect());
        // Without this the next center would read back the notification of this row, and the wait
        // for a filled delivered list could end before its own was shown.
        QFile::remove(dir.filePath(DBusNotificationCenter::kFileName));
    }
}

// A reminder's follow-up takes the place of its notification still shown (same key), on the desktop and
// in the delivered list, and survives a restart with its key; other keys and keyless ones stack.
TEST_F(DBusNotificationCenterTest, aRequestWithTheKeyOfOneStillShownReplacesIt) {
    ASSERT_TRUE(server->start());
    auto center = openReady();
    center->setCategories(categories());
    // The key is the one difference from request(); PLAIN and PLAIN2 go without it.
    const auto keyed = [&](const QString& id, const QString& key, Date date) {
        NotificationRequest r = request(id, date);
        r.content.replacementKey = key;
        return r;
    };
    ASSERT_TRUE(runTask(center->add(keyed(QStringLiteral("MAIN"), QStringLiteral("R1"), kStart.adding(60)))));
    ASSERT_TRUE(
        runTask(center->add(keyed(QStringLiteral("OTHER"), QStringLiteral("R2"), kStart.adding(60)))));
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("PLAIN"), kStart.adding(60)))));
    // Makes the three requests due together. They go out in the order of adding, which is why MAIN
    // is found at index 0.
    clock.advance(60);
    center->checkNow();
    ASSERT_TRUE(waitUntil([&] { return runTask(center->listDelivered()).size() == 3; }));
    const uint mainID = server->shown().at(0).id;
    EXPECT_EQ(server->shown().at(0).replacesID, 0u);

    // The clock stands at 60, so both requests for 120 fall due with the next advance: one with
    // MAIN's key and one with none.
    ASSERT_TRUE(
        runTask(center->add(keyed(QStringLiteral("FOLLOW"), QStringLiteral("R1"), kStart.adding(120)))));
    ASSERT_TRUE(runTask(center->add(request(QStringLiteral("PLAIN2"), kStart.adding(120)))));
    clock.advance(60);
    center->checkNow();
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == 5; }));
    // Five notifications were sent but four are listed, because FOLLOW took MAIN's place.
    ASSERT_TRUE(waitUntil([&] { return runTask(center->listDelivered()).size() == 4; }));
    EXPECT_EQ(server->shown().at(3).summary, QStringLiteral("Regar las plantas"));
    EXPECT_EQ(server->shown().at(3).replacesID, mainID);
    EXPECT_EQ(server->shown().at(4).replacesID, 0u);
    // FOLLOW is appended at its own showing and does not inherit MAIN's position at the front.
    EXPECT_EQ(identifiers(runTask(center->listDelivered())),
              (QStringList{"OTHER", "PLAIN", "FOLLOW", "PLAIN2"}));

    // The replacement answers for the reminder; its key is kept across a restart.
    center.reset();
    // The earlier center was reset first; assigning straight away would have had two centers open
    // on the same folder until the assignment.
    center = openReady();
    const auto delivered = runTask(center->listDelivered());
    ASSERT_EQ(delivered.size(), 4);
    EXPECT_EQ(delivered.at(2).request.content.replacementKey, QStringLiteral("R1"));
    QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);
    // The replacement lives on under the id of the notification it replaced, so an action on
    // MAIN's id has to be answered with FOLLOW's request.
    server->invokeAction(mainID, QStringLiteral("snooze"));
    ASSERT_TRUE(waitUntil([&] { return responses.count() == 1; }));
    EXPECT_EQ(responses.first().first().value<NotificationResponse>().request.identifier,
              QStringLiteral("FOLLOW"));
}

// Notices and reminders are kept apart in both directions: neither takes the other's place on the
// desktop, and a notice leaves no trace in the queue or the delivered list. Among themselves
// notices do replace one another.
TEST_F(DBusNotificationCenterTest, aNoticeOfTheAppIsShownAtOnceApartFromTheReminders) {
    ASSERT_TRUE(server->start());
    auto center = openReady();
    const uint reminderID = showOne(*center, QStringLiteral("MAIN"));
    const auto shownBefore = server->shown().size();

    center->showNotice(QStringLiteral("No se pueden guardar las alarmas"),
                       QStringLiteral("Se volverá a intentar."));
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == shownBefore + 1; }));
    // A copy, as its id is needed after two more notifications have been added to the server's
    // list.
    const FakeNotificationServer::Shown notice = server->shown().last();
    EXPECT_EQ(notice.summary, QStringLiteral("No se pueden guardar las alarmas"));
    EXPECT_EQ(notice.body, QStringLiteral("Se volverá a intentar."));
    // Not even the "default" pair that reminders carry, as a notice has no request to answer for.
    EXPECT_TRUE(notice.actions.isEmpty());
    EXPECT_EQ(notice.replacesID, 0u); // never in a reminder's place
    EXPECT_NE(notice.id, reminderID);
    // Not a reminder's notification: neither delivered nor queued, so nothing to save.
    EXPECT_EQ(identifiers(runTask(center->listDelivered())), QStringList{QStringLiteral("MAIN")});
    EXPECT_TRUE(runTask(center->pendingRequests()).isEmpty());

    // A reminder shown after it does not take its place (its answer comes after the notice's: the center
    // knows the notice's id by then); a later notice does.
    showOne(*center, QStringLiteral("NEXT"));
    EXPECT_EQ(server->shown().last().replacesID, 0u);
    center->showNotice(QStringLiteral("Otra vez"), QStringLiteral("Se volverá a intentar."));
    // Three more than before: the first notice, NEXT and the second notice. The replacement counts
    // as a showing too, so the server's list grows although the desktop holds no more
    // notifications.
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == shownBefore + 3; }));
    EXPECT_EQ(server->shown().last().replacesID, notice.id);
}
