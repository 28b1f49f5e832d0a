#pragma once

// Header only: the widget suites and the screenshot tool use it; the support library itself does not
// link the services or the widgets.

#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "core/models/reminder.h"
#include "platform/alarms/alarmservice.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqkeystore.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "support/countingsyncrequester.h"
#include "support/fakealarmservice.h"
#include "support/fakeassistantservice.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/fakecalendareventactions.h"
#include "support/fakecameracapture.h"
#include "support/fakeextraction.h"
#include "support/fakenotificationcenter.h"
#include "support/fakesecretstore.h"
#include "support/fakesystemsettingslink.h"
#include "support/faketranscriber.h"
#include "support/fakeuserdefaults.h"
#include "support/manualcontinuousclock.h"
#include "support/manualsleeper.h"
#include "support/recordinglogger.h"
#include "support/testcalendarcontext.h"
#include "ui/app/assistantsheets.h"
#include "ui/app/editingsheets.h"
#include "ui/app/settingssheets.h"
#include "ui/list/reminderlistview.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace brisvel::testing {

// A channel pass that schedules nothing: the list's tests look at the list, not at the alarms.
class IdleChannelPass final : public services::AlarmSyncService::ChannelPass {
public:
    QCoro::Task<> run(services::AlarmSyncService&, core::AppSettings) override { co_return; }
};

// The list screen's world without the machine's: a reminder store over a temporary file, settings in
// memory, the alarm sync service over fake alarm and notification services (alarms authorized, passes
// that schedule nothing), a fixed clock and the Madrid calendar. Nothing reaches the shared instances.
class ListEnvironment {
public:
    explicit ListEnvironment(core::Date now) : clock(now) {
        QDir().mkpath(dir.path());
        alarmService.setState(platform::AlarmAuthorizationState::authorized);
        notificationSettings.available = false;
        // Event rows and the event detail confirm through the alarm sync service.
        eventActions.confirm = [this](core::CalendarEventSnapshot event) {
            return alarms->acknowledge(std::move(event));
        };
        settings = std::make_unique<services::SettingsStore>(defaults, sync);
        store = std::make_unique<services::ReminderStore>(services::ReminderStore::Dependencies{
            .filePath = dir.filePath(QStringLiteral("reminders.json")),
            .logger = std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                        QStringLiteral("store")),
            .time = time,
            .followUp = [this] { return settings->stored().followUp; },
            .sync = &sync,
        });
        alarms = std::make_unique<services::AlarmSyncService>(services::AlarmSyncService::Dependencies{
            .alarmService = alarmService,
            .notificationCenter = notificationCenter,
            .settings = *settings,
            .logger = std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                        QStringLiteral("alarms")),
            .sleeper = std::make_shared<ManualSleeper>(),
            .alarmPass = std::make_unique<IdleChannelPass>(),
            .notificationPass = std::make_unique<IdleChannelPass>(),
        });
        QDir().mkpath(dictation.clipFolder);
        assistant.extract = [this](std::string text, std::vector<QByteArray> photos,
                                   QPointer<platform::HttpCancellation> cancellation) {
            return extraction.extract(std::move(text), std::move(photos), std::move(cancellation));
        };
        assistant.transcriber = [this](std::string audio, std::string name) {
            return transcriber.transcribe(std::move(audio), std::move(name));
        };
    }

    // The capture screens as the app builds them, over the fakes below (no key stored until a test
    // stores one).
    ui::CaptureDependencies captureDependencies() {
        return {
            .store = *store,
            .keys = keys,
            .assistant = assistant,
            .time = time,
            .dictation = dictation,
            .assistantSettings = assistantSettings(),
            .soundSettings = soundSettings,
            .camera = &camera,
        };
    }

    // The assistant settings screen as the capture screens and the note page open it (no models until a
    // test sets them).
    ui::AssistantSettingsView::Dependencies assistantSettings() {
        return {.settings = *settings, .keys = keys, .assistant = assistant};
    }

    // The note page of the editor, dictating over the fakes below.
    ui::NoteEditorView::Dependencies noteDependencies() {
        return {.settings = *settings,
                .keys = keys,
                .dictation = dictation,
                .assistant = assistant,
                .soundSettings = soundSettings,
                .clock = clock};
    }

    ui::ReminderListView::Hooks hooks() {
        ui::ReminderListView::Hooks hooks{.time = time,
                                          .eventActions = eventActions,
                                          .systemSettings = notificationSettings,
                                          .continuousClock = continuousClock};
        // The editor and the action sheet, as the app builds them.
        ui::EditingSheets::Dependencies editing{
            .store = *store,
            .settings = *settings,
            .time = time,
            .defaults = &defaults,
            .celebrate =
                [this](core::CompletionAnimation animation) { sheetCelebrations.push_back(animation); },
            .note = noteDependencies()};
        hooks.sheetFactory = ui::AssistantSheets::factory(
            captureDependencies(), ui::SettingsSheets::chain(ui::EditingSheets::factory(std::move(editing)),
                                                             ui::SettingsSheets::eventFactory(
                                                                 {.actions = eventActions, .time = time})));
        return hooks;
    }

    std::unique_ptr<ui::ReminderListView> makeView(ui::ReminderListView::Hooks viewHooks) {
        return std::make_unique<ui::ReminderListView>(*store, *settings, *alarms, std::move(viewHooks));
    }
    std::unique_ptr<ui::ReminderListView> makeView() { return makeView(hooks()); }

    // A wall time in Madrid.
    core::Date at(int year, int month, int day, int hour, int minute = 0) const {
        return *calendar.date(year, month, day, hour, minute);
    }

    static core::Reminder reminder(const std::string& title, core::Date due) {
        core::Reminder made;
        made.id = core::Uuid::random();
        made.title = title;
        made.dueDate = due;
        made.createdAt = due.adding(-86400.0 * 3);
        return made;
    }

    core::FixedClock clock;
    core::Calendar calendar{"Europe/Madrid", "es_ES", 2};
    // The screens' time: the clock and the calendar above.
    TestCalendarContext time{clock, calendar};
    QTemporaryDir dir;
    FakeUserDefaults defaults;
    CountingSyncRequester sync;
    FakeAlarmService alarmService;
    FakeNotificationCenter notificationCenter;
    std::unique_ptr<services::SettingsStore> settings;
    std::unique_ptr<services::ReminderStore> store;
    std::unique_ptr<services::AlarmSyncService> alarms;
    FakeSecretStore secrets;
    services::GroqKeyStore keys{secrets};
    FakeAudioRecorderBackend::State microphone;
    FakeTranscriber transcriber;
    FakeExtraction extraction;
    FakeCameraCapture camera;
    // The speech and language service: extraction and transcription through the two fakes above.
    FakeAssistantService assistant;
    services::DictationEnvironment dictation{
        .makeBackend = [this] { return std::make_unique<FakeAudioRecorderBackend>(microphone); },
        .clipFolder = dir.filePath(QStringLiteral("dictado")),
        .clock = clock,
        .assistant = assistant,
    };
    // The desktop's sound settings, opened when the microphone was refused.
    FakeSystemSettingsLink soundSettings;
    // The event detail's calendars, confirmations and calendar application.
    FakeCalendarEventActions eventActions;
    // The notification settings behind the list's banners (they cannot open until a test says they can).
    FakeSystemSettingsLink notificationSettings;
    // The undo banner's clock: it stands still until a test moves it.
    ManualContinuousClock continuousClock;
    // The completion animations the editor and the action sheet asked for.
    std::vector<core::CompletionAnimation> sheetCelebrations;
};

} // namespace brisvel::testing
