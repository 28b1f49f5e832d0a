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
#include "support/fakecameracapture.h"
#include "support/fakeextraction.h"
#include "support/fakenotificationcenter.h"
#include "support/fakesecretstore.h"
#include "support/faketranscriber.h"
#include "support/fakeuserdefaults.h"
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
        dictation.makeBackend = [this] { return std::make_unique<FakeAudioRecorderBackend>(microphone); };
        dictation.clipFolder = dir.filePath(QStringLiteral("dictado"));
        QDir().mkpath(dictation.clipFolder);
        dictation.clock = &clock;
        dictation.transcribe = [this](std::string audio, std::string name) {
            return transcriber.transcribe(std::move(audio), std::move(name));
        };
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
        ui::CaptureDependencies capture;
        capture.store = store.get();
        capture.keys = &keys;
        capture.extract = [this](std::string text, std::vector<QByteArray> photos,
                                 QPointer<platform::HttpCancellation> cancellation) {
            return extraction.extract(std::move(text), std::move(photos), std::move(cancellation));
        };
        capture.clock = &clock;
        capture.calendar = [this] { return calendar; };
        capture.camera = &camera;
        capture.dictation = &dictation;
        capture.assistantSettings.settings = settings.get();
        capture.assistantSettings.keys = &keys;
        capture.assistantSettings.fetchModels = []() -> QCoro::Task<std::vector<std::string>> {
            co_return {};
        };
        return capture;
    }

    ui::ReminderListView::Hooks hooks() {
        ui::ReminderListView::Hooks hooks;
        hooks.clock = &clock;
        hooks.calendar = [this] { return calendar; };
        // The editor and the action sheet, as the app builds them.
        ui::EditingSheets::Dependencies editing;
        editing.store = store.get();
        editing.settings = settings.get();
        editing.defaults = &defaults;
        editing.clock = &clock;
        editing.calendar = [this] { return calendar; };
        editing.celebrate = [this](core::CompletionAnimation animation) {
            sheetCelebrations.push_back(animation);
        };
        // The event detail, confirming through the alarm sync service.
        ui::SettingsSheets::Dependencies sheets;
        sheets.event.clock = &clock;
        sheets.event.calendar = [this] { return calendar; };
        sheets.event.acknowledge = [this](const core::CalendarEventSnapshot& event) {
            return alarms->acknowledge(event);
        };
        hooks.sheetFactory = ui::AssistantSheets::factory(
            captureDependencies(), ui::SettingsSheets::chain(ui::EditingSheets::factory(std::move(editing)),
                                                             ui::SettingsSheets::factory(std::move(sheets))));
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
    services::DictationEnvironment dictation;
    // The completion animations the editor and the action sheet asked for.
    std::vector<core::CompletionAnimation> sheetCelebrations;
};

} // namespace brisvel::testing
