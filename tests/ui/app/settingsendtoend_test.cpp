// The settings screen and the calendar screens over the app's services as the app builds them (its services
// root), with fake alarm and notification services and the real calendar store over fixture .ics folders: a
// change on the screen reaches the next sync pass, a calendar chosen on the screen makes its events ring and
// show in the list, and "Enterado" confirms one through the app's own calendar event actions.
#include "app/servicesroot.h"
#include "core/alarms/alarmsignature.h"
#include "core/models/reminder.h"
#include "platform/calendar/calendarapplauncher.h"
#include "platform/calendar/icseventstore.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/app/appservices.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/fakehttptransport.h"
#include "support/fakenotificationcenter.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakesecretstore.h"
#include "support/fakesystemsettingslink.h"
#include "support/fakeuserdefaults.h"
#include "support/icsfiles.h"
#include "support/manualcontinuousclock.h"
#include "support/manualsleeper.h"
#include "support/messageboxes.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "support/testcalendarcontext.h"
#include "ui/app/dialogeventaccessprompt.h"
#include "ui/app/settingssheets.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/list/reminderlistmodel.h"
#include "ui/list/reminderlistview.h"
#include "ui/list/reminderrowsview.h"
#include "ui/settings/calendareventdetailview.h"
#include "ui/settings/calendarsettingsview.h"
#include "ui/settings/settingsview.h"
#include "ui/settings/soundpickerview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using services::AlarmSyncService;

namespace {

// Runs the settings and calendar screens against the app's real services root, with fakes at the
// platform's edges. The fixture sets a clock that the tests move by hand, writes one calendar with
// one event, builds the event store and the services over them, and adds one reminder. A test then
// acts on a screen, calls `syncPass()` to let the debounced planning run, and reads the outcome
// from the services or from the fake alarm service. That order matters: before the pass, the
// alarms still reflect the earlier settings. The second fixture differs only in who answers the
// access question.
class MovableClock final : public core::Clock {
public:
    core::Date now() const override { return at; }
    core::Date at;
};

class SettingsEndToEnd : public ::testing::Test {
protected:
    // The plain fixture uses the scripted prompt, so no box has to be clicked in its tests.
    SettingsEndToEnd() : SettingsEndToEnd(false) {}
    // With `askingTheUser`, the calendar store asks with the app's own box, which the test answers by
    // clicking it; otherwise the test scripts the answer.
    explicit SettingsEndToEnd(bool askingTheUser) {
        // Set before any service is built, so they all start at 9:00 on the day of the event.
        m_clock.at = *m_calendar.date(2025, 12, 15, 9, 0);
        // Alarm permission is given up front; the only permission these tests ask for is the
        // calendar's.
        m_alarms.setState(platform::AlarmAuthorizationState::authorized);
        // A calendar with one event at 11:00 today.
        writeFile(m_folder.filePath(QStringLiteral("calendars/trabajo/displayname")),
                  QStringLiteral("Trabajo\n"));
        // The calendar context runs in UTC, so `110000Z` is 11:00 on the test's clock, two hours
        // after its start, and the event is still ahead when the first pass plans.
        writeFile(m_folder.filePath(QStringLiteral("calendars/trabajo/dentista.ics")),
                  vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:dentista"),
                             QStringLiteral("SUMMARY:Dentista"), QStringLiteral("DTSTART:20251215T110000Z"),
                             QStringLiteral("DTEND:20251215T120000Z"),
                             QStringLiteral("DESCRIPTION:Cita: https://clinica.example.com"),
                             QStringLiteral("END:VEVENT")}));
        // The two prompts are different classes, so one is cast to their shared base; the other
        // then converts to it and the conditional yields a reference to the chosen member, not a
        // copy.
        m_store = std::make_unique<platform::IcsEventStore>(
            m_defaults, m_calendarLogger,
            askingTheUser ? static_cast<platform::EventAccessPrompt&>(m_dialogPrompt) : m_prompt, m_time,
            platform::IcsCalendarRoots{m_folder.filePath(QStringLiteral("calendars")),
                                       m_folder.filePath(QStringLiteral("evolution/calendar")),
                                       m_folder.filePath(QStringLiteral("evolution/sources"))});

