/*
 * Turns a window's state into a phase, and a phase into flags naming the work that is due. Nothing
 * is carried out or remembered here, so the caller acts on the flags and passes in whether
 * observation has already begun.
 */
#include "core/list/scenephase.h"

namespace brisvel::core {

ScenePhaseWork scenePhaseWork(ScenePhase phase, bool hasChosenCalendars, bool calendarObservationStarted) {
    ScenePhaseWork work;
    switch (phase) {
    case ScenePhase::background:
        work.scheduleBackgroundRefresh = hasChosenCalendars;
        break;
    case ScenePhase::active:
        work.refreshCalendars = true;
        work.startCalendarObservation = !calendarObservationStarted;
        work.rearmOverdue = true;
        work.requestSync = true;
        break;
    case ScenePhase::inactive:
        break;
    }
    return work;
}

ScenePhase scenePhaseOf(bool windowVisible, bool windowMinimised) {
    // A minimised window counts as background even while it is reported visible; `inactive` never
    // comes out of here.
    return windowVisible && !windowMinimised ? ScenePhase::active : ScenePhase::background;
}

std::string calendarRefreshTaskIdentifier(std::optional<std::string_view> applicationIdentifier) {
    // An identifier that is present but empty is treated like a missing one, so the suffix never
    // stands alone.
    const std::string_view base = applicationIdentifier && !applicationIdentifier->empty()
                                      ? *applicationIdentifier
                                      : "BrisvelReminders";
    return std::string(base) + ".calendarRefresh";
}

} // namespace brisvel::core
