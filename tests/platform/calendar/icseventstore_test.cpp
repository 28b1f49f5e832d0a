#include "platform/calendar/icseventstore.h"
#include "platform/ical/icsbuiltinzones.h"
#include "platform/ical/icsdocument.h"
#include "support/civildate.h"
#include "support/eventloop.h"
#include "support/fakeuserdefaults.h"
#include "support/hostilecalendars.h"
#include "support/icsfiles.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "support/testcalendarcontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace brisvel;
using namespace brisvel::platform;
using brisvel::test::utcDate;
using brisvel::testing::FakeUserDefaults;
using brisvel::testing::RecordingLogger;
using brisvel::testing::runTask;
using brisvel::testing::ScriptedPrompt;
using brisvel::testing::TestCalendarContext;
using brisvel::testing::vcalendar;
using brisvel::testing::waitUntil;
using brisvel::testing::writeFile;

namespace {

// The fixture calendars: events of a week in March 2025, around the change to summer time in Madrid.
const QString kWeeklyMadrid = vcalendar(
    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:weekly"), QStringLiteral("SUMMARY:Equipo"),
     QStringLiteral("DTSTART;TZID=Europe/Madrid:20250303T100000"),
     QStringLiteral("DTEND;TZID=Europe/Madrid:20250303T110000"), QStringLiteral("RRULE:FREQ=WEEKLY"),
     QStringLiteral("EXDATE;TZID=Europe/Madrid:20250324T100000"), QStringLiteral("END:VEVENT"),
     QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:weekly"), QStringLiteral("SUMMARY:Equipo (jueves)"),
     QStringLiteral("RECURRENCE-ID;TZID=Europe/Madrid:20250407T100000"),
     QStringLiteral("DTSTART;TZID=Europe/Madrid:20250410T160000"),
     QStringLiteral("DTEND;TZID=Europe/Madrid:20250410T170000"), QStringLiteral("END:VEVENT")});
const QString kCancelled =
    vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:cancelled"),
               QStringLiteral("SUMMARY:Dentista"), QStringLiteral("STATUS:CANCELLED"),
               QStringLiteral("DTSTART:20250401T080000Z"), QStringLiteral("END:VEVENT")});
const QString kAllDay =
    vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:holiday"),
               QStringLiteral("SUMMARY:Fiesta"), QStringLiteral("DTSTART;VALUE=DATE:20250402"),
               QStringLiteral("DTEND;VALUE=DATE:20250403"), QStringLiteral("END:VEVENT")});
const QString kDeclined = vcalendar(
    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:invitation"), QStringLiteral("SUMMARY:Comité"),
     QStringLiteral("DTSTART:20250403T090000Z"), QStringLiteral("DTEND:20250403T100000Z"),
     QStringLiteral("LOCATION:Sala 1"), QStringLiteral("DESCRIPTION:Orden del día"),
     QStringLiteral("ORGANIZER:mailto:jefa@example.com"),
     QStringLiteral("ATTENDEE;PARTSTAT=ACCEPTED:mailto:jefa@example.com"),
     QStringLiteral("ATTENDEE;PARTSTAT=DECLINED:mailto:Ana@Example.com"), QStringLiteral("END:VEVENT")});

// Counts the change signals of a store.
struct ChangeCounter {
    int count = 0;
    explicit ChangeCounter(EventStore* store) {
        QObject::connect(store, &EventStore::changed, [this] { ++count; });
    }
};

class IcsEventStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    FakeUserDefaults m_defaults;
    RecordingLogger m_logger{QStringLiteral("BrisvelReminders"), QStringLiteral("calendar")};
    ScriptedPrompt m_prompt;
    // The stores' time: the user in Madrid, in the weeks the files' events fall in.
    core::FixedClock m_clock{utcDate(2025, 3, 17, 9)};
    core::FixedCalendarContext m_time{m_clock, core::Calendar("Europe/Madrid", "es_ES")};

    IcsCalendarRoots roots() const {
        return {m_dir.filePath(QStringLiteral("calendars")),
                m_dir.filePath(QStringLiteral("evolution/calendar")),
                m_dir.filePath(QStringLiteral("evolution/sources"))};
    }
    QString vdir(const QString& path) const { return roots().vdir + QLatin1Char('/') + path; }
    QString evolution(const QString& path) const {
        return roots().evolutionCalendars + QLatin1Char('/') + path;
    }
    QString source(const QString& path) const { return roots().evolutionSources + QLatin1Char('/') + path; }

    std::unique_ptr<IcsEventStore> makeStore(bool granted = true) {
        if (granted) {
            m_defaults.setData(IcsEventStore::accessKey, "fullAccess");
        }
        auto store = std::make_unique<IcsEventStore>(m_defaults, m_logger, m_prompt, m_time, roots());
        store->setReader(QStringLiteral(BRISVEL_CALENDAR_READER));
        return store;
    }

    static QStringList identifiersOf(const QList<StoredEvent>& events) {
        QStringList ids;
        for (const auto& event : events) {
            ids.append(event.calendarItemIdentifier);
        }
        return ids;
    }
};

} // namespace

TEST_F(IcsEventStoreTest, accessIsAskedOnceAndRemembered) {
    writeFile(vdir(QStringLiteral("personal/a.ics")), kCancelled);
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "granted" : "denied");
        m_defaults.removeValue(IcsEventStore::accessKey);
        m_prompt.asked = 0;
        m_prompt.answer = answer;
        auto store = makeStore(false);
        EXPECT_EQ(store->authorizationStatus(), EventAuthorizationStatus::notDetermined);
        EXPECT_TRUE(store->calendars().isEmpty());
        EXPECT_TRUE(store->watchedPaths().isEmpty()) << "nothing is looked at before the user agrees";

        ChangeCounter changed(store.get());
        const Result<bool> first = runTask(store->requestAccess());
        ASSERT_TRUE(first.ok());
        EXPECT_EQ(first.value(), answer);
        EXPECT_EQ(changed.count, 1);
        const auto expected =
            answer ? EventAuthorizationStatus::fullAccess : EventAuthorizationStatus::denied;
        EXPECT_EQ(store->authorizationStatus(), expected);
        EXPECT_EQ(store->calendars().size(), answer ? 1 : 0);
        EXPECT_EQ(store->watchedPaths().isEmpty(), !answer);

        // Asked again: the answer stands and the user is not asked a second time, in this run or the next.
        m_prompt.answer = !answer;
        EXPECT_EQ(runTask(store->requestAccess()).value(), answer);
        auto next = makeStore(false);
        EXPECT_EQ(next->authorizationStatus(), expected);
        EXPECT_EQ(runTask(next->requestAccess()).value(), answer);
        EXPECT_EQ(m_prompt.asked, 1);
    }
}

TEST_F(IcsEventStoreTest, askingAgainReplacesARefusalAndIsRemembered) {
    writeFile(vdir(QStringLiteral("personal/a.ics")), kCancelled);
    m_defaults.setData(IcsEventStore::accessKey, "denied");
    auto store = makeStore(false);
    ASSERT_EQ(store->authorizationStatus(), EventAuthorizationStatus::denied);

    // Refused again: the status stays and nothing is reported as changed.
    ChangeCounter changed(store.get());
    m_prompt.answer = false;
    EXPECT_FALSE(runTask(store->requestAccessAgain()).value());
    EXPECT_EQ(m_prompt.asked, 1);
    EXPECT_EQ(changed.count, 0);
    EXPECT_TRUE(store->watchedPaths().isEmpty());

    m_prompt.answer = true;
    EXPECT_TRUE(runTask(store->requestAccessAgain()).value());
    EXPECT_EQ(m_prompt.asked, 2);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(store->calendars().size(), 1);
    EXPECT_FALSE(store->watchedPaths().isEmpty());
    EXPECT_EQ(makeStore(false)->authorizationStatus(), EventAuthorizationStatus::fullAccess);
}

