/*
 * Wires a settings view to a list environment built for 9:00 on 15 December 2025, Madrid time, and
 * to fakes a test can steer and read back. The constructor builds the calendar source over the
 * fakes, and viewDependencies() passes the same objects to a view, so what a test does to a member
 * reaches an open view. A view made this way must be destroyed before the fixture.
 */
#pragma once

#include "services/calendar/calendareventsource.h"
#include "support/fakeeventstore.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakesystemsettingslink.h"
#include "support/listenvironment.h"
#include "support/recordinglogger.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/settings/settingsview.h"

#include <memory>

namespace brisvel::testing {

// The settings screen's world: the list's environment (settings, alarm sync over fakes, a counting sync
// requester) with a calendar source over a fake event store.
class SettingsFixture {
public:
    SettingsFixture() : env(*core::Calendar("Europe/Madrid", "es_ES", 2).date(2025, 12, 15, 9, 0)) {
        calendars =
            std::make_unique<services::CalendarEventSource>(services::CalendarEventSource::Dependencies{
                .store = events,
                .syncRequester = env.sync,
                .refreshScheduler = scheduler,
                .logger = std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                            QStringLiteral("calendar")),
                .clock = env.clock,
                .localeId = [] { return std::string("es_ES"); },
            });
    }

    ui::SettingsView::Dependencies viewDependencies() {
        return {.settings = *env.settings,
                .alarms = *env.alarms,
                .calendarEvents = *calendars,
                .textures = textures,
                .systemSettings = systemSettings,
                .version = "1.2",
                .build = "abc1234"};
    }

    // Gives a reference, so a test that compares with an earlier state copies it first.
    const core::AppSettings& stored() const { return env.settings->stored(); }
    void store(const core::AppSettings& settings) { env.settings->update(settings); }

    ListEnvironment env;
    FakeEventStore events;
    FakeRefreshScheduler scheduler;
    // Declared after env, events and scheduler, so it is destroyed before the objects it was built
    // from.
    std::unique_ptr<services::CalendarEventSource> calendars;
    ui::CelebrationTextures textures;
    // The desktop's notification settings, behind "Abrir Configuración".
    FakeSystemSettingsLink systemSettings;
};

} // namespace brisvel::testing
