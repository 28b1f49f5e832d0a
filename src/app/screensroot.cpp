/*
 * Wires the screens to the platform and the services. The constructor calls listHooks while m_app
 * is being built, so the list window starts with its sheet factories and callbacks ready. Rows,
 * editing sheets and the settings' animation preview share one celebrate callback, which ends in
 * m_presenter. The alarm window is put off: two signals lead to buildAlarmWindow, and the first to
 * arrive builds it.
 */
#include "app/screensroot.h"

#include "app/servicesroot.h"
#include "platform/foundation/sleeper.h"
#include "services/alarms/alarmactions.h"
#include "ui/app/assistantsheets.h"
#include "ui/app/dialogeventaccessprompt.h"
#include "ui/app/editingsheets.h"
#include "ui/app/scenephasesource.h"
#include "ui/app/settingssheets.h"
#include "ui/assistant/assistantsettingsview.h"
#include "ui/settings/soundpreviewplayer.h"

namespace brisvel::app {

// Members are built in the header's order, whatever the order of this list. m_app stays last
// because listHooks gives it the sound and notification links, the textures, the preview sleeper
// and a callback into m_presenter. It is then also destroyed first, while those are still alive.
ScreensRoot::ScreensRoot(Platform platform, ServicesRoot& services, const core::CalendarContext& time,
                         const Build& build)
    : m_makeAlarmWindow([&alarmService = platform.alarmService, &player = platform.alarmPlayer,
                         &sounds = platform.sounds, handler = services.services().actions().intentHandler()] {
          // Runs after the constructor has returned, when the `platform` parameter is gone. The
          // captures bind to the objects behind its references, and the intent handler is held by
          // value.
          return std::make_unique<ui::AlarmWindow>(alarmService, player, sounds, handler);
      }),
      m_celebrationStage(services.services().settings(), platform.motion),
      m_presenter(
          {.stage = m_celebrationStage, .random = m_celebrationRandom, .textures = m_celebrationTextures}),
      m_previewSleeper(std::make_shared<platform::QtSleeper>()),
      m_app(
          ui::BrisvelRemindersApp::Objects{
              .store = services.services().reminders(),
              .settings = services.services().settings(),
              .alarms = services.services().alarms(),
              .calendarEvents = services.services().calendarEvents(),
              .refreshScheduler = platform.refreshScheduler,
              .timeEvents = platform.timeEvents,
              .alarmsRead = platform.alarmsRead,
          },
          listHooks(platform, services, time, build)) {
    // The stage needs the list window, the window's hooks need the presenter, and the presenter
    // needs the stage. Handing the window over here, once m_app exists, breaks that circle.
    m_celebrationStage.setListWindow(m_app.window());
    QObject::connect(m_app.scenePhaseSource(), &ui::ScenePhaseSource::phaseChanged, &m_presenter,
                     &ui::CelebrationPresenter::scenePhaseChanged);
    platform.accessPrompt.setParentWindow(m_app.window());
    // "Abrir app" on an alarm or a notification brings the window up; the list then opens what it asks.
    services.services().actions().setBringAppToFront([this] { m_app.showWindow(); });
    // The alarm window is not needed for the first frame: the alarms file is read after it. It is built
    // then, before that read starts, or at once when the alarms change before (built, it reads the
    // alarms that ring).
    QObject::connect(&m_app, &ui::BrisvelRemindersApp::firstFrameShown, &m_app,
                     [this] { buildAlarmWindow(); });
    // This signal can come many times, before or after the first frame; buildAlarmWindow ignores
    // all but the first call.
    QObject::connect(&platform.alarmService, &platform::AlarmService::alarmsUpdated, &m_app,
                     [this] { buildAlarmWindow(); });
}

void ScreensRoot::buildAlarmWindow() {
    // If an alarm change arrives before the first frame, the window is built then, and the later
    // firstFrameShown finds it set and does nothing. Without the check, each alarm change would
    // replace the window, even one showing a ringing alarm.
    if (m_alarmWindow == nullptr) {
        m_alarmWindow = m_makeAlarmWindow();
    }
}

// Called from the constructor's initializer list, before m_app exists, so nothing here may use
// m_app or its window. The lambdas made here outlive the call: they must not capture `platform` or
// a local by reference.
ui::ReminderListView::Hooks ScreensRoot::listHooks(const Platform& platform, ServicesRoot& services,
                                                   const core::CalendarContext& time, const Build& build) {
    services::AppServices& app = services.services();
    const auto celebrate = [this](core::CompletionAnimation animation) { this->celebrate(animation); };
    // The editor and the action sheet; their completions celebrate as the rows' do.
    ui::EditingSheets::Dependencies editing{.store = app.reminders(),
                                            .settings = app.settings(),
                                            .time = time,
                                            .defaults = &platform.defaults,
                                            .celebrate = celebrate,
                                            .note = {.settings = app.settings(),
                                                     .keys = services.keys(),
                                                     .dictation = services.dictation(),
                                                     .assistant = services.assistant(),
                                                     .soundSettings = m_soundSettings,
                                                     .clock = time.clock()}};
    // The assistant's settings screen, opened from the capture screens and from the settings; its model
    // list comes from the service.
    const ui::AssistantSettingsView::Dependencies assistantSettings{
        .settings = app.settings(), .keys = services.keys(), .assistant = services.assistant()};
    // The voice and photo capture screens; their reviewed reminders go to the store.
    ui::CaptureDependencies capture{
        .store = app.reminders(),
        .keys = services.keys(),
        .assistant = services.assistant(),
        .time = time,
        .dictation = services.dictation(),
        .assistantSettings = assistantSettings,
        .soundSettings = m_soundSettings,
        .camera = platform.camera,
    };
    // The settings and the event detail. The sound previews play on the previews' player.
    ui::SettingsSheets::Dependencies sheets{
        .settings = {.settings = app.settings(),
                     .alarms = app.alarms(),
                     .calendarEvents = app.calendarEvents(),
                     .textures = m_celebrationTextures,
                     .systemSettings = m_notificationSettings,
                     .keys = &services.keys(),
                     .assistantSettings = [assistantSettings](QWidget* parent) -> QWidget* {
                         // Uses its own copy of the dependencies, since the settings open long
                         // after listHooks has returned.
                         return new ui::AssistantSettingsView(assistantSettings, parent);
                     },
                     .soundPreview =
                         [&previewPlayer = platform.previewPlayer, &sounds = platform.sounds,
                          previewSleeper = m_previewSleeper] {
                             // Each call makes a new preview player over the same sound player;
                             // the captured shared pointer keeps the sleeper alive for them.
                             return std::make_unique<ui::SoundPreviewPlayer>(previewPlayer, sounds,
                                                                             previewSleeper);
                         },
                     .previewAnimation = celebrate,
                     .version = build.version},
        .event = {.actions = services.eventActions(), .time = time}};
    // With an empty commit the build field keeps its default, so an unknown build is not passed on
    // as an empty text.
    if (!build.commit.empty()) {
        sheets.settings.build = build.commit;
    }

    ui::ReminderListView::Hooks hooks{.time = time,
                                      .eventActions = services.eventActions(),
                                      .systemSettings = m_notificationSettings,
                                      .continuousClock = platform.continuousClock,
                                      .celebrate = celebrate,
                                      .saveWarning = &services.alarmSaveWarning()};
    // Joins the three sheet factories into the single one the list takes. The dependency structs
    // are moved from here, so any change to them, such as the build text above, has to come
    // earlier.
    hooks.sheetFactory = ui::AssistantSheets::factory(
        std::move(capture), ui::SettingsSheets::chain(ui::EditingSheets::factory(std::move(editing)),
                                                      ui::SettingsSheets::factory(std::move(sheets))));
    hooks.windowSettingsPath = platform.windowSettingsPath;
    return hooks;
}

} // namespace brisvel::app