TEST_F(IcsEventStoreTest, calendarsComeFromVdirFoldersAndEvolutionSources) {
    writeFile(vdir(QStringLiteral("personal/displayname")), QStringLiteral("Personal\n"));
    writeFile(vdir(QStringLiteral("personal/color")), QStringLiteral("#FF8800\n"));
    writeFile(vdir(QStringLiteral("personal/a.ics")), kCancelled);
    writeFile(vdir(QStringLiteral("trabajo/b.ics")), kAllDay);
    QDir().mkpath(vdir(QStringLiteral("nueva")));                    // a calendar without events yet
    QDir().mkpath(vdir(QStringLiteral(".vdirsyncer-status/x")));     // tool state, not a calendar
    writeFile(vdir(QStringLiteral("fastmail/casa/c.ics")), kAllDay); // an account folder
    writeFile(vdir(QStringLiteral("fastmail/club/color")), QStringLiteral("#0af"));

    writeFile(evolution(QStringLiteral("1a2b/calendar.ics")), kDeclined);
    writeFile(
        source(QStringLiteral("1a2b.source")),
        QStringLiteral("[Data Source]\nDisplayName=Cumpleaños\\sy\\sfiestas\nDisplayName[en]=Birthdays\n"
                       "Enabled=true\nParent=local-stub\n\n[Calendar]\nBackendName=local\nColor=#becedd\n"));
    writeFile(evolution(QStringLiteral("system/calendar.ics")), kCancelled);
    writeFile(source(QStringLiteral("system-calendar.source")),
              QStringLiteral("[Data Source]\nDisplayName=Personal\n[Calendar]\nColor=not a colour\n"));
    writeFile(evolution(QStringLiteral("off/calendar.ics")), kCancelled);
    writeFile(source(QStringLiteral("off.source")),
              QStringLiteral("[Data Source]\nDisplayName=Off\nEnabled=false\n"));
    writeFile(evolution(QStringLiteral("unnamed/calendar.ics")), kCancelled);
    QDir().mkpath(evolution(QStringLiteral("trash")));

    auto store = makeStore();
    const QList<EventCalendar> expected = {
        {QStringLiteral("vdir:fastmail/casa"), QStringLiteral("casa"), QString(), QStringLiteral("fastmail")},
        {QStringLiteral("vdir:fastmail/club"), QStringLiteral("club"), QStringLiteral("#00aaff"),
         QStringLiteral("fastmail")},
        {QStringLiteral("vdir:nueva"), QStringLiteral("nueva"), QString(),
         QStringLiteral("Calendarios de este equipo")},
        {QStringLiteral("vdir:personal"), QStringLiteral("Personal"), QStringLiteral("#ff8800"),
         QStringLiteral("Calendarios de este equipo")},
        {QStringLiteral("vdir:trabajo"), QStringLiteral("trabajo"), QString(),
         QStringLiteral("Calendarios de este equipo")},
        {QStringLiteral("evolution:1a2b"), QStringLiteral("Cumpleaños y fiestas"), QStringLiteral("#becedd"),
         QStringLiteral("Evolution")},
        {QStringLiteral("evolution:system"), QStringLiteral("Personal"), QString(),
         QStringLiteral("Evolution")},
        {QStringLiteral("evolution:unnamed"), QStringLiteral("unnamed"), QString(),
         QStringLiteral("Evolution")},
    };
    EXPECT_EQ(store->calendars(), expected);
}

TEST_F(IcsEventStoreTest, fixtureCalendarsGiveTheirOccurrencesInOrderOfStart) {
    writeFile(vdir(QStringLiteral("personal/weekly.ics")), kWeeklyMadrid);
    writeFile(vdir(QStringLiteral("personal/cancelled.ics")), kCancelled);
    writeFile(vdir(QStringLiteral("personal/holiday.ics")), kAllDay);
    writeFile(vdir(QStringLiteral("personal/invitation.ics")), kDeclined);
    writeFile(vdir(QStringLiteral("personal/broken.ics")),
              QStringLiteral("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n"));
    writeFile(vdir(QStringLiteral("personal/notes.txt")), QStringLiteral("not a calendar file"));
    writeFile(vdir(QStringLiteral("otro/other.ics")), kCancelled);
    auto store = makeStore();

    // From Monday 17 March, 10:00 in Madrid, to Thursday 10 April 2025, 16:00 in Madrid, both ends included.
    const core::Date from = utcDate(2025, 3, 17, 9);
    const core::Date to = utcDate(2025, 4, 10, 14);
    const QList<StoredEvent> events = store->events(from, to, {QStringLiteral("vdir:personal")});
    const QStringList expectedIds = {QStringLiteral("weekly"),     QStringLiteral("weekly"),
                                     QStringLiteral("cancelled"),  QStringLiteral("holiday"),
                                     QStringLiteral("invitation"), QStringLiteral("weekly")};
    ASSERT_EQ(identifiersOf(events), expectedIds);
    // 24 March is excluded; 31 March is in summer time; 7 April was moved to Thursday 10 at 16:00.
    EXPECT_EQ(events[0].startDate, utcDate(2025, 3, 17, 9))
        << "the range start touches the 17 March occurrence";
    EXPECT_EQ(events[0].title, QStringLiteral("Equipo"));
    EXPECT_EQ(events[1].startDate, utcDate(2025, 3, 31, 8));
    EXPECT_EQ(events[1].endDate, utcDate(2025, 3, 31, 9));
    EXPECT_EQ(events[5].startDate, utcDate(2025, 4, 10, 14)) << "the range end touches the moved occurrence";
    EXPECT_EQ(events[5].title, QStringLiteral("Equipo (jueves)"));
    EXPECT_EQ(events[2].status, EventStatus::canceled);
    EXPECT_TRUE(events[3].isAllDay);
    EXPECT_EQ(events[3].startDate, utcDate(2025, 4, 1, 22)); // midnight in Madrid
    EXPECT_EQ(events[3].endDate, utcDate(2025, 4, 2, 22));
    const StoredEvent& invitation = events[4];
    EXPECT_EQ(invitation.calendarIdentifier, QStringLiteral("vdir:personal"));
    EXPECT_EQ(invitation.location, QStringLiteral("Sala 1"));
    EXPECT_EQ(invitation.notes, QStringLiteral("Orden del día"));
    // A vdir folder names no owner, so no attendee is the user.
    const QList<EventParticipant> attendees = {
        {QStringLiteral("jefa@example.com"), ParticipantStatus::accepted, false},
        {QStringLiteral("ana@example.com"), ParticipantStatus::declined, false},
    };
    EXPECT_EQ(invitation.attendees, attendees);

    // The broken file was skipped with one line, which is not repeated while the file stays the same.
    ASSERT_EQ(m_logger.messages().size(), 1);
    EXPECT_TRUE(m_logger.messages()[0].startsWith(
        QStringLiteral("Archivo de calendario omitido: vdir:personal/broken.ics: ")));
    store->events(from, to, {QStringLiteral("vdir:personal")});
    EXPECT_EQ(m_logger.messages().size(), 1);

    // Only the calendars asked for; none for unknown ids or without access.
    EXPECT_EQ(
        identifiersOf(store->events(from, to, {QStringLiteral("vdir:otro"), QStringLiteral("vdir:gone")})),
        QStringList{QStringLiteral("cancelled")});
    EXPECT_TRUE(store->events(from, to, {}).isEmpty());
    m_defaults.setData(IcsEventStore::accessKey, "denied");
    EXPECT_TRUE(store->events(from, to, {QStringLiteral("vdir:personal")}).isEmpty());
    EXPECT_TRUE(store->calendars().isEmpty());
}

