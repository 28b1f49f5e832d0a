// Calendar events ring with either channel, from fixture calendar files to what the user answers: the
// files are read by the iCalendar store and the calendar source, planned by the alarm sync's own ring
// planning over the ring bookkeeping, scheduled by the alarm channel on the fake alarm service or by the
// notification channel on the fake notification center, and answered through the alarm buttons' intents
// or the notification responses. The clock stands still until the test moves it; times are UTC.
#include "channelfixture.h"
#include "platform/calendar/icseventstore.h"
#include "services/calendar/calendareventsource.h"
#include "support/fakerefreshscheduler.h"
#include "support/icsfiles.h"

#include <QSaveFile>
#include <algorithm>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

// What the user reads on each ring of the two events that ring, ten minutes before their start.
struct Channel {
    const char* name;
    bool ignoresSilentMode;
    // An alarm shows its title; a notification its title and body, written here joined by " | ".
    const char* teamFirst;
    const char* teamAgain;
    const char* teamAtStart;
    const char* reviewFirst;
};

const Channel kChannels[] = {
    {"alarms", true, "Equipo · en 10 min", "Equipo · sin confirmar", "Equipo · ahora",
     "Revisión · en 10 min"},
    {"notifications", false, "Equipo | Empieza en 10 min", "Equipo | Sin confirmar", "Equipo | Empieza ahora",
     "Revisión | Empieza en 10 min"},
};

// The fixture calendars, around Monday 10 March 2025 (Madrid is at UTC+1 then).
// A weekly meeting at 10:30 in Madrid (9:30 UTC).
const QString kTeam =
    vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:equipo"), QStringLiteral("SUMMARY:Equipo"),
               QStringLiteral("DTSTART;TZID=Europe/Madrid:20250303T103000"),
               QStringLiteral("DTEND;TZID=Europe/Madrid:20250303T113000"),
               QStringLiteral("RRULE:FREQ=WEEKLY"), QStringLiteral("END:VEVENT")});
// A one-off event starting at the given wall time in Madrid.
QString review(const QString& start) {
    return vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:revision"),
                      QStringLiteral("SUMMARY:Revisión"),
                      QStringLiteral("DTSTART;TZID=Europe/Madrid:") + start, QStringLiteral("END:VEVENT")});
}
// Three events that must never ring, each of which would ring within the week otherwise.
const QString kCancelled =
    vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:dentista"),
               QStringLiteral("SUMMARY:Dentista"), QStringLiteral("STATUS:CANCELLED"),
               QStringLiteral("DTSTART;TZID=Europe/Madrid:20250310T120000"), QStringLiteral("END:VEVENT")});
const QString kAllDay =
    vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:fiesta"), QStringLiteral("SUMMARY:Fiesta"),
               QStringLiteral("DTSTART;VALUE=DATE:20250311"), QStringLiteral("DTEND;VALUE=DATE:20250312"),
               QStringLiteral("END:VEVENT")});
// Declined by the user, whose address the Evolution calendar knows from the mail identity.
const QString kDeclined = vcalendar(
    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:comite"), QStringLiteral("SUMMARY:Comité"),
     QStringLiteral("DTSTART;TZID=Europe/Madrid:20250310T130000"),
     QStringLiteral("ORGANIZER:mailto:jefa@example.com"),
     QStringLiteral("ATTENDEE;PARTSTAT=ACCEPTED:mailto:jefa@example.com"),
     QStringLiteral("ATTENDEE;PARTSTAT=DECLINED:mailto:ana@example.com"), QStringLiteral("END:VEVENT")});

QString when(const core::DateComponents& c) {
    return QString::asprintf(
        "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(c.year.value_or(-1)),
        static_cast<long long>(c.month.value_or(-1)), static_cast<long long>(c.day.value_or(-1)),
        static_cast<long long>(c.hour.value_or(-1)), static_cast<long long>(c.minute.value_or(-1)),
        static_cast<long long>(c.second.value_or(-1)));
}

