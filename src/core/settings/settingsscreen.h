#pragma once

#include "core/models/appsettings.h"
#include "core/models/timeamount.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// The texts and rules of the settings screen, one function per label, footer or list it shows. Every
// text is computed from the stored settings and the state of the shared services at drawing time.
namespace settingsscreen {

// The assistant row's value: "Configurado" with an API key, "Sin clave" without, and "Leyendo el
// llavero…" while the keyring has not answered yet (absent).
std::string assistantStatus(std::optional<bool> hasKey);

// The calendar row's value, in this order: no calendar chosen "Desactivado"; no full access "Sin acceso";
// one identifier "1 calendario"; else "N calendarios". Counts stored identifiers, existing or not.
std::string calendarSummary(std::size_t chosenCalendars, bool hasFullAccess);

// The "Sonido" footer, chosen by the silent-mode switch (alarms when on, notifications when off).
std::string soundFooter(bool ignoresSilentMode);

// The default snooze as the alarm buttons name it: "10 min", "2 h", "1 día", "3 días".
std::string shortAmountText(const TimeAmount& amount);
// The amount with its long unit: "1 minuto", "2 horas".
std::string amountText(const TimeAmount& amount);

// One option of a picker: its tag and its text.
template <class T> struct Option {
    T value;
    std::string text;
    bool operator==(const Option&) const = default;
};

// "Al detener": "Posponer <A>" (snooze), "Posponer y abrir la app" (snoozeOptions).
std::vector<Option<AlarmAction>> stopActionOptions(const TimeAmount& defaultSnooze);
// "Segundo botón": "Abrir app" (snoozeOptions), "Posponer <A>" (snooze), "Ninguno" (none).
std::vector<Option<AlarmAction>> secondaryActionOptions(const TimeAmount& defaultSnooze);
std::string alarmButtonsFooter(const TimeAmount& defaultSnooze);

// "Cada": 1, 2, 5, 10, 15 and 30 minutes and 1 hour, labelled "1 minuto" ... "1 hora".
std::vector<Option<TimeAmount>> followUpIntervalOptions();
// "Hasta": 3, 5, 10, 15, 20 and 30, labelled "3 veces" ...
std::vector<Option<std::int64_t>> followUpCountOptions();
// The follow-up footer; with rings on, the interval and the whole span (interval × count, at least 1).
std::string followUpFooter(const FollowUpSettings& followUp);

// The position among `options` whose value equals `value`; absent when none does, so that a picker shows
// no choice rather than a wrong one.
template <class T> std::optional<std::size_t> indexOf(const std::vector<Option<T>>& options, const T& value) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].value == value) {
            return i;
        }
    }
    return std::nullopt;
}

// The snooze options the "Posponer" section lists: sorted by length, each value and unit once.
std::vector<TimeAmount> sortedSnoozeOptions(const AppSettings& settings);
// "Recordar en 10 minutos".
std::string snoozeRowText(const TimeAmount& amount);
// The settings after deleting the rows at `offsets` (indices of sortedSnoozeOptions; out-of-range ones
// are ignored): every stored copy of each picked amount is removed. Absent when the delete would leave
// no distinct option, or picks nothing: nothing is to be saved then.
std::optional<AppSettings> deletingSnoozeOptions(const AppSettings& settings,
                                                 const std::set<std::size_t>& offsets);
// The settings with `amount` appended to the options (a repeated amount is stored again).
AppSettings addingSnoozeOption(const AppSettings& settings, const TimeAmount& amount);
// The settings with the default options (the default snooze untouched: the store moves it when needed).
AppSettings restoringSnoozeOptions(const AppSettings& settings);
// The settings with the default quick-adjust grid.
AppSettings restoringQuickAdjustGrid(const AppSettings& settings);
// The settings with one edited cell written into column `column` of the row of the cell's kind.
AppSettings settingCell(const AppSettings& settings, const QuickAdjustGrid::Cell& cell, std::int64_t column);

// "Sumar a un vencido": "Desde la fecha límite" (dueDate), "Desde ahora" (now).
std::vector<Option<OverdueAdditionBase>> overdueAdditionOptions();
std::string quickAdjustFooter(OverdueAdditionBase base);

// "Completar deslizando": "De derecha a izquierda", "De izquierda a derecha".
std::vector<Option<SwipeCompleteDirection>> swipeDirectionOptions();
// The footer of the completion section, by animation.
std::string completionFooter(CompletionAnimation animation);
// The "Mientras se ven" picker is shown only for fireworks.
bool showsFireworksInteraction(CompletionAnimation animation);
std::string checklistFooter(bool autoSavesChecklist);

// The rows of the alarm permission section.
enum class AlarmPermission { notDetermined, authorized, denied };
struct AlarmPermissionRows {
    bool offersRequest = false;       // "Permitir alarmas"
    std::optional<std::string> state; // "Permitidas" (green) or "Denegadas" (red)
    bool offersSettings = false;      // "Abrir Configuración"
    std::optional<std::string> error; // the alarm service's last error, in every state
    bool operator==(const AlarmPermissionRows&) const = default;
};
AlarmPermissionRows alarmPermissionRows(AlarmPermission permission,
                                        const std::optional<std::string>& lastError);

// The build text: the build name when it has a character, else "<version> (<build>)", each missing
// part read as "?".
std::string buildLabel(const std::optional<std::string>& buildName, const std::optional<std::string>& version,
                       const std::optional<std::string>& build);

// Section headers in order, and the fixed footers.
inline constexpr std::array<std::string_view, 12> kSectionHeaders{"Asistente",
                                                                  "Eventos",
                                                                  "Sonido",
                                                                  "Botones de la alarma",
                                                                  "Si ignoras la alarma",
                                                                  "Posponer",
                                                                  "Matriz de ajuste rápido",
                                                                  "Lista",
                                                                  "Al completar un recordatorio",
                                                                  "Listas con casillas",
                                                                  "Permiso de alarmas",
                                                                  "Acerca de"};
inline constexpr std::string_view kAssistantFooter =
    "Crea recordatorios dictando o con una foto: Groq convierte la voz en texto y un modelo de lenguaje la "
    "convierte en recordatorios, que revisas antes de guardar.";
inline constexpr std::string_view kEventsFooter =
    "Suena una alarma antes de cada evento de los calendarios que "
    "elijas, y sigue sonando hasta que lo confirmes en la app.";
inline constexpr std::string_view kSnoozeFooter = "Haz clic en la papelera para quitar una opción. Aparecen "
                                                  "al posponer desde la app y en «Abrir app» de la "
                                                  "alarma.";
inline constexpr std::string_view kListFooter =
    "Deslizar una fila en el sentido contrario muestra «Eliminar» y, si es de izquierda a derecha, "
    "«Posponer». "
    "Mantener pulsado un recordatorio pendiente también abre «Posponer».";

} // namespace settingsscreen
} // namespace brisvel::core