// A read takes the files in the order of their names, byte by byte, and so writes its log lines: names
// sharing their first sixteen bytes or more, names that end where others go on, upper case and bytes past
// ASCII.
TEST_F(IcsEventStoreTest, filesAreTakenInTheOrderOfTheirNames) {
    const std::vector<std::string> names = {"b",
                                            "a",
                                            "ab",
                                            "Z",
                                            "0",
                                            "a-b",
                                            "\xc3\xb1",
                                            "abcdefghijklmnop",
                                            "abcdefghijklmnopq",
                                            "abcdefghijklmnopA",
                                            "abcdefghijklmno",
                                            "abcdefghijklmnopqrstuvwxyz-2",
                                            "abcdefghijklmnopqrstuvwxyz-10",
                                            "abcdefghijklmnopqrstuvwxyz-1",
                                            "abcdefgh",
                                            "abcdefghi"};
    std::vector<std::string> files;
    for (const std::string& name : names) {
        files.push_back(name + ".ics");
        writeFile(vdir(QStringLiteral("personal/") + QString::fromStdString(files.back())),
                  QStringLiteral("no es un calendario"));
    }
    auto store = makeStore();
    store->events(utcDate(2025, 3, 24), utcDate(2025, 3, 25), {QStringLiteral("vdir:personal")});
    std::sort(files.begin(), files.end());
    QStringList expected;
    for (const std::string& file : files) {
        expected.append(QStringLiteral("Archivo de calendario omitido: vdir:personal/") +
                        QString::fromStdString(file) + QStringLiteral(": no es texto iCalendar"));
    }
    EXPECT_EQ(m_logger.messages(), expected);
}

TEST_F(IcsEventStoreTest, anAttendeeIsTheUserWhenTheEvolutionCalendarNamesTheirAddress) {
    writeFile(evolution(QStringLiteral("local/calendar.ics")), kDeclined);
    writeFile(source(QStringLiteral("local.source")),
              QStringLiteral("[Data Source]\nDisplayName=Casa\n[Calendar]\n"));
    writeFile(source(QStringLiteral("identity.source")),
              QStringLiteral("[Data Source]\nDisplayName=Ana\n[Mail Identity]\nAddress=ana@example.com\n"));
    writeFile(evolution(QStringLiteral("dav/calendar.ics")), kDeclined);
    writeFile(
        source(QStringLiteral("dav.source")),
        QStringLiteral("[Data Source]\nDisplayName=Oficina\n[Webdav]\nEmailAddress=JEFA@example.com\n"));
    auto store = makeStore();

    const auto events = store->events(utcDate(2025, 4, 3), utcDate(2025, 4, 4),
                                      {QStringLiteral("evolution:local"), QStringLiteral("evolution:dav")});
    ASSERT_EQ(events.size(), 2);
    for (const StoredEvent& event : events) {
        const bool dav = event.calendarIdentifier == QStringLiteral("evolution:dav");
        SCOPED_TRACE(dav ? "webdav address" : "mail identity");
        ASSERT_EQ(event.attendees.size(), 2);
        EXPECT_EQ(event.attendees[0].isCurrentUser, dav);  // jefa@example.com
        EXPECT_EQ(event.attendees[1].isCurrentUser, !dav); // ana@example.com, declined
        EXPECT_EQ(event.attendees[1].participantStatus, ParticipantStatus::declined);
    }
}

TEST_F(IcsEventStoreTest, changedFilesAreReadAgainAndRemovedOnesForgotten) {
    const QString path = vdir(QStringLiteral("personal/event.ics"));
    writeFile(path, kCancelled);
    writeFile(vdir(QStringLiteral("personal/broken.ics")), QStringLiteral("nothing"));
    auto store = makeStore();
    const core::Date from = utcDate(2025, 4, 1);
    const core::Date to = utcDate(2025, 4, 2);
    const QStringList personal = {QStringLiteral("vdir:personal")};
    ASSERT_EQ(store->events(from, to, personal).size(), 1);

    QString edited = kCancelled;
    edited.replace(QStringLiteral("SUMMARY:Dentista"), QStringLiteral("SUMMARY:Dentista (nueva hora)"));
    writeFile(path, edited);
    const auto events = store->events(from, to, personal);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].title, QStringLiteral("Dentista (nueva hora)"));

    writeFile(vdir(QStringLiteral("personal/broken.ics")), kAllDay); // mended
    EXPECT_EQ(store->events(from, to, personal).size(), 2);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(identifiersOf(store->events(from, to, personal)), QStringList{QStringLiteral("holiday")});
}

// Files that would cost far more than their size (one nested 300,000 levels deep, which crashed
// the app at every start; one whose long parameters libical copies for every value of a list) are skipped,
// each with a line that names it and says why, and the good file beside them still gives its events.
TEST_F(IcsEventStoreTest, aHostileFileIsSkippedWithItsReasonAndTheOthersStillGiveTheirEvents) {
    writeFile(vdir(QStringLiteral("personal/good.ics")), kCancelled);
    for (const auto& [name, text] :
         {std::pair{"personal/nested.ics", brisvel::test::nestedEventsCalendar(300000)},
          std::pair{"personal/parameters.ics",
                    brisvel::test::calendarWithLine(brisvel::test::longParameterLine())}}) {
        QFile file(vdir(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray::fromStdString(text)), static_cast<qint64>(text.size()));
    }
    auto store = makeStore();
    for (const bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "in the background" : "on the calling thread");
        m_logger.clear();
        auto reader = inBackground ? makeStore() : std::move(store);
        reader->setReadsInBackground(inBackground);
        const core::Date from = utcDate(2025, 4, 1);
        const core::Date to = utcDate(2025, 4, 2);
        const QStringList personal = {QStringLiteral("vdir:personal")};
        QList<StoredEvent> events = reader->events(from, to, personal);
        if (inBackground) {
            ASSERT_TRUE(waitUntil([&] { return reader->hasRead(from, to, personal); }));
            events = reader->events(from, to, personal);
        }
        EXPECT_EQ(identifiersOf(events), QStringList{QStringLiteral("cancelled")});
        EXPECT_EQ(m_logger.messages(),
                  (QStringList{QStringLiteral("Archivo de calendario omitido: vdir:personal/nested.ics: "
                                              "componentes anidados a más de 16 niveles"),
                               QStringLiteral("Archivo de calendario omitido: vdir:personal/parameters.ics: "
                                              "una propiedad con parámetros de más de 16 KiB")}));
    }
}