std::string nameOf(const ::testing::TestParamInfo<Channel>& tested) {
    return tested.param.name;
}
void PrintTo(const Channel& channel, std::ostream* out) {
    *out << channel.name;
}

core::Uuid uuid(const QString& text) {
    return core::Uuid::parse(text.toStdString()).value();
}

class CalendarRingsEndToEnd : public ChannelTest, public ::testing::WithParamInterface<Channel> {
protected:
    CalendarRingsEndToEnd()
        : ChannelTest([this](const std::vector<std::string>& calendarIDs, core::Date from, core::Date to) {
              return m_source->events(calendarIDs, from, to);
          }) {}

    void SetUp() override {
        writeFile(vdir(QStringLiteral("personal/equipo.ics")), kTeam);
        writeFile(vdir(QStringLiteral("personal/revision.ics")), review(QStringLiteral("20250310T170000")));
        writeFile(vdir(QStringLiteral("personal/dentista.ics")), kCancelled);
        writeFile(vdir(QStringLiteral("personal/fiesta.ics")), kAllDay);
        writeFile(m_calendars.filePath(QStringLiteral("evolution/calendar/local/calendar.ics")), kDeclined);
        writeFile(
            m_calendars.filePath(QStringLiteral("evolution/sources/identity.source")),
            QStringLiteral("[Data Source]\nDisplayName=Ana\n[Mail Identity]\nAddress=ana@example.com\n"));
        m_defaults.setData(platform::IcsEventStore::accessKey, "fullAccess");
        m_events = std::make_unique<platform::IcsEventStore>(
            m_defaults, *m_calendarLogger, m_prompt, m_time,
            platform::IcsCalendarRoots{m_calendars.filePath(QStringLiteral("vdir")),
                                       m_calendars.filePath(QStringLiteral("evolution/calendar")),
                                       m_calendars.filePath(QStringLiteral("evolution/sources"))});
        // As the app wires it: every change of the calendar files asks the alarm sync for a pass.
        m_source = std::make_unique<services::CalendarEventSource>(
            services::CalendarEventSource::Dependencies{*m_events, *m_service, m_scheduler, m_calendarLogger,
                                                        m_clock, [] { return std::string("es_ES"); }});
        m_source->startObservingStoreChanges();

        m_settings.ignoresSilentMode = GetParam().ignoresSilentMode;
        m_settings.calendarAlarms.calendarIDs = {"vdir:personal", "evolution:local"};
        m_settings.calendarAlarms.leadMinutes = 10;
    }

    void TearDown() override {
        // A sync requested by a late file event must not be left waiting.
        if (m_sleeper->sleeping() > 0) {
            m_sleeper->advance(services::AlarmSyncService::kDebounce);
        }
    }

    QString vdir(const QString& path) const { return m_calendars.filePath(QStringLiteral("vdir/") + path); }

    // The text a ring shows, with its time.
    static QString ringing(core::Date at, const char* text) {
        return when(calendar().components(at)) + QLatin1Char(' ') + QString::fromUtf8(text);
    }

    // Every alarm the alarm service holds, or every pending notification (with its trigger time), by time.
    QStringList due() const {
        QStringList rings;
        if (GetParam().ignoresSilentMode) {
            for (const FakeAlarmService::Held& alarm : m_alarms.held()) {
                rings.append(when(calendar().components(alarm.configuration.fireDate)) + QLatin1Char(' ') +
                             alarm.configuration.title);
            }
        } else {
            for (const platform::NotificationRequest& request : m_center.pending()) {
                rings.append(when(request.trigger.dateMatching) + QLatin1Char(' ') + request.content.title +
                             QStringLiteral(" | ") + request.content.body);
            }
        }
        rings.sort(); // the time comes first
        return rings;
    }