        // Most entries are the fixture's own members, which lets a test steer or inspect the same
        // objects the services use. They are declared above `m_root` and so are destroyed after
        // it.
        m_root = std::make_unique<app::ServicesRoot>(app::ServicesRoot::Platform{
            .stores =
                {
                    .dataFolder = m_folder.filePath(QStringLiteral("data")),
                    .defaults = m_defaults,
                    .alarmService = m_alarms,
                    .notificationCenter = m_center,
                    .eventStore = *m_store,
                    .refreshScheduler = m_scheduler,
                    .time = m_time,
                    .logger = [](const QString& category) -> std::shared_ptr<platform::Logger> {
                        return std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                                 category);
                    },
                    .sleeper = m_sleeper,
                },
            .keyring = m_secrets,
            .transport = m_transport,
            .makeRecorder = [this] { return std::make_unique<FakeAudioRecorderBackend>(m_microphone); },
            .clipFolder = m_folder.filePath(QStringLiteral("dictado")),
            .calendarApp = m_calendarApp,
            .notice = [](const QString&, const QString&) {},
        });
        // Points into `m_root`, which owns the services; it is valid only as long as the root is.
        m_services = &m_root->services();
        // As the app does at launch: the alarm service's updates (ringing alarms) are followed.
        runTask(m_services->alarms().startObserving());

        core::Reminder reminder;
        reminder.id = core::Uuid::random();
        reminder.title = "Tomar agua";
        // 7200 seconds after 9:00, so the reminder is due at 11:00, the same moment the event
        // starts.
        reminder.dueDate = m_clock.at.adding(7200);
        reminder.createdAt = m_clock.at;
        m_reminderID = reminder.id;
        m_services->reminders().add(reminder);
        // Without this first pass a test would begin before the new reminder had been planned, and
        // its own pass would mix that planning with the change under test.
        syncPass();
    }

    // Lets the debounce end and waits for the sync pass it starts.
    void syncPass() {
        // The count is taken before the sleeper moves, because the pass may start as soon as the
        // debounce ends. If `alarms` had been logged 3 times, the wait ends at the 4th.
        const int before = passes();
        m_sleeper->advance(AlarmSyncService::kDebounce);
        ASSERT_TRUE(waitUntil([&] { return passes() > before; }));
        // The counted call shows that a pass is under way, not that its results are in place; the
        // remaining events are run before the caller looks at them.
        drainEvents();
    }
    // A pass is recognised by its `alarms` call to the fake service, so this counts those entries
    // in the call log.
    int passes() const { return static_cast<int>(m_alarms.calls().count(QStringLiteral("alarms"))); }
    // Looks the reminder up by id at each call and returns a copy, so callers see the latest plan
    // and can keep an old one to compare. Empty if the reminder is gone or has no rings.
    std::vector<core::ScheduledAlarm> reminderAlarms() const {
        for (const core::Reminder& reminder : m_services->reminders().reminders()) {
            if (reminder.id == m_reminderID) {
                return reminder.scheduledAlarms;
            }
        }
        return {};
    }

    // The same service objects the app would use are handed to the screen, so a change made there
    // is what the next pass reads.
    ui::SettingsView::Dependencies settingsDependencies() {
        return {.settings = m_services->settings(),
                .alarms = m_services->alarms(),
                .calendarEvents = m_services->calendarEvents(),
                .textures = m_textures,
                .systemSettings = m_systemSettings};
    }

    QTemporaryDir m_folder;
    core::Calendar m_calendar{"UTC", "es_ES", 2};
    MovableClock m_clock;
    // Built from the clock and the calendar, so it must stay declared after both. It follows later
    // changes to `m_clock.at`, which is how a test moves time.
    TestCalendarContext m_time{m_clock, m_calendar};
    ui::CelebrationTextures m_textures;
    FakeSystemSettingsLink m_systemSettings;
    FakeUserDefaults m_defaults;
    FakeAlarmService m_alarms;
    FakeNotificationCenter m_center;
    FakeRefreshScheduler m_scheduler;
    ScriptedPrompt m_prompt;
    ui::DialogEventAccessPrompt m_dialogPrompt;
    RecordingLogger m_calendarLogger{QStringLiteral("BrisvelReminders"), QStringLiteral("calendar")};
    // Shared with the services: they sleep on it, and `syncPass()` advances it, so no test waits
    // out a real debounce.
    std::shared_ptr<ManualSleeper> m_sleeper = std::make_shared<ManualSleeper>();
    std::unique_ptr<platform::IcsEventStore> m_store;
    FakeSecretStore m_secrets;
    FakeHttpTransport m_transport;
    FakeAudioRecorderBackend::State m_microphone;
    const platform::CalendarAppLauncher m_calendarApp{QStringList(), [] { return QString(); }};
    // The app's services as the app builds them.
    std::unique_ptr<app::ServicesRoot> m_root;
    services::AppServices* m_services = nullptr;
    core::Uuid m_reminderID;
};

