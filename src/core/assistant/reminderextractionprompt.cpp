/*
 * Builds the two messages sent to the language model by joining fixed Spanish text with values
 * worked out from a date and a calendar. The system message runs in a set order: task, current
 * moment, list of coming days, an example reply with a real date spliced into it, then the rules.
 * The list and the example come from the same start of day and the same ISO formatter, so the
 * dates the model reads agree with each other. The user message is chosen separately from the
 * trimmed text and the photo flag, and both builders must get the same flag for the two to match.
 */
#include "core/assistant/reminderextraction.h"
#include "core/foundation/text.h"
#include "core/models/timeamount.h"

#include <cstdio>

namespace brisvel::core {

namespace {

// Stops inside the open quotes of the "due" value, so a date and time must be appended directly,
// followed by the next piece, which closes the quotes. Unlike the other pieces it has no leading
// line break to strip.
constexpr std::string_view kReplyShape =
    R"PROMPT(Responde sólo con un objeto JSON, sin texto antes ni después, con esta forma:
{"reminders":[{"title":"Llamar al dentista","due":")PROMPT";

// Closes the example's "due" text, then describes each field and the rules; ends with a line break.
constexpr std::string_view kFieldsAndRules = R"PROMPT(
","repeat":null}]}

Cada recordatorio:
- "title": lo que hay que hacer, corto y claro, en el idioma de la nota y empezando con mayúscula. Conserva los datos útiles (nombres, cantidades, lugares), pero no pongas la fecha, la hora ni la repetición.
- "due": fecha y hora local en que debe sonar por primera vez, con el formato AAAA-MM-DDTHH:MM (24 horas, sin zona horaria). Debe ser posterior a ahora.
- "repeat": null si no se repite. Si se repite, un objeto:
  {"frequency":"weekly","interval":1,"weekdays":["monday","thursday"],"day_of_month":null,"last_day_of_month":false,"month":null}
  - "frequency": "hourly", "daily", "weekly", "monthly" o "yearly".
  - "interval": cada cuántas unidades (2 = cada 2 horas, días, semanas, meses o años). Quincenal = "weekly" con interval 2.
  - "weekdays" (sólo weekly): monday, tuesday, wednesday, thursday, friday, saturday, sunday. Entre semana = monday a friday; fines de semana = saturday y sunday.
  - "day_of_month" (monthly y yearly): día del mes. "last_day_of_month": true para el último día de cada mes.
  - "week_of_month" (monthly, con un solo día en "weekdays"): para "el primer lunes", "el último domingo", etc.: 1 a 4 = primero a cuarto; -1 = último, -2 = penúltimo, -3 = antepenúltimo. Si no, null.
  - "month" (yearly): mes del 1 al 12.
  - La hora de la repetición es la de "due", y "due" es la primera vez que toca según la repetición.

Reglas:
- Haz un recordatorio por cada cosa distinta que haya que recordar. Si algo debe sonar en momentos distintos que no siguen una repetición, haz uno por cada momento.
- Si no se dice la hora: en la mañana = 09:00, al mediodía = 12:00, en la tarde = 16:00, en la noche = 20:00; sin ninguna pista, 09:00.
- Si no se dice el día: hoy si esa hora todavía no pasa; si ya pasó, mañana.
- "En 10 minutos", "en 2 horas", etc. cuentan desde ahora.
- "El lunes", "el viernes", etc. es el próximo día con ese nombre; si es hoy y la hora ya pasó, el de la semana siguiente.
- "Un día antes", "una hora antes", etc. se cuentan desde la fecha del evento que se menciona.
)PROMPT";

// Goes in only when there are photos. Its closing line break keeps the last rule on a line of its
// own.
constexpr std::string_view kPhotoRule = R"PROMPT(
- Las indicaciones del usuario mandan sobre lo que se ve en las fotos. Sin indicaciones, crea un recordatorio por cada tarea, cita o fecha límite que aparezca (p. ej. un recibo con fecha de pago: «Pagar …» ese día).
)PROMPT";

// A separate piece so that the optional photo rule can come before it.
constexpr std::string_view kLastRule = R"PROMPT(
- Si no hay nada que recordar, responde {"reminders":[]}.
)PROMPT";

// The raw texts above open with a line break of the source layout.
std::string_view withoutFirstLine(std::string_view text) {
    // Drops exactly one character without checking it, so the text must be non-empty and begin
    // with a line break; anything else would lose its first letter.
    return text.substr(1);
}

// The format must use only long long conversions, two or three of them. With two, as for "05:30",
// the extra argument is passed to snprintf and ignored.
std::string formatted(const char* format, long long a, long long b, long long c = 0) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c);
    // snprintf returns the length it wanted, not the length it wrote, so the count is capped at
    // 63, and an error (negative) gives an empty string.
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)) : 0);
}

// A name of the table, or the empty text for a number outside it.
template <std::size_t N>
std::string_view nameAt(const std::array<std::string_view, N>& table, std::int64_t index) {
    // The sign is tested before the cast, because a negative number turned into an unsigned one
    // would become a huge index.
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : "";
}

} // namespace

