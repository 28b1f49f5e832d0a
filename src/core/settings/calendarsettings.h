#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core::calendarsettings {

// The days ahead whose events are planned, as the access footer says.
inline constexpr std::int64_t kPlannedDays = 7;

// The lead-time options, in minutes, and their labels: "1 minuto antes", "5 minutos antes".
std::vector<std::int64_t> leadTimeOptions();
std::string leadTimeLabel(std::int64_t minutes);

// What the access section shows.
enum class Access { notDetermined, granted, refused };
struct AccessRows {
    bool offersRequest = false;       // "Permitir acceso a los calendarios"
    std::optional<std::string> state; // "Acceso permitido" (green) or "Sin acceso a los eventos" (red)
    bool offersAskingAgain = false;   // "Abrir Configuración": asks the question again
    std::optional<std::string> error; // the last failed request, in every state
    bool showsSettings = false;       // the lead time, the start ring and the calendars
    bool operator==(const AccessRows&) const = default;
};
AccessRows accessRows(Access access, const std::optional<std::string>& lastError);
std::string accessFooter();

// Neighbouring calendars of one account, as the screen lists them.
struct CalendarGroup {
    std::string source;                 // the account's title, "Otros" for calendars without one
    std::vector<std::size_t> calendars; // positions in the calendar list, in its order
    bool operator==(const CalendarGroup&) const = default;
};
// Groups the calendars (given by their accounts' titles, empty for none, in the list's order): a calendar
// joins the last group when it has the same source, else it starts a new one.
std::vector<CalendarGroup> calendarGroups(const std::vector<std::string>& sourceTitles);

// The chosen identifiers after a tap on a calendar: the first copy removed when it is chosen, else
// the identifier appended at the end.
std::vector<std::string> togglingCalendar(std::vector<std::string> chosen, const std::string& identifier);

inline constexpr std::string_view kLeadTimeFooter = "Cada evento suena este tiempo antes de empezar. Al "
                                                    "detener la alarma, vuelve a sonar un minuto después, y "
                                                    "así hasta que confirmes el evento con «Enterado» en la "
                                                    "app; «Abrir app» en la alarma te lleva directo al "
                                                    "evento.";
inline constexpr std::string_view kStartRingFooter =
    "Un evento que ya confirmaste con «Enterado» suena cuando empieza y repite cada minuto hasta que lo "
    "vuelvas "
    "a confirmar. Antes de su hora no se puede confirmar otra vez. Apagado, los eventos confirmados ya no "
    "suenan.";
inline constexpr std::string_view kNoCalendars = "No hay calendarios en este equipo.";

} // namespace brisvel::core::calendarsettings
