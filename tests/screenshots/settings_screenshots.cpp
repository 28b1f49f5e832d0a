// Draws the settings screens in the states worth looking at and writes each as a PNG into the folder
// given as the first argument: every section of the settings (in three parts, and again with the rings
// off and another animation), the sound picker, the cell and new-option editors, the calendar screen in
// each access state, and an event's detail with a linkified note. Run by tools/settings-screenshots.sh
// (offscreen, Spanish locale, Madrid time).
#include "services/calendar/calendareventsource.h"
#include "support/fakecalendareventactions.h"
#include "support/fakeeventstore.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakesystemsettingslink.h"
#include "support/listenvironment.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/settings/calendareventdetailview.h"
#include "ui/settings/calendarsettingsview.h"
#include "ui/settings/formpage.h"
#include "ui/settings/settingsview.h"
#include "ui/settings/soundpickerview.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <cstdio>

using namespace brisvel;
using testing::ListEnvironment;

namespace {

QString g_folder;

void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

void write(const QPixmap& pixmap, const QString& name) {
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    if (!pixmap.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

void save(QWidget& widget, const char* name) {
    settle();
    write(widget.grab(), QString::fromLatin1(name));
}

// The whole screen, where there is a real one to grab.
void saveScreen(const char* name) {
    settle();
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        write(QGuiApplication::primaryScreen()->grabWindow(0), QString::fromLatin1(name));
    }
}

// The whole form, cut into parts of at most `height` pixels at section boundaries.
void saveForm(ui::SettingsView& view, const char* name) {
    settle();
    QWidget* content = view.form()->widget();
    view.form()->setWidgetResizable(false); // the whole form at its full height
    content->resize(view.form()->viewport()->width(), content->sizeHint().height());
    settle();
    int top = 0;
    int part = 1;
    const int height = 900;
    while (top < content->height()) {
        int bottom = std::min(content->height(), top + height);
        // End at the last section that fits.
        for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect box = child->geometry();
            if (box.top() > top && box.bottom() > bottom && box.top() < bottom) {
                bottom = box.top();
                break;
            }
        }
        write(content->grab(QRect(0, top, content->width(), bottom - top)),
              QString::fromLatin1(name) + QStringLiteral("-%1").arg(part++));
        top = bottom;
    }
    view.form()->setWidgetResizable(true);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_screenshots FOLDER\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 9, 20));
    testing::FakeEventStore events;
    testing::FakeRefreshScheduler scheduler;
    services::CalendarEventSource calendars(services::CalendarEventSource::Dependencies{
        .store = events,
        .syncRequester = env.sync,
        .refreshScheduler = scheduler,
        .logger = std::make_shared<testing::RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                             QStringLiteral("calendar")),
        .clock = env.clock,
        .localeId = [] { return std::string("es_ES"); },
    });

    ui::CelebrationTextures textures;
    testing::FakeSystemSettingsLink systemSettings;
    const ui::SettingsView::Dependencies deps{
        .settings = *env.settings,
        .alarms = *env.alarms,
        .calendarEvents = calendars,
        .textures = textures,
        .systemSettings = systemSettings,
        .assistantSettings = [](QWidget* parent) -> QWidget* { return new QWidget(parent); },
        .version = "0.1.0",
        .build = "d131e44"};

    // The defaults, with two calendars chosen and access granted.
    events.setStatus(platform::EventAuthorizationStatus::fullAccess);
    events.setCalendars({{QStringLiteral("h"), QStringLiteral("Casa"), QStringLiteral("#34c759"), {}},
                         {QStringLiteral("w"), QStringLiteral("Equipo"), QStringLiteral("#007aff"),
                          QStringLiteral("Trabajo")},
                         {QStringLiteral("f"), QStringLiteral("Cumpleaños"), QStringLiteral("#ff9500"),
                          QStringLiteral("Trabajo")}});
    calendars.refresh();
    core::AppSettings settings = env.settings->stored();
    settings.calendarAlarms.calendarIDs = {"h", "w"};
    env.settings->update(settings);
    {
        ui::SettingsView view(deps);
        view.resize(480, 760);
        view.show();
        saveForm(view, "settings");
        save(view, "settings-window");

        view.openSound();
        save(view, "sound-picker");
        view.back();
        view.editCell({2, 1});
        settle();
        if (QDialog* editor = view.openEditor()) {
            save(*editor, "cell-editor-subtract");
            editor->reject();
        }
        settle();
        view.editCell({0, 3});
        settle();
        if (QDialog* editor = view.openEditor()) {
            save(*editor, "cell-editor-time");
            editor->reject();
        }
        settle();
        view.addSnoozeOption();
        settle();
        if (QDialog* editor = view.openEditor()) {
            save(*editor, "new-option-editor");
            editor->reject();
        }
        settle();

        // The sheet as it opens on the screen (capped to its height), then at the least height it can
        // be given, on the form and with the animation picker pushed. On a real screen (xcb) the whole
        // screen is written too.
        const QRect available = view.screen()->availableGeometry();
        view.resize(480, std::min(760, available.height()));
        view.move(available.center() - view.rect().center());
        view.openAnimation();
        save(view, "settings-animation-picker");
        saveScreen("settings-screen-animation-picker");
        const int pickerSmallest = view.minimumSizeHint().height();
        view.resize(480, pickerSmallest);
        save(view, "settings-animation-picker-smallest");
        saveScreen("settings-screen-animation-picker-smallest");
        view.back();
        view.resize(480, view.minimumSizeHint().height());
        save(view, "settings-smallest");
        std::printf("smallest height of the settings sheet: %d px (animation picker pushed: %d px)\n",
                    view.minimumSizeHint().height(), pickerSmallest);
    }

    // Rings off, notifications, another animation, permission denied with an error.
    settings = env.settings->stored();
    settings.followUp.isEnabled = false;
    settings.ignoresSilentMode = false;
    settings.completionAnimation = core::CompletionAnimation::confetti;
    settings.defaultSnooze = {2, core::TimeAmount::Unit::hour};
    env.settings->update(settings);
    env.alarms->setAuthorizationState(platform::AlarmAuthorizationState::denied);
    env.alarms->setLastError(QStringLiteral("No se pudo programar «Tomar agua»: sin espacio"));
    {
        ui::SettingsView view(deps);
        view.resize(480, 760);
        view.show();
        saveForm(view, "settings-variant");
    }

    // The calendar screen in each access state.
    const auto calendarShot = [&](platform::EventAuthorizationStatus status, std::optional<QString> error,
                                  const char* name) {
        events.setStatus(status);
        if (error) {
            events.answerRequestsWith(std::nullopt, *error);
            testing::runTask(calendars.requestAccessAgain());
        } else {
            events.answerRequestsWith(status);
            testing::runTask(calendars.requestAccessAgain());
        }
        ui::CalendarSettingsView view(*env.settings, calendars);
        view.resize(480, 760);
        view.show();
        save(view, name);
    };
    calendarShot(platform::EventAuthorizationStatus::notDetermined, std::nullopt, "calendar-undetermined");
    calendarShot(platform::EventAuthorizationStatus::denied,
                 QStringLiteral("No se pudo preguntar por el acceso."), "calendar-refused");
    calendarShot(platform::EventAuthorizationStatus::fullAccess, std::nullopt, "calendar-granted");
    events.setCalendars({});
    calendarShot(platform::EventAuthorizationStatus::fullAccess, std::nullopt, "calendar-granted-empty");

    // An event's detail: an hour and a half, a location and a note with links.
    core::SyncedCalendarEvent event;
    event.event.eventID = "dentista";
    event.event.title = "Revisión con el dentista";
    event.event.startDate = env.at(2025, 12, 15, 11, 0);
    event.event.endDate = env.at(2025, 12, 15, 12, 30);
    event.event.calendarID = "w";
    event.event.location = "Clínica Sonrisas, Calle Mayor 3";
    event.event.notes = "Traer la tarjeta. Cita: https://clinica.example.com/citas?id=42\nDudas: "
                        "recepcion@clinica.example.com";
    for (const auto& [lead, index] : std::vector<std::pair<int, int>>{{10, 0}, {0, 0}, {0, 1}}) {
        core::CalendarEventAlarm alarm;
        alarm.id = core::Uuid::random();
        alarm.event = event.event;
        alarm.leadMinutes = lead;
        alarm.ringIndex = index;
        alarm.fireDate = event.event.startDate.adding(-60.0 * lead + 60.0 * index);
        event.alarms.push_back(alarm);
    }
    testing::FakeCalendarEventActions eventActions;
    eventActions.calendars = {{QStringLiteral("w"), QStringLiteral("Equipo"), QStringLiteral("#007aff"),
                               QStringLiteral("Trabajo")}};
    eventActions.calendarApp = true;
    ui::CalendarEventDetailView detail(event, {.actions = eventActions, .time = env.time});
    detail.resize(460, 1000);
    detail.show();
    save(detail, "event-detail");
    return 0;
}