// The empty entry at 0 lets calendar numbers index the table directly, so 2 gives "lunes" with no
// subtraction. The month table works the same way.
const std::array<std::string_view, 8> ReminderExtraction::weekdayNames{
    "", "domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
const std::array<std::string_view, 13> ReminderExtraction::monthNames{
    "",      "enero",  "febrero",    "marzo",   "abril",     "mayo",     "junio",
    "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

std::string ReminderExtraction::isoDate(Date date, const Calendar& calendar) {
    const DateComponents parts = calendar.components(date);
    // Zero padding keeps the width fixed: 5 March 2026 gives 2026-03-05. Parts the calendar leaves
    // out become year 0, month 1 and day 1.
    return formatted("%04lld-%02lld-%02lld", parts.year.value_or(0), parts.month.value_or(1),
                     parts.day.value_or(1));
}

std::string ReminderExtraction::utcOffsetText(const Calendar& calendar, Date date) {
    const auto seconds = static_cast<long long>(calendar.utcOffset(date));
    const bool east = seconds >= 0;
    // Splitting the absolute value keeps the sign out of the division. For -1800 seconds this is
    // 30 minutes, printed as 00:30 after the minus; a sign taken from the hours would be lost,
    // since they are 0.
    const long long minutes = (east ? seconds : -seconds) / 60;
    std::string text = "UTC";
    text += east ? "+" : "\u2212";
    text += formatted("%02lld:%02lld", minutes / 60, minutes % 60);
    return text;
}

std::vector<std::string> ReminderExtraction::upcomingDays(Date start, const Calendar& calendar) {
    std::vector<std::string> lines;
    for (int n = 0; n < 14; ++n) {
        // Each day is counted from the start rather than from the day before, so one that cannot
        // be computed leaves the later ones correct.
        const auto date = calendar.adding(CalendarComponent::day, n, start);
        if (!date) {
            continue;
        }
        const DateComponents parts = calendar.components(*date);
        if (!parts.month || !parts.day || !parts.weekday) {
            continue;
        }
        std::string line = "- ";
        // The label follows the offset and not the position in the list, so "mañana" still marks
        // the second day if the first was skipped.
        line += n == 0 ? "hoy " : n == 1 ? "mañana " : "";
        line += nameAt(weekdayNames, *parts.weekday);
        line += " ";
        line += std::to_string(*parts.day);
        line += " de ";
        line += nameAt(monthNames, *parts.month);
        line += " = ";
        line += isoDate(*date, calendar);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string ReminderExtraction::systemPrompt(Date now, const Calendar& calendar, bool hasPhotos) {
    const DateComponents parts = calendar.components(now);
    const TimeOfDay time = TimeOfDay::fromDate(now, calendar);
    // Midnight of the current day is the base for both the day list and the example's date,
    // whatever the hour of `now`.
    const Date startOfToday = calendar.startOfDay(now);

    std::string prompt = "Conviertes ";
    prompt += hasPhotos
                  ? "fotos (listas, notas a mano, citas, recibos, invitaciones o capturas de pantalla) y las "
                    "indicaciones opcionales del usuario"
                  : "notas dictadas o escritas";
    prompt +=
        " en recordatorios para una app de alarmas: cada recordatorio suena en su fecha y hora.\n\nAhora es ";
    prompt += nameAt(weekdayNames, parts.weekday.value_or(1));
    prompt += " ";
    prompt += std::to_string(parts.day.value_or(1));
    prompt += " de ";
    prompt += nameAt(monthNames, parts.month.value_or(1));
    prompt += " de ";
    prompt += std::to_string(parts.year.value_or(2000));
    prompt += ", ";
    // The hour is not padded but the minutes are, so five past nine reads 9:05.
    prompt += formatted("%lld:%02lld", time.hour, time.minute);
    prompt += " (hora local; zona horaria ";
    prompt += calendar.timeZoneId();
    prompt += ", ";
    prompt += utcOffsetText(calendar, now);
    prompt += ").\nPróximos días:\n";
    const std::vector<std::string> days = upcomingDays(startOfToday, calendar);
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (i > 0) {
            prompt += "\n";
        }
        prompt += days[i];
    }
    prompt += "\n\n";
    prompt += kReplyShape;
    // The example is due tomorrow at 09:00, which keeps it later than now, as the rules demand of
    // "due". If tomorrow cannot be computed, today's date is used.
    prompt += isoDate(calendar.adding(CalendarComponent::day, 1, startOfToday).value_or(now), calendar);
    prompt += "T09:00";
    prompt += withoutFirstLine(kFieldsAndRules);
    if (hasPhotos) {
        prompt += withoutFirstLine(kPhotoRule);
    }
    const std::string_view last = withoutFirstLine(kLastRule);
    // Cuts the final line break so that the prompt ends with the text of the last rule.
    prompt += last.substr(0, last.size() - 1);
    return prompt;
}

std::string ReminderExtraction::userPrompt(std::string_view text, bool hasPhotos) {
    const std::string t = text::trimmed(text);
    // Without photos, a blank text still yields the "Nota:" heading with nothing under it; only
    // the photo case has a replacement for missing text.
    if (!hasPhotos) {
        return "Nota:\n" + t;
    }
    if (t.empty()) {
        return "Sin indicaciones: crea los recordatorios a partir de las fotos.";
    }
    return "Indicaciones:\n" + t;
}

} // namespace brisvel::core