    // The id of the one alarm or pending notification showing the text.
    QString idOf(const char* text) const {
        QStringList ids;
        if (GetParam().ignoresSilentMode) {
            for (const FakeAlarmService::Held& alarm : m_alarms.held()) {
                if (alarm.configuration.title == QString::fromUtf8(text)) {
                    ids.append(QString::fromStdString(alarm.id.toString()));
                }
            }
        } else {
            for (const platform::NotificationRequest& request : m_center.pending()) {
                if (request.content.title + QStringLiteral(" | ") + request.content.body ==
                    QString::fromUtf8(text)) {
                    ids.append(request.identifier);
                }
            }
        }
        EXPECT_EQ(ids.size(), 1) << text;
        return ids.value(0);
    }

    // The ring's time has come: the alarm rings, or the notification is shown.
    void fire(const QString& id, core::Date at) {
        m_clock.set(at);
        if (GetParam().ignoresSilentMode) {
            m_alarms.ring({uuid(id)});
        } else {
            ASSERT_TRUE(m_center.fire(id, at));
        }
    }
    // The alarm or notification is ringing or shown now.
    bool isShown(const QString& id) const {
        if (GetParam().ignoresSilentMode) {
            const FakeAlarmService::Held* alarm = m_alarms.find(uuid(id));
            return alarm != nullptr && alarm->state == platform::AlarmState::alerting;
        }
        return std::any_of(
            m_center.delivered().begin(), m_center.delivered().end(),
            [&](const platform::DeliveredNotification& shown) { return shown.request.identifier == id; });
    }

    // The user stops the ringing alarm, or swipes the notification away.
    void stop(const QString& id) {
        if (GetParam().ignoresSilentMode) {
            const std::optional<platform::AlarmIntent> intent =
                m_alarms.find(uuid(id))->configuration.stopIntent;
            ASSERT_TRUE(intent.has_value());
            runTask(m_actions->perform(*intent));
        } else {
            ASSERT_TRUE(m_center.answer(id, platform::NotificationResponse::dismissActionIdentifier));
            drainEvents();
        }
    }
    // The user presses the alarm's "Abrir app", or clicks the notification.
    void open(const QString& id) {
        if (GetParam().ignoresSilentMode) {
            const std::optional<platform::AlarmIntent> intent =
                m_alarms.find(uuid(id))->configuration.secondaryIntent;
            ASSERT_TRUE(intent.has_value());
            runTask(m_actions->perform(*intent));
        } else {
            ASSERT_TRUE(m_center.answer(id, platform::NotificationResponse::defaultActionIdentifier));
            drainEvents();
        }
    }

    // The pass that a change of the calendar files asks for, 0.3 s after the store reports it.
    void passAfterFileChange() {
        ASSERT_TRUE(waitUntil([&] { return m_sleeper->sleeping() > 0; }));
        m_sleeper->advance(services::AlarmSyncService::kDebounce);
        drainEvents();
    }

    QTemporaryDir m_calendars;
    std::shared_ptr<RecordingLogger> m_calendarLogger =
        std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("calendar"));
    ScriptedPrompt m_prompt;
    FakeRefreshScheduler m_scheduler;
    std::unique_ptr<platform::IcsEventStore> m_events;
    std::unique_ptr<services::CalendarEventSource> m_source;
};

} // namespace