class SettingsEndToEndAskingTheUser : public SettingsEndToEnd {
protected:
    // `TEST_F` needs a fixture with a default constructor, so the choice of the real box is made
    // by this subclass and not by an argument in the test.
    SettingsEndToEndAskingTheUser() : SettingsEndToEnd(true) {}
};

} // namespace

TEST_F(SettingsEndToEnd, eachAlarmSettingChangedOnTheScreenReschedulesAtTheNextPass) {
    ui::SettingsView view(settingsDependencies());
    view.show();
    // `QComboBox` emits `activated` only when a user picks an item, not on `setCurrentIndex`, so
    // the helper emits it to stand for the user's choice.
    const auto choose = [](QComboBox* picker, int index) {
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The steps build on each other: each starts from the settings the previous one left. Silent
    // mode is clicked twice, so both directions of the switch are seen to replan.
    const std::vector<Step> steps{
        {"sound",
         [&] {
             view.openSound();
             // Fetched after `openSound()`, since the sound picker is the current page only from
             // then on.
             qobject_cast<ui::SoundPickerView*>(view.currentPage())->choose(core::AlarmSound::marimba);
             view.back();
         }},
        {"stop action", [&] { choose(view.stopActionPicker(), 1); }},
        {"second button", [&] { choose(view.secondaryActionPicker(), 2); }},
        {"default snooze", [&] { choose(view.defaultSnoozePicker(), 1); }},
        {"silent mode", [&] { view.silentModeToggle()->click(); }},
        {"silent mode back", [&] { view.silentModeToggle()->click(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The signature before the step, or an empty string when there are no rings, which also
        // differs from any expected value that holds the title.
        const std::string before =
            reminderAlarms().empty() ? std::string() : reminderAlarms().front().signature;
        step.act();
        syncPass();
        // Built from the stored settings after the step, so the check follows the path from the
        // screen through the store to the rings, without fixed texts.
        const std::string expected = core::reminderAlarmSignature(
            "Tomar agua", core::alarmSignatureSuffix(m_services->settings().stored()));
        // Guards the check below: if the step had changed nothing that counts in the signature,
        // the old rings would match too and the test would pass without any replanning.
        ASSERT_NE(expected, before);
        EXPECT_TRUE(waitUntil([&] {
            return !reminderAlarms().empty() && reminderAlarms().front().signature == expected;
        })) << "the reminder's rings were rebuilt with the new settings";
    }
    // Follow-up rings: fewer rings once they are off.
    const std::size_t withFollowUp = reminderAlarms().size();
    // The number of rings was taken just before this click, with all the earlier steps applied, so
    // the drop can come only from the follow-up switch.
    view.followUpToggle()->click();
    syncPass();
    EXPECT_LT(reminderAlarms().size(), withFollowUp);
}

TEST_F(SettingsEndToEnd, aCalendarChosenOnTheScreenRingsShowsInTheListAndIsConfirmed) {
    ui::SettingsView settings(settingsDependencies());
    settings.show();
    settings.openCalendars();
    auto* calendars = qobject_cast<ui::CalendarSettingsView*>(settings.currentPage());
    ASSERT_NE(calendars, nullptr);
    // Set before the click, because the scripted prompt answers with whatever the field holds when
    // it is asked.
    m_prompt.answer = false;
    calendars->requestButton()->click();
    ASSERT_TRUE(waitUntil([&] { return calendars->askAgainButton() != nullptr; }));
    // Refused at first; asked again from the screen, and granted.
    m_prompt.answer = true;
    calendars->askAgainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return calendars->calendarRow(QStringLiteral("vdir:trabajo")) != nullptr; }));
    // Access alone lists the calendar; this click is what chooses it, and the pass after it plans
    // the event's ring.
    calendars->calendarRow(QStringLiteral("vdir:trabajo"))->click();
    syncPass();

    AlarmSyncService& alarms = m_services->alarms();
    ASSERT_FALSE(alarms.scheduledEventAlarms().empty());
    // A copy, because the steps below ring the alarm and confirm the event, and the service's own
    // list may change under a reference.
    const core::CalendarEventAlarm first = alarms.scheduledEventAlarms().front();
    EXPECT_EQ(first.event.title, "Dentista");
    // Looks in the fake alarm service as well, so the ring is known to have been handed over and
    // not just listed by the sync service.
    ASSERT_NE(m_alarms.find(first.id), nullptr) << "the event's ring is scheduled";

    // The list shows the event, ringing once its alarm rings.
    FakeSystemSettingsLink notificationSettings;
    ManualContinuousClock continuousClock;
    // The event rows and the event detail act through the app's own calendar event actions.
    ui::ReminderListView::Hooks hooks{.time = m_time,
                                      .eventActions = m_root->eventActions(),
                                      .systemSettings = notificationSettings,
                                      .continuousClock = continuousClock};
    // Given the same event actions as the rows, so confirming in the sheet goes through the app's
    // own path to the ring store checked at the end.
    hooks.sheetFactory =
        ui::SettingsSheets::eventFactory({.actions = m_root->eventActions(), .time = m_time});
    ui::ReminderListView list(m_services->reminders(), m_services->settings(), alarms, std::move(hooks));
    list.show();
    list.setSceneActive(true);
    // Time moves to the ring's moment first, then the alarm rings. The list is refreshed only
    // after the service has noticed the ringing; sooner, it would be drawn from the state before
    // it.
    m_clock.at = first.fireDate;
    m_alarms.ring({first.id});
    ASSERT_TRUE(waitUntil([&] { return alarms.alertingAlarmIDs().contains(first.id); }));
    list.refreshClock();
    int eventRow = -1;
    // Reminder rows give a null `eventAt`, so they are skipped. The fixture has a single event, so
    // the row kept is its row; -1 remains if there is none, and the assert below stops the test.
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        if (list.model()->eventAt(row) != nullptr) {
            eventRow = row;
        }
    }
    ASSERT_GE(eventRow, 0);
    EXPECT_TRUE(list.model()->eventPresentation(eventRow).isRinging);
    // The ringing state is also checked in the text a screen reader gets, not only in the data for
    // drawing.
    EXPECT_TRUE(list.model()
                    ->data(list.model()->index(eventRow), Qt::AccessibleDescriptionRole)
                    .toString()
                    .contains(QStringLiteral("Sonando")));

    // "Enterado" in the event's detail confirms the occurrence and closes the sheet.
    list.rowsView()->rowClicked(eventRow);
    auto* detail = qobject_cast<ui::CalendarEventDetailView*>(list.sheets()->dialog());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->acknowledgeButton()->isEnabled());
    detail->acknowledgeButton()->click();
    // The sheet closes by itself after the confirmation, so its disappearance is the sign to wait
    // for; `detail` must not be used from here on.
    ASSERT_TRUE(waitUntil([&] { return list.sheets()->dialog() == nullptr; }));
    // Confirmation is kept under the event's occurrence key, not under the alarm's id.
    EXPECT_TRUE(m_services->rings().stored().acknowledged.contains(first.event.occurrenceKey()));
}

