#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisvel::core {

// The phase of the app's one window: active while it is shown and not minimised, background while it
// is hidden to the tray or minimised.
enum class ScenePhase { active, inactive, background };

// The work of a scene-phase change.
struct ScenePhaseWork {
    bool scheduleBackgroundRefresh = false; // background, with a calendar chosen
    bool refreshCalendars = false;          // active
    bool startCalendarObservation = false;  // active, the first time only
    bool rearmOverdue = false;              // active, with the ids of the alarms ringing now
    bool requestSync = false;               // active

    bool operator==(const ScenePhaseWork&) const = default;
};

// What a change to `phase` does. Moving to the background asks for the next background refresh when
// at least one calendar is chosen; becoming active refreshes the calendars, starts the calendar-change
// observation unless it was started before, re-arms overdue reminders and requests a sync; the inactive
// phase does nothing.
ScenePhaseWork scenePhaseWork(ScenePhase phase, bool hasChosenCalendars, bool calendarObservationStarted);

// The phase of a window from what the window system says of it.
ScenePhase scenePhaseOf(bool windowVisible, bool windowMinimised);

// The identifier of the background calendar refresh: the application's identifier, or "BrisvelReminders"
// when it has none, followed by ".calendarRefresh".
std::string calendarRefreshTaskIdentifier(std::optional<std::string_view> applicationIdentifier);

// The earliest a background refresh may run after it is asked for: six hours.
inline constexpr double kBackgroundRefreshDelaySeconds = 21600.0;

} // namespace brisvel::core