// An event whose start is missing or cannot be read never rings: the log says so, by file, keeping its title
// private; the other events of the file are read.
TEST_F(IcsEventStoreTest, anEventWithoutAReadableStartIsLoggedWithItsTitleKeptPrivate) {
    writeFile(
        vdir(QStringLiteral("personal/a.ics")),
        vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:bad"),
                   QStringLiteral("SUMMARY:Cita secreta"), QStringLiteral("DTSTART:mañana"),
                   QStringLiteral("END:VEVENT"), QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:good"),
                   QStringLiteral("DTSTART:20250401T080000Z"), QStringLiteral("END:VEVENT")}));
    auto store = makeStore();
    const QStringList personal = {QStringLiteral("vdir:personal")};
    EXPECT_EQ(identifiersOf(store->events(utcDate(2025, 4, 1), utcDate(2025, 4, 2), personal)),
              QStringList{QStringLiteral("good")});
    EXPECT_EQ(m_logger.messages(),
              QStringList{QStringLiteral("Evento de calendario omitido: vdir:personal/a.ics: "
                                         "<private>: sin fecha de inicio legible")});
    store->events(utcDate(2025, 4, 1), utcDate(2025, 4, 2), personal);
    EXPECT_EQ(m_logger.messages().size(), 1) << "once per version of the file";
}

TEST_F(IcsEventStoreTest, fileAndFolderChangesAreReportedAsOneChangeEach) {
    writeFile(vdir(QStringLiteral("personal/event.ics")), kCancelled);
    writeFile(evolution(QStringLiteral("local/calendar.ics")), kAllDay);
    auto store = makeStore();
    EXPECT_TRUE(store->watchedPaths().contains(vdir(QStringLiteral("personal/event.ics"))));
    EXPECT_TRUE(store->watchedPaths().contains(evolution(QStringLiteral("local/calendar.ics"))));
    ChangeCounter changed(store.get());

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"new event file", [&] { writeFile(vdir(QStringLiteral("personal/new.ics")), kAllDay); }},
        {"edit in place",
         [&] {
             QFile file(vdir(QStringLiteral("personal/event.ics")));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("\r\n");
         }},
        {"edit of the Evolution file",
         [&] { writeFile(evolution(QStringLiteral("local/calendar.ics")), kDeclined); }},
        {"removed file", [&] { QFile::remove(vdir(QStringLiteral("personal/new.ics"))); }},
        {"new calendar folder", [&] { QDir().mkpath(vdir(QStringLiteral("nueva"))); }},
        {"file in the new folder", [&] { writeFile(vdir(QStringLiteral("nueva/x.ics")), kAllDay); }},
        {"removed calendar folder", [&] { QDir(vdir(QStringLiteral("nueva"))).removeRecursively(); }},
    };
    int expected = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ++expected;
        EXPECT_TRUE(waitUntil([&] { return changed.count >= expected; }));
        // A burst of file events makes one signal.
        brisvel::testing::drainEvents();
        QThread::msleep(150);
        brisvel::testing::drainEvents();
        EXPECT_EQ(changed.count, expected);
    }
}

TEST_F(IcsEventStoreTest, missingRootsAreWatchedThroughTheirParents) {
    auto store = makeStore();
    EXPECT_TRUE(store->calendars().isEmpty());
    ChangeCounter changed(store.get());
    writeFile(vdir(QStringLiteral("personal/event.ics")), kCancelled);
    EXPECT_TRUE(waitUntil([&] { return changed.count >= 1; }));
    EXPECT_EQ(store->calendars().size(), 1);
}

TEST_F(IcsEventStoreTest, filesOutsideTheFirstRangeGiveTheirEventsToLaterRangesThatReachThem) {
    const QString far = vdir(QStringLiteral("personal/far.ics"));
    writeFile(far, vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:far"),
                              QStringLiteral("SUMMARY:Verano"),
                              QStringLiteral("DTSTART;TZID=Europe/Madrid:20250702T100000"),
                              QStringLiteral("DTEND;TZID=Europe/Madrid:20250702T113000"),
                              QStringLiteral("END:VEVENT")}));
    writeFile(vdir(QStringLiteral("personal/holiday.ics")), kAllDay);
    writeFile(vdir(QStringLiteral("personal/weekly.ics")), kWeeklyMadrid);
    writeFile(vdir(QStringLiteral("personal/broken.ics")),
              QStringLiteral("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n"));
    auto store = makeStore();
    const QStringList personal = {QStringLiteral("vdir:personal")};

    EXPECT_EQ(identifiersOf(store->events(utcDate(2025, 4, 1), utcDate(2025, 4, 3), personal)),
              QStringList{QStringLiteral("holiday")});
    // A malformed file is reported at the first read, as before, and once.
    ASSERT_EQ(m_logger.messages().size(), 1);
    EXPECT_TRUE(m_logger.messages()[0].startsWith(
        QStringLiteral("Archivo de calendario omitido: vdir:personal/broken.ics: ")));

    // A week in July reaches the far event and the weekly series.
    const auto july = store->events(utcDate(2025, 6, 30), utcDate(2025, 7, 6), personal);
    ASSERT_EQ(identifiersOf(july), (QStringList{QStringLiteral("weekly"), QStringLiteral("far")}));
    EXPECT_EQ(july[1].title, QStringLiteral("Verano"));
    EXPECT_EQ(july[1].startDate, utcDate(2025, 7, 2, 8));
    EXPECT_EQ(july[1].endDate, utcDate(2025, 7, 2, 9, 30));
    EXPECT_EQ(identifiersOf(store->events(utcDate(2025, 4, 1), utcDate(2025, 4, 3), personal)),
              QStringList{QStringLiteral("holiday")});

    // Moved into April: read again, found there and no longer in July.
    writeFile(far, vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:far"),
                              QStringLiteral("SUMMARY:Movida"), QStringLiteral("DTSTART:20250402T100000Z"),
                              QStringLiteral("END:VEVENT")}));
    EXPECT_EQ(identifiersOf(store->events(utcDate(2025, 4, 1), utcDate(2025, 4, 3), personal)),
              (QStringList{QStringLiteral("holiday"), QStringLiteral("far")}));
    EXPECT_EQ(identifiersOf(store->events(utcDate(2025, 6, 30), utcDate(2025, 7, 6), personal)),
              QStringList{QStringLiteral("weekly")});
    EXPECT_EQ(m_logger.messages().size(), 1);
}

