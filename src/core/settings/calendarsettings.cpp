/*
 * Prepares the contents of the calendar settings: lead-time labels, the rows for each access
 * state, the footer, the account groups and the changed selection. The functions share no mutable
 * state and return new values, so the caller has to keep the results.
 */
#include "core/settings/calendarsettings.h"

#include <algorithm>

namespace brisvel::core::calendarsettings {

std::vector<std::int64_t> leadTimeOptions() {
    return {1, 5, 10, 15};
}

std::string leadTimeLabel(std::int64_t minutes) {
    if (minutes == 1) {
        return "1 minuto antes";
    }
    return std::to_string(minutes) + " minutos antes";
}

AccessRows accessRows(Access access, const std::optional<std::string>& lastError) {
    // The rows start hidden, and each access state turns on exactly one of the three flags.
    AccessRows rows;
    switch (access) {
    case Access::notDetermined:
        rows.offersRequest = true;
        break;
    case Access::granted:
        rows.state = "Acceso permitido";
        rows.showsSettings = true;
        break;
    case Access::refused:
        rows.state = "Sin acceso a los eventos";
        rows.offersAskingAgain = true;
        break;
    }
    rows.error = lastError;
    return rows;
}

std::string accessFooter() {
    // The number of days is taken from kPlannedDays, so the sentence follows that constant.
    return "Por cada evento de los calendarios que elijas suena una alarma, con el sonido y el modo de "
           "silencio de los recordatorios. Se programan los eventos de los próximos " +
           std::to_string(kPlannedDays) +
           " días; se actualizan al abrir la app y, cada pocas horas, en segundo plano. Los eventos de todo "
           "el "
           "día, cancelados o rechazados no suenan.";
}

std::vector<CalendarGroup> calendarGroups(const std::vector<std::string>& sourceTitles) {
    std::vector<CalendarGroup> groups;
    for (std::size_t i = 0; i < sourceTitles.size(); ++i) {
        // The name is replaced before the comparison, so an untitled calendar joins a neighbour
        // whose account is titled "Otros".
        const std::string name = sourceTitles[i].empty() ? std::string("Otros") : sourceTitles[i];
        // Only the last group is compared, which keeps the list's order: titles A, A, B, A give A
        // with 0 and 1, B with 2, and a second A with 3.
        if (!groups.empty() && groups.back().source == name) {
            groups.back().calendars.push_back(i);
        } else {
            groups.push_back({name, {i}});
        }
    }
    return groups;
}

std::vector<std::string> togglingCalendar(std::vector<std::string> chosen, const std::string& identifier) {
    const auto it = std::find(chosen.begin(), chosen.end(), identifier);
    if (it != chosen.end()) {
        chosen.erase(it);
    } else {
        chosen.push_back(identifier);
    }
    return chosen;
}

} // namespace brisvel::core::calendarsettings
