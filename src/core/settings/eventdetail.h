#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/calendareventalarm.h"
#include "core/models/syncedcalendarevent.h"

#include <optional>
#include <string>
#include <string_view>

namespace brisvel::core::eventdetail {

// The state of one planned ring: "Sin confirmar" for a re-ring, "Al empezar" for a first ring at the
// start, else "<lead> min antes".
std::string alarmStateText(const CalendarEventAlarm& alarm);

// "Enterado" waits while the event was confirmed already (an at-start ring is planned) and has not begun
// at `date`.
bool canAcknowledge(const SyncedCalendarEvent& event, Date date);
// The footer under "Enterado" at `date`, following the same condition.
std::string confirmationFooter(const SyncedCalendarEvent& event, Date date);

// "Termina": the end's time when it falls on the start's day, else its relative date text. Absent when
// the event has no end later than its start (then neither "Termina" nor "Duración" is shown).
std::optional<std::string> endText(const CalendarEventSnapshot& event, Date now, const Calendar& calendar);
// "Duración": the time from start to end in days, hours and minutes with wide Spanish units, zero units
// left out ("1 día, 2 horas y 5 minutos", "2 días"); whole minutes only. Absent as for endText.
std::optional<std::string> durationText(const CalendarEventSnapshot& event);
// The same for a span in seconds (negative spans count as zero).
std::string durationText(double seconds);

// A ring's fire time, time only, in the user's locale and zone.
std::string fireTimeText(const CalendarEventAlarm& alarm);

inline constexpr std::string_view kAlarmsFooter =
    "El evento viene de tu aplicación de calendario; para cambiarlo, edítalo ahí.";

} // namespace brisvel::core::eventdetail