TEST_F(IcsEventStoreTest, aLargeFolderGivesWhatParsingEveryFileGives) {
    // More files than a batch, so the folder is looked at on several threads and in more than one batch:
    // events spread over 2025 (some recurring, some all-day, one file broken).
    constexpr int kFiles = 1100;
    std::vector<std::string> texts;
    for (int i = 0; i < kFiles; ++i) {
        const QString day = QStringLiteral("2025%1%2")
                                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        QStringList lines = {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:e%1").arg(i)};
        if (i % 7 == 0) {
            lines << QStringLiteral("DTSTART;VALUE=DATE:") + day;
        } else {
            lines << QStringLiteral("DTSTART;TZID=Europe/Madrid:") + day + QLatin1Char('T') +
                         QString::number(10 + i % 10) + QStringLiteral("0000")
                  << QStringLiteral("DURATION:PT%1M").arg(30 + i % 90);
        }
        if (i % 10 == 0) {
            lines << QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=%1").arg(2 + i % 5);
        }
        lines << QStringLiteral("END:VEVENT");
        const QString text = i == 555 ? QStringLiteral("BEGIN:VCALENDAR\r\n") : vcalendar(lines);
        writeFile(vdir(QStringLiteral("personal/%1.ics").arg(i, 4, 10, QLatin1Char('0'))), text);
        texts.push_back(text.toStdString());
    }
    auto store = makeStore();
    const core::Calendar madrid("Europe/Madrid", "es_ES");
    for (const auto& [from, to] : {std::pair{utcDate(2025, 3, 24), utcDate(2025, 3, 31)},
                                   std::pair{utcDate(2025, 6, 1), utcDate(2025, 6, 30)},
                                   std::pair{utcDate(2025, 3, 24), utcDate(2025, 3, 31)}}) {
        QList<QPair<QString, double>> expected;
        for (const std::string& text : texts) {
            std::string error;
            if (const auto document = IcsDocument::parse(text, error)) {
                for (const IcsOccurrence& occurrence : document->occurrences(from, to, madrid)) {
                    expected.append({QString::fromStdString(occurrence.uid), occurrence.start.unixSeconds()});
                }
            }
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        QList<QPair<QString, double>> found;
        for (const StoredEvent& event : store->events(from, to, {QStringLiteral("vdir:personal")})) {
            found.append({event.calendarItemIdentifier, event.startDate->unixSeconds()});
        }
        EXPECT_GT(expected.size(), 10);
        EXPECT_EQ(found, expected);
    }
    ASSERT_EQ(m_logger.messages().size(), 1);
    EXPECT_TRUE(m_logger.messages()[0].startsWith(
        QStringLiteral("Archivo de calendario omitido: vdir:personal/0555.ics: ")));
}

// In the app the store reads on a thread of its own: `events` answers at once from the last finished
// read (nothing before the first), says whether it has one, and reports a finished read that found
// something new; a hostile file in the folder is logged and does not hold up the others.
TEST_F(IcsEventStoreTest, readsInTheBackgroundAnswerFromTheLastFinishedRead) {
    writeFile(vdir(QStringLiteral("personal/event.ics")), kCancelled);
    QFile fixture(QStringLiteral(BRISVEL_HOSTILE_CALENDARS_DIR "/seventh-friday.ics"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    writeFile(vdir(QStringLiteral("personal/seventh-friday.ics")), QString::fromUtf8(fixture.readAll()));
    auto store = makeStore();
    store->setReadsInBackground(true);
    ChangeCounter changes(store.get());
    const core::Date from = utcDate(2025, 4, 1);
    const core::Date to = utcDate(2025, 4, 2);
    const QStringList personal = {QStringLiteral("vdir:personal")};

    EXPECT_TRUE(store->events(from, to, personal).isEmpty());
    EXPECT_FALSE(store->hasRead(from, to, personal));
    ASSERT_TRUE(waitUntil([&] { return !store->isReading(); }));
    EXPECT_TRUE(store->hasRead(from, to, personal));
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(identifiersOf(store->events(from, to, personal)), QStringList{QStringLiteral("cancelled")});
    EXPECT_FALSE(store->isReading()) << "a covered range is answered without a new read";
    // Narrower ranges inside the read are answered from it; a calendar not read is not.
    EXPECT_TRUE(store->events(utcDate(2025, 4, 2), to, personal).isEmpty());
    EXPECT_FALSE(store->hasRead(from, to, {QStringLiteral("vdir:work")}));
    EXPECT_TRUE(m_logger.messages().join(u'\n').contains(QStringLiteral("seventh-friday.ics")));
}

// What the store keeps between reads must never show: after every kind of change, and for ranges that move
// on, cut an occurrence at either end or reach an occurrence moved into them, a store that has read before
// gives what a new store gives. With the folders watched, and with none (past the watch limit every read
// checks the files). No event is handled between a change and the read, as when a read follows at once.
TEST_F(IcsEventStoreTest, aStoreThatReadBeforeGivesWhatANewStoreGives) {
    const QString kNoUid =
        vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("SUMMARY:Sin nombre"),
                   QStringLiteral("DTSTART:20250402T070000Z"), QStringLiteral("DTEND:20250402T073000Z"),
                   QStringLiteral("END:VEVENT")});
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "past the watch limit");
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        core::Calendar localCalendar("Europe/Madrid", "es_ES");
        const TestCalendarContext local(m_clock, localCalendar);
        m_defaults.setData(IcsEventStore::accessKey, "fullAccess");
        const QString personal = vdir(QStringLiteral("personal"));
        const QString outside = m_dir.filePath(QStringLiteral("outside"));
        writeFile(personal + QStringLiteral("/weekly.ics"), kWeeklyMadrid);
        writeFile(personal + QStringLiteral("/cancelled.ics"), kCancelled);
        writeFile(personal + QStringLiteral("/invitation.ics"), kDeclined);
        writeFile(personal + QStringLiteral("/nouid.ics"), kNoUid);
        writeFile(outside + QStringLiteral("/linked.ics"), kAllDay);
        writeFile(outside + QStringLiteral("/shared.ics"), kCancelled);
        // Files whose changes can be made where the folder's watch does not see them.
        ASSERT_TRUE(
            QFile::link(outside + QStringLiteral("/linked.ics"), personal + QStringLiteral("/linked.ics")));
        ASSERT_EQ(::link(QFile::encodeName(outside + QStringLiteral("/shared.ics")).constData(),
                         QFile::encodeName(personal + QStringLiteral("/shared.ics")).constData()),
                  0);

        IcsEventStore store(m_defaults, m_logger, m_prompt, local, roots());
        if (!watched) {
            store.setMaxWatchedFolders(0);
        }
        EXPECT_EQ(store.watchedPaths().contains(personal + QStringLiteral("/weekly.ics")), watched);
        const QStringList calendars = {QStringLiteral("vdir:personal"), QStringLiteral("vdir:nueva")};
        const std::pair<core::Date, core::Date> ranges[] = {
            {utcDate(2025, 3, 17, 9), utcDate(2025, 4, 10, 14)}, // both ends touch an occurrence
            // Half an hour on: within what the first expanded; cuts the 17 March occurrence.
            {utcDate(2025, 3, 17, 9, 30), utcDate(2025, 4, 10, 14, 30)},
            {utcDate(2025, 3, 31, 8, 30), utcDate(2025, 4, 3, 9, 30)}, // cuts two occurrences
            {utcDate(2025, 4, 8), utcDate(2025, 4, 11)},               // the 7 April occurrence moved in
            {utcDate(2025, 6, 30), utcDate(2025, 7, 6)},
        };
        auto check = [&](const char* after) {
            SCOPED_TRACE(after);
            for (const auto& [from, to] : ranges) {
                // A new store for each range: one that has read nothing else.
                IcsEventStore fresh(m_defaults, m_logger, m_prompt, local, roots());
                const QList<StoredEvent> expected = fresh.events(from, to, calendars);
                EXPECT_EQ(store.events(from, to, calendars), expected);
                if (from == ranges[0].first) {
                    EXPECT_FALSE(expected.isEmpty());
                }
            }
        };
        auto edit = [](const QString& path, const QString& from, const QString& to) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QString text = QString::fromUtf8(file.readAll());
            ASSERT_TRUE(text.contains(from));
            text.replace(from, to);
            ASSERT_TRUE(file.seek(0));
            ASSERT_TRUE(file.resize(0));
            file.write(text.toUtf8()); // in place: the same file
        };
        check("the first reads");

        struct Step {
            const char* what;
            std::function<void()> change;
            bool seenOnlyByAWatch = false; // the same size and perhaps the same time: only a watch tells
        };
        const Step steps[] = {
            {"edited in place, same size",
             [&] {
                 edit(personal + QStringLiteral("/cancelled.ics"), QStringLiteral("SUMMARY:Dentista"),
                      QStringLiteral("SUMMARY:Dentisto"));
             },
             true},
            {"edited in place",
             [&] {
                 edit(personal + QStringLiteral("/weekly.ics"), QStringLiteral("SUMMARY:Equipo (jueves)"),
                      QStringLiteral("SUMMARY:Equipo (movido)"));
             }},
            {"new file", [&] { writeFile(personal + QStringLiteral("/new.ics"), kAllDay); }},
            {"file removed",
             [&] { ASSERT_TRUE(QFile::remove(personal + QStringLiteral("/invitation.ics"))); }},
            {"renamed: events without a UID are named after their file",
             [&] {
                 ASSERT_TRUE(QFile::rename(personal + QStringLiteral("/nouid.ics"),
                                           personal + QStringLiteral("/renamed.ics")));
             }},
            {"replaced by a file saved beside it and renamed over it",
             [&] {
                 QString text = kWeeklyMadrid;
                 text.replace(QStringLiteral("EXDATE;TZID=Europe/Madrid:20250324T100000"),
                              QStringLiteral("EXDATE;TZID=Europe/Madrid:20250331T100000"));
                 writeFile(personal + QStringLiteral("/.weekly.ics.tmp"), text);
                 ASSERT_TRUE(
                     ::rename(QFile::encodeName(personal + QStringLiteral("/.weekly.ics.tmp")).constData(),
                              QFile::encodeName(personal + QStringLiteral("/weekly.ics")).constData()) == 0);
             }},
            {"edited through its other name",
             [&] {
                 edit(outside + QStringLiteral("/shared.ics"), QStringLiteral("SUMMARY:Dentista"),
                      QStringLiteral("SUMMARY:Dentista de guardia"));
             }},
            {"the file a link leads to edited",
             [&] {
                 edit(outside + QStringLiteral("/linked.ics"), QStringLiteral("SUMMARY:Fiesta"),
                      QStringLiteral("SUMMARY:Fiesta local"));
             }},
            {"new calendar folder",
             [&] {
                 writeFile(vdir(QStringLiteral("nueva/x.ics")), kDeclined);
                 if (watched) { // its own watch, before the next steps
                     ASSERT_TRUE(waitUntil(
                         [&] { return store.watchedPaths().contains(vdir(QStringLiteral("nueva"))); }));
                 }
             }},
            {"calendar folder removed and made again",
             [&] {
                 ASSERT_TRUE(QDir(vdir(QStringLiteral("nueva"))).removeRecursively());
                 writeFile(vdir(QStringLiteral("nueva/y.ics")), kCancelled);
             }},
            {"the user's zone changed: all-day events move",
             [&] { localCalendar = core::Calendar("America/New_York", "es_ES"); }},
        };
        for (const Step& step : steps) {
            if (step.seenOnlyByAWatch && !watched) {
                continue;
            }
            step.change();
            check(step.what);
        }
    }
}