// On a clean desktop: Configuración → the calendar screen → "Permitir acceso a Calendario" → "Permitir"
// in the app's own box; the calendar chosen then has its event's ring scheduled.
TEST_F(SettingsEndToEndAskingTheUser, accessGrantedInTheSettingsMakesAnEventOfTheChosenCalendarRing) {
    // The list window the box belongs to, as the app sets it.
    QWidget window;
    window.show();
    m_dialogPrompt.setParentWindow(&window);
    // Declared after `window`, its parent, so it is destroyed first and the window doesn't try to
    // delete an object that lives on the stack.
    ui::SettingsView settings(settingsDependencies(), &window);
    settings.setWindowModality(Qt::WindowModal);
    settings.open();
    settings.openCalendars();
    auto* calendars = qobject_cast<ui::CalendarSettingsView*>(settings.currentPage());
    ASSERT_NE(calendars, nullptr);
    ASSERT_NE(calendars->requestButton(), nullptr);
    calendars->requestButton()->click();
    // Unlike the scripted tests, the answer is given after the click, because the real box exists
    // only once the question has been asked.
    ASSERT_TRUE(answerMessageBox(QStringLiteral("Permitir")));
    ASSERT_TRUE(waitUntil([&] { return calendars->calendarRow(QStringLiteral("vdir:trabajo")) != nullptr; }));
    // The grant is read from the defaults too, so it is known to be kept and not just shown on the
    // screen.
    EXPECT_EQ(m_defaults.data(platform::IcsEventStore::accessKey), QByteArray("fullAccess"));
    calendars->calendarRow(QStringLiteral("vdir:trabajo"))->click();
    syncPass();

    // A reference is enough here, as nothing after it triggers another pass.
    const auto& planned = m_services->alarms().scheduledEventAlarms();
    ASSERT_FALSE(planned.empty());
    EXPECT_EQ(planned.front().event.title, "Dentista");
    EXPECT_NE(m_alarms.find(planned.front().id), nullptr) << "the event's ring is scheduled";
}