TEST_P(CalendarRingsEndToEnd, anEventRingsBeforeItStartsAndAgainAMinuteAfterEachStopUntilConfirmed) {
    const Channel& c = GetParam();
    pass();
    // The cancelled event, the declined invitation and the all-day event are read, but only the two
    // others ring, ten minutes ahead as the settings say.
    std::vector<std::string> silent;
    for (const core::CalendarEventSnapshot& event :
         m_source->events(m_settings.calendarAlarms.calendarIDs, at(0), at(0).adding(2 * 86400.0))) {
        if (event.isSkipped || event.isAllDay) {
            silent.push_back(event.title);
        }
    }
    EXPECT_EQ(silent, (std::vector<std::string>{"Dentista", "Comité", "Fiesta"}));
    EXPECT_EQ(due(), (QStringList{ringing(at(9, 20), c.teamFirst), ringing(at(15, 50), c.reviewFirst)}));
    const QString reviewID = idOf(c.reviewFirst);

    // It rings and the user stops it: it rings again a minute later.
    const QString first = idOf(c.teamFirst);
    fire(first, at(9, 20));
    stop(first);
    EXPECT_FALSE(isShown(first));
    EXPECT_EQ(due(), (QStringList{ringing(at(9, 21), c.teamAgain), ringing(at(15, 50), c.reviewFirst)}));

    // "Abrir app" (a click on the notification) stops it the same way and opens the event in the app.
    const QString second = idOf(c.teamAgain);
    fire(second, at(9, 21));
    m_clock.set(at(9, 21, 30));
    open(second);
    EXPECT_EQ(due(), (QStringList{ringing(at(9, 22, 30), c.teamAgain), ringing(at(15, 50), c.reviewFirst)}));
    EXPECT_NE(idOf(c.teamAgain), second);
    const auto start = static_cast<long long>(at(9, 30).unixSeconds());
    EXPECT_EQ(m_service->pendingOpenedEventID(), "equipo|" + std::to_string(start));
    EXPECT_EQ(m_broughtToFront, 1);

    // It rings once more, and the user confirms the event in the app ("Enterado"), as the list does
    // with the event of the scheduled rings: the ringing one goes and no ring comes back, only the ring
    // at the start that confirmed events get. The other event's ring is untouched throughout.
    const QString third = idOf(c.teamAgain);
    fire(third, at(9, 22, 30));
    ASSERT_TRUE(isShown(third));
    m_clock.set(at(9, 23));
    const std::vector<core::CalendarEventAlarm> scheduled = m_service->scheduledEventAlarms();
    const auto team = std::find_if(scheduled.begin(), scheduled.end(), [](const core::CalendarEventAlarm& r) {
        return r.event.eventID == "equipo";
    });
    ASSERT_NE(team, scheduled.end());
    runTask(m_service->acknowledge(team->event));
    EXPECT_FALSE(isShown(third));
    EXPECT_EQ(due(), (QStringList{ringing(at(9, 30), c.teamAtStart), ringing(at(15, 50), c.reviewFirst)}));
    EXPECT_EQ(idOf(c.reviewFirst), reviewID);
}

TEST_P(CalendarRingsEndToEnd, anEditedFileMovesItsRingAndARemovedFileDropsIt) {
    const Channel& c = GetParam();
    pass();
    ASSERT_EQ(due(), (QStringList{ringing(at(9, 20), c.teamFirst), ringing(at(15, 50), c.reviewFirst)}));
    const QString team = idOf(c.teamFirst);
    const QString reviewID = idOf(c.reviewFirst);

    // The event moves an hour later, written as editors and sync tools write: a new file renamed over
    // the old one.
    QSaveFile edited(vdir(QStringLiteral("personal/revision.ics")));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(review(QStringLiteral("20250310T180000")).toUtf8());
    ASSERT_TRUE(edited.commit());
    passAfterFileChange();
    EXPECT_EQ(due(), (QStringList{ringing(at(9, 20), c.teamFirst), ringing(at(16, 50), c.reviewFirst)}));
    EXPECT_NE(idOf(c.reviewFirst), reviewID);
    EXPECT_EQ(idOf(c.teamFirst), team);

    ASSERT_TRUE(QFile::remove(vdir(QStringLiteral("personal/revision.ics"))));
    passAfterFileChange();
    EXPECT_EQ(due(), QStringList{ringing(at(9, 20), c.teamFirst)});
    EXPECT_EQ(idOf(c.teamFirst), team);
    ASSERT_EQ(m_service->scheduledEventAlarms().size(), 1u);
    EXPECT_EQ(m_service->scheduledEventAlarms()[0].event.eventID, "equipo");
}

INSTANTIATE_TEST_SUITE_P(BothChannels, CalendarRingsEndToEnd, ::testing::ValuesIn(kChannels), nameOf);