// The calendar root moved away and made again with the same calendar folder: the calendar's path now leads to
// another folder, which its old watch does not follow.
TEST_F(IcsEventStoreTest, aCalendarUnderARootReplacedIsReadFromTheNewFolder) {
    writeFile(vdir(QStringLiteral("work/a.ics")), kCancelled);
    auto store = makeStore();
    const QStringList calendars{QStringLiteral("vdir:work")};
    const core::Date from = utcDate(2025, 3, 31);
    const core::Date to = utcDate(2025, 4, 5);
    ASSERT_EQ(identifiersOf(store->events(from, to, calendars)), QStringList{QStringLiteral("cancelled")});

    ASSERT_TRUE(QDir().rename(roots().vdir, m_dir.filePath(QStringLiteral("calendars.old"))));
    writeFile(vdir(QStringLiteral("work/b.ics")), kDeclined);
    ChangeCounter changed(store.get());
    ASSERT_TRUE(waitUntil([&] { return changed.count > 0; })); // the store has seen the change and re-watched

    IcsEventStore fresh(m_defaults, m_logger, m_prompt, m_time, roots());
    const QStringList expected = identifiersOf(fresh.events(from, to, calendars));
    ASSERT_EQ(expected, QStringList{QStringLiteral("invitation")});
    EXPECT_EQ(identifiersOf(store->events(from, to, calendars)), expected);

    // And later changes in the new folder.
    writeFile(vdir(QStringLiteral("work/c.ics")), kAllDay);
    IcsEventStore fresh2(m_defaults, m_logger, m_prompt, m_time, roots());
    EXPECT_EQ(identifiersOf(store->events(from, to, calendars)),
              identifiersOf(fresh2.events(from, to, calendars)));
}

// A file edited in place to the same size keeping its time (a copy that keeps times, or two writes within one
// tick of the file system's clock): the folder's watch names it, and it must be read again.
TEST_F(IcsEventStoreTest, aFileTheWatchNamesIsReadAgainEvenWithItsSizeAndTimeKept) {
    const QString file = vdir(QStringLiteral("work/a.ics"));
    writeFile(file, kCancelled);
    auto store = makeStore();
    ASSERT_TRUE(store->watchedPaths().contains(file));
    const QStringList calendars{QStringLiteral("vdir:work")};
    const core::Date from = utcDate(2025, 3, 31);
    const core::Date to = utcDate(2025, 4, 5);
    const auto before = store->events(from, to, calendars);
    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(before.front().title, std::optional<QString>(QStringLiteral("Dentista")));

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    QString text = kCancelled;
    text.replace(QStringLiteral("Dentista"), QStringLiteral("Dentisto"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // in place: the same file
        ASSERT_EQ(out.write(text.toUtf8()), text.toUtf8().size());
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);

    const auto after = store->events(from, to, calendars);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.front().title, std::optional<QString>(QStringLiteral("Dentisto")));
}

// A read that cannot list its folder (no descriptor left for the moment) must not be taken for one that found
// the folder empty: the next read, with descriptors again and nothing changed, still gives the events.
TEST_F(IcsEventStoreTest, aFolderThatCouldNotBeListedIsNotTakenForEmpty) {
    writeFile(vdir(QStringLiteral("work/a.ics")), kCancelled);
    // A store made with access already granted reads the zones on its pool, where that would race with the
    // count of descriptors below: here they are read on this thread, then access is granted.
    auto store = makeStore(false);
    IcsBuiltinZones::prepareZone("Europe/Madrid", static_cast<double>(std::time(nullptr)));
    m_prompt.answer = true;
    ASSERT_TRUE(runTask(store->requestAccess()).value());
    const QStringList calendars{QStringLiteral("vdir:work")};
    const core::Date from = utcDate(2025, 3, 31);
    const core::Date to = utcDate(2025, 4, 5);
    ASSERT_TRUE(store->watchedPaths().contains(vdir(QStringLiteral("work")))); // watched; not read yet

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<int> fillers;
    {
        rlimit low = old;
        int highest = 0;
        for (int fd = 0; fd < 4096; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1) {
                highest = fd;
            }
        }
        low.rlim_cur = static_cast<rlim_t>(highest + 2);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            fillers.push_back(fd);
        }
        ASSERT_FALSE(fillers.empty());
        ::close(fillers.back()); // exactly one descriptor left
        fillers.pop_back();
    }
    store->events(from, to, calendars); // whatever it gives while starved
    for (const int fd : fillers) {
        ::close(fd);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_EQ(store->events(from, to, calendars).size(), 1)
        << "the calendar stays empty until a file changes";
}

// Another program saving its file atomically, through temporary names, next to a calendar root not made yet:
// the root's parent is watched, and no read ever takes its changes. What the watches keep stays bounded.
TEST_F(IcsEventStoreTest, namesOfFoldersNoReadTakesAreNotKeptForever) {
    writeFile(evolution(QStringLiteral("system/calendar.ics")), vcalendar({}));
    auto store = makeStore();
    ASSERT_FALSE(QFileInfo::exists(roots().vdir));
    ASSERT_TRUE(store->watchedPaths().contains(m_dir.path()));
    const QStringList calendars{QStringLiteral("evolution:system")};
    const QByteArray saved = QFile::encodeName(m_dir.filePath(QStringLiteral("recently-used.xbel")));
    for (int i = 0; i < 300; ++i) {
        const QString temporary = m_dir.filePath(QStringLiteral("recently-used.xbel.%1").arg(i));
        writeFile(temporary, QStringLiteral("x"));
        ASSERT_EQ(std::rename(QFile::encodeName(temporary).constData(), saved.constData()), 0);
        if (i % 100 == 0) {
            store->events(utcDate(2025, 3, 1), utcDate(2025, 3, 2), calendars);
        }
    }
    store->events(utcDate(2025, 3, 1), utcDate(2025, 3, 2), calendars);
    EXPECT_LT(store->pendingChangeNames(), 100U) << "names kept for a folder whose changes no read takes";
}

// A large folder is parsed and expanded on several threads; what it gives, and what it logs, is what one
// thread gives: the same events in the same order with the same identifiers. The files mix what each thread
// must get right alone: series of every kind, overrides, all-day and floating events, zones from the system
// (some only by an older name, which libical adds to its table on first use), zones defined in the file, the
// same event in two files, files that are not iCalendar and a series that repeats too often.
TEST_F(IcsEventStoreTest, aReadOnSeveralThreadsGivesWhatAOneThreadReadGives) {
    const QString customZone = QStringLiteral(
        "BEGIN:VTIMEZONE\r\nTZID:Custom/Island\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "TZOFFSETFROM:-0330\r\nTZOFFSETTO:-0330\r\nEND:STANDARD\r\nEND:VTIMEZONE");
    const QStringList zones = {QStringLiteral("Europe/Madrid"), QStringLiteral("America/New_York"),
                               QStringLiteral("US/Eastern"),    QStringLiteral("Etc/GMT+3"),
                               QStringLiteral("Asia/Tokyo"),    QStringLiteral("Custom/Island")};
    const QStringList rules = {QStringLiteral("FREQ=WEEKLY"), QStringLiteral("FREQ=DAILY;BYDAY=MO,WE,FR"),
                               QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1"),
                               QStringLiteral("FREQ=WEEKLY;COUNT=30"),
                               QStringLiteral("FREQ=DAILY;UNTIL=20250401T000000Z")};
    constexpr int kFiles = 600;
    for (int i = 0; i < kFiles; ++i) {
        const QString day = QStringLiteral("2025%1%2")
                                .arg(1 + i % 4, 2, 10, QLatin1Char('0'))
                                .arg(1 + (i * 7) % 28, 2, 10, QLatin1Char('0'));
        // (Minutes and seconds appended, not put in the format: "%2000" would be read as placeholder 20.)
        auto time = [i](int hour) {
            return QStringLiteral("T%1").arg(hour, 2, 10, QLatin1Char('0')) + QString::number(i % 6) +
                   QStringLiteral("000");
        };
        const QString hour = time(8 + i % 12);
        const QString zone = zones[i % zones.size()];
        // Every 50th event shares its identifier with the one before it, in another file.
        QStringList lines = {QStringLiteral("BEGIN:VEVENT"),
                             QStringLiteral("UID:event-%1").arg(i % 50 == 1 ? i - 1 : i),
                             QStringLiteral("SUMMARY:Evento %1").arg(i)};
        if (i % 9 == 0) {
            lines << QStringLiteral("DTSTART;VALUE=DATE:") + day << QStringLiteral("DTEND;VALUE=DATE:") + day;
        } else if (i % 9 == 1) {
            lines << QStringLiteral("DTSTART:") + day + hour << QStringLiteral("DURATION:PT45M");
        } else {
            lines << QStringLiteral("DTSTART;TZID=%1:").arg(zone) + day + hour
                  << QStringLiteral("DTEND;TZID=%1:").arg(zone) + day + time(9 + i % 12);
        }
        if (i % 3 == 0) {
            lines << QStringLiteral("RRULE:") + rules[(i / 3) % rules.size()];
        }
        if (i % 3 == 0 && i % 4 == 0) {
            lines << QStringLiteral("EXDATE;VALUE=DATE:20250326");
        }
        if (i == 333) {
            lines << QStringLiteral("RRULE:FREQ=SECONDLY"); // refused: too often
        }
        lines << QStringLiteral("END:VEVENT");
        if (i % 3 == 0 && i % 5 == 0) {
            // An override of the series' occurrence in the week read.
            lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:event-%1").arg(i)
                  << QStringLiteral("RECURRENCE-ID;VALUE=DATE:20250327")
                  << QStringLiteral("DTSTART:20250327T120000Z") << QStringLiteral("SUMMARY:Cambiado")
                  << QStringLiteral("END:VEVENT");
        }
        if (zone == QStringLiteral("Custom/Island")) {
            lines.prepend(customZone);
        }
        const QString text =
            i % 97 == 5 ? QStringLiteral("BEGIN:VCALENDAR\r\nnot iCalendar") : vcalendar(lines);
        writeFile(vdir(QStringLiteral("personal/%1.ics").arg(i, 4, 10, QLatin1Char('0'))), text);
    }

    const QStringList chosen = {QStringLiteral("vdir:personal")};
    auto oneThread = makeStore();
    oneThread->setLookingThreads(0);
    const QList<StoredEvent> expected = oneThread->events(utcDate(2025, 3, 24), utcDate(2025, 3, 31), chosen);
    const QStringList expectedLog = m_logger.messages();
    ASSERT_GT(expected.size(), 100);
    ASSERT_EQ(expectedLog.size(), 8); // the broken files and the refused series
    for (int round = 0; round < 3; ++round) {
        m_logger.clear();
        auto severalThreads = makeStore();
        const QList<StoredEvent> found =
            severalThreads->events(utcDate(2025, 3, 24), utcDate(2025, 3, 31), chosen);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(identifiersOf(found), identifiersOf(expected));
        EXPECT_EQ(m_logger.messages(), expectedLog);
    }
}

namespace {

// The calendar with past single events added before its end, until it is larger than `bytes`: a large file
// with the calendar's events.
QString padded(const QString& calendar, qsizetype bytes) {
    QString filler;
    for (int i = 0; calendar.size() + filler.size() <= bytes; ++i) {
        filler += QStringLiteral("BEGIN:VEVENT\r\nUID:filler-%1\r\nSUMMARY:Antiguo %1\r\n"
                                 "DTSTART:19900101T000000Z\r\nEND:VEVENT\r\n")
                      .arg(i);
    }
    QString text = calendar;
    return text.insert(text.lastIndexOf(QStringLiteral("END:VCALENDAR")), filler);
}

// An executable shell script in the folder, standing for the reader program.
QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

constexpr qsizetype kLargeFile = qsizetype{1200} * 1024;

} // namespace

// A file past the in-process limit is read by the reader program: the same events and log lines as when the
// store's own process reads it, also for a later range the reader reads the file again for.
TEST_F(IcsEventStoreTest, aLargeFileGivesThroughTheReaderWhatTheProcessGives) {
    const QString zoned = vcalendar(
        {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:ny"), QStringLiteral("SUMMARY:Llamada"),
         QStringLiteral("DTSTART;TZID=America/New_York:20250301T090000"), QStringLiteral("DURATION:PT30M"),
         QStringLiteral("RRULE:FREQ=DAILY;INTERVAL=3;COUNT=40"), QStringLiteral("END:VEVENT"),
         QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:nostart"), QStringLiteral("SUMMARY:Sin inicio"),
         QStringLiteral("END:VEVENT")});
    const std::vector<std::pair<QString, QString>> shapes = {{QStringLiteral("weekly.ics"), kWeeklyMadrid},
                                                             {QStringLiteral("holiday.ics"), kAllDay},
                                                             {QStringLiteral("invitation.ics"), kDeclined},
                                                             {QStringLiteral("zoned.ics"), zoned},
                                                             {QStringLiteral("small.ics"), kCancelled}};
    for (const auto& [name, text] : shapes) {
        writeFile(vdir(QStringLiteral("personal/") + name),
                  name == QStringLiteral("small.ics") ? text : padded(text, kLargeFile));
    }
    const QStringList personal = {QStringLiteral("vdir:personal")};
    const std::vector<std::pair<core::Date, core::Date>> ranges = {
        {utcDate(2025, 3, 17, 9), utcDate(2025, 4, 10, 14)}, {utcDate(2025, 4, 12), utcDate(2025, 5, 20)}};
    auto inProcess = makeStore();
    inProcess->setInProcessLimit(qint64{64} * 1024 * 1024);
    std::vector<QList<StoredEvent>> expected;
    for (const auto& [from, to] : ranges) {
        expected.push_back(inProcess->events(from, to, personal));
    }
    const QStringList expectedLog = m_logger.messages();
    ASSERT_EQ(expectedLog,
              QStringList{QStringLiteral("Evento de calendario omitido: vdir:personal/zoned.ics: "
                                         "<private>: sin fecha de inicio legible")});
    ASSERT_EQ(expected[0].size(), 14);
    ASSERT_EQ(expected[1].size(), 19);

    m_logger.clear();
    auto throughReader = makeStore();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(throughReader->events(ranges[i].first, ranges[i].second, personal), expected[i]);
    }
    EXPECT_EQ(m_logger.messages(), expectedLog);

    // Read by the reader indeed: without it, only the small file's events come.
    m_logger.clear();
    auto withoutReader = makeStore();
    withoutReader->setReader(m_dir.filePath(QStringLiteral("missing/brisvel-calendar-reader")));
    EXPECT_EQ(identifiersOf(withoutReader->events(ranges[0].first, ranges[0].second, personal)),
              QStringList{QStringLiteral("cancelled")});
    EXPECT_EQ(m_logger.messages().size(), 4);
}

// A large file the reader cannot read within its limits, or a reader that fails, hangs, cannot be found or
// says nonsense, skips that file with one line naming it and why; the other files' events still come.
TEST_F(IcsEventStoreTest, aLargeFileTheReaderCannotReadIsSkippedWithItsReason) {
    writeFile(vdir(QStringLiteral("personal/good.ics")), kCancelled);
    // Series with long lists of exceptions: within what the text limits allow per line (an honest list of
    // dates), hundreds of megabytes of copies in libical.
    QString dates;
    for (int i = 0; i < 500; ++i) {
        dates += QStringLiteral("%1%2T080000Z")
                     .arg(i == 0 ? QStringLiteral("EXDATE:") : QStringLiteral(","))
                     .arg(20250101 + (i / 28 % 12) * 100 + i % 28);
    }
    QString lists;
    for (int i = 0; lists.size() < 12 * 1024 * 1024; ++i) {
        lists +=
            QStringLiteral("BEGIN:VEVENT\r\nUID:list-%1\r\nDTSTART:20250101T080000Z\r\nRRULE:FREQ=DAILY\r\n")
                .arg(i) +
            dates + QStringLiteral("\r\nEND:VEVENT\r\n");
    }
    writeFile(vdir(QStringLiteral("listas/lists.ics")), vcalendar({lists.chopped(2)}));
    writeFile(vdir(QStringLiteral("otro/large.ics")), padded(kAllDay, kLargeFile));
    QTemporaryDir programs;
    struct Case {
        const char* what;
        QString program;
        std::chrono::milliseconds deadline;
        QString calendar;
        QString reason;
        // Another reason that also holds: the costly file passes one of the reader's two limits first,
        // memory on a fast build, processor time on a slow (unoptimised or loaded) one.
        QString orReason = {};
    };
    const std::vector<Case> cases = {
        {"the memory limit", QStringLiteral(BRISVEL_CALENDAR_READER), IcsReaderProcess::kDeadline,
         QStringLiteral("listas/lists.ics"), QStringLiteral("costaría más de 100 MB de memoria"),
         QStringLiteral("tardaría más de 1 s")},
        {"a missing program", programs.filePath(QStringLiteral("brisvel-calendar-reader")),
         IcsReaderProcess::kDeadline, QStringLiteral("otro/large.ics"),
         QStringLiteral("no se encontró el lector de calendarios")},
        {"a program that never ends", script(programs, QStringLiteral("hangs"), "exec sleep 600"),
         std::chrono::milliseconds(300), QStringLiteral("otro/large.ics"),
         QStringLiteral("el lector de calendarios no terminó en 300 ms")},
        {"nonsense", script(programs, QStringLiteral("nonsense"), "echo brisvel-ics-reading 1; cat"),
         IcsReaderProcess::kDeadline, QStringLiteral("otro/large.ics"),
         QStringLiteral("el lector de calendarios dio una respuesta ilegible")},
        {"a failure", script(programs, QStringLiteral("fails"), "exit 1"), IcsReaderProcess::kDeadline,
         QStringLiteral("otro/large.ics"), QStringLiteral("el lector de calendarios falló (estado 1)")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_logger.clear();
        auto store = makeStore();
        store->setReader(test.program, test.deadline);
        const QString calendar = QStringLiteral("vdir:") + test.calendar.section(QLatin1Char('/'), 0, 0);
        const QList<StoredEvent> events = store->events(utcDate(2025, 4, 1), utcDate(2025, 4, 2),
                                                        {QStringLiteral("vdir:personal"), calendar});
        EXPECT_EQ(identifiersOf(events), QStringList{QStringLiteral("cancelled")});
        const auto line = [&](const QString& reason) {
            return QStringLiteral("Archivo de calendario omitido: vdir:%1: %2").arg(test.calendar, reason);
        };
        const QString logged = m_logger.messages().join(u'\n');
        if (test.orReason.isEmpty() || logged != line(test.orReason)) {
            EXPECT_EQ(logged.toStdString(), line(test.reason).toStdString());
        }
    }
}
