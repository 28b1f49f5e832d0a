/*
 * Computes the settings screen's labels, footers and picker options, and the settings that follow
 * from an edit. Each editing function takes the current settings by const reference and returns a
 * changed copy, so nothing takes effect until the caller stores the result. The snooze functions
 * depend on one another: rows are listed from a sorted list without repeats, and a delete
 * translates row positions through that same list back to the stored options, whose order and
 * copies may differ.
 */
#include "core/settings/settingsscreen.h"

#include "core/editing/timeamountsorting.h"
#include "core/foundation/checkedmath.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace brisvel::core::settingsscreen {

std::string assistantStatus(std::optional<bool> hasKey) {
    // An empty optional and one holding false are different answers, so absence is tested before
    // the value is read.
    if (!hasKey) {
        return "Leyendo el llavero…";
    }
    return *hasKey ? "Configurado" : "Sin clave";
}

std::string calendarSummary(std::size_t chosenCalendars, bool hasFullAccess) {
    // The zero count is tested before access, so someone who chose no calendar reads "Desactivado"
    // even when access is missing, rather than being told of an access problem that doesn't matter
    // to them.
    if (chosenCalendars == 0) {
        return "Desactivado";
    }
    if (!hasFullAccess) {
        return "Sin acceso";
    }
    if (chosenCalendars == 1) {
        return "1 calendario";
    }
    return std::to_string(chosenCalendars) + " calendarios";
}

std::string soundFooter(bool ignoresSilentMode) {
    if (ignoresSilentMode) {
        return "Los recordatorios llegan como alarmas: suenan en su propia ventana aunque el escritorio esté "
               "en modo No molestar.";
    }
    return "Los recordatorios llegan como notificaciones del escritorio: respetan el modo No molestar. Se "
           "programan las 64 más próximas.";
}

std::string shortAmountText(const TimeAmount& amount) {
    return std::to_string(amount.value) + " " + amount.shortUnitLabel();
}

std::string amountText(const TimeAmount& amount) {
    return std::to_string(amount.value) + " " + amount.unitLabel();
}

std::vector<Option<AlarmAction>> stopActionOptions(const TimeAmount& defaultSnooze) {
    return {{AlarmAction::snooze, "Posponer " + shortAmountText(defaultSnooze)},
            {AlarmAction::snoozeOptions, "Posponer y abrir la app"}};
}

// Offers the same snooze and snoozeOptions actions as stopActionOptions, but in the other order,
// with a shorter text for opening the app and with none as an extra choice. The default snooze
// only shapes the label; the option's value is the action alone.
std::vector<Option<AlarmAction>> secondaryActionOptions(const TimeAmount& defaultSnooze) {
    return {{AlarmAction::snoozeOptions, "Abrir app"},
            {AlarmAction::snooze, "Posponer " + shortAmountText(defaultSnooze)},
            {AlarmAction::none, "Ninguno"}};
}

std::string alarmButtonsFooter(const TimeAmount& defaultSnooze) {
    return "Ningún botón de la alarma completa el recordatorio: para completarlo hay que deslizar «Desliza "
           "para completar» en la app. «Abrir app» pospone " +
           shortAmountText(defaultSnooze) +
           " (por si no terminas) y abre la app para completar o elegir otro tiempo.";
}

std::vector<Option<TimeAmount>> followUpIntervalOptions() {
    std::vector<Option<TimeAmount>> options;
    // The order here is the order the picker shows. A stored interval matches an entry only if it
    // equals it as a TimeAmount, so these values also decide which choice indexOf can find.
    for (const TimeAmount amount :
         {TimeAmount{1, TimeAmount::Unit::minute}, TimeAmount{2, TimeAmount::Unit::minute},
          TimeAmount{5, TimeAmount::Unit::minute}, TimeAmount{10, TimeAmount::Unit::minute},
          TimeAmount{15, TimeAmount::Unit::minute}, TimeAmount{30, TimeAmount::Unit::minute},
          TimeAmount{1, TimeAmount::Unit::hour}}) {
        options.push_back({amount, amountText(amount)});
    }
    return options;
}

std::vector<Option<std::int64_t>> followUpCountOptions() {
    std::vector<Option<std::int64_t>> options;
    for (const std::int64_t count : {3, 5, 10, 15, 20, 30}) {
        options.push_back({count, std::to_string(count) + " veces"});
    }
    return options;
}

std::string followUpFooter(const FollowUpSettings& followUp) {
    if (!followUp.isEnabled) {
        return "Si no tocas ningún botón, el recordatorio queda en «Vencidos» sin volver a sonar.";
    }
    const TimeAmount interval = followUp.interval;
    // The span's magnitude; an overflowing product (only from hand-edited data) shows the largest value.
    std::int64_t span = std::numeric_limits<std::int64_t>::max();
    // Without a usable product, span keeps the largest value it was given above. Normally the
    // product replaces it: an interval of 5 minutes with a count of 10 gives a span of 50.
    if (const auto product = checkedMul(interval.value, followUp.count)) {
        // The smallest int64 has no positive counterpart, so negating it would overflow. It is
        // left out here and the span stays at the largest value.
        if (*product != std::numeric_limits<std::int64_t>::min()) {
            span = *product < 0 ? -*product : *product;
        }
    }
    // A zero interval or count would announce a span of nothing; it is shown as 1 of the
    // interval's unit.
    if (span == 0) {
        span = 1;
    }
    // The span keeps the interval's unit and isn't converted to a larger one: 30 minutes with a
    // count of 30 reads as 900 minutes, not as hours.
    const TimeAmount total{span, interval.unit};
    return "Cada recordatorio deja programadas alarmas extra cada " + amountText(interval) + " durante " +
           amountText(total) + ". Al completar o posponer se cancelan. Así suena aunque no abras la app.";
}

std::vector<TimeAmount> sortedSnoozeOptions(const AppSettings& settings) {
    // Sorting works on a copy, so the stored order is left as it was. Row positions on screen
    // therefore are not positions in settings.snoozeOptions.
    std::vector<TimeAmount> options = settings.snoozeOptions;
    sortTimeAmounts(options);
    return uniqueTimeAmounts(options);
}

std::string snoozeRowText(const TimeAmount& amount) {
    return "Recordar en " + amountText(amount);
}

// Works in two steps: offsets become amounts through the sorted list, then those amounts are
// erased from the stored list by equality. With 10, 5 and 10 minutes stored, the rows are 5 and
// 10; deleting offset 1 picks 10, removes both copies and leaves 5.
std::optional<AppSettings> deletingSnoozeOptions(const AppSettings& settings,
                                                 const std::set<std::size_t>& offsets) {
    const std::vector<TimeAmount> listed = sortedSnoozeOptions(settings);
    std::vector<TimeAmount> picked;
    for (const std::size_t offset : offsets) {
        // The bounds test must come first, as it guards the listed[offset] reads that follow.
        // Skipping amounts already picked keeps picked.size() a count of distinct amounts, which
        // the comparison with listed.size() below relies on.
        if (offset < listed.size() &&
            std::find(picked.begin(), picked.end(), listed[offset]) == picked.end()) {
            picked.push_back(listed[offset]);
        }
    }
    // Both sizes count distinct amounts. With two rows listed, picking one goes on and picking
    // both returns nothing, even if the stored list holds more than two entries because of copies.
    if (picked.empty() || picked.size() >= listed.size()) {
        return std::nullopt;
    }
    AppSettings next = settings;
    // Erasing from the stored list rather than saving the sorted one keeps the order of the
    // remaining options and any copies among them.
    std::erase_if(next.snoozeOptions, [&](const TimeAmount& amount) {
        return std::find(picked.begin(), picked.end(), amount) != picked.end();
    });
    return next;
}

// A repeated amount needs no check here: sortedSnoozeOptions lists it once and
// deletingSnoozeOptions removes every copy together.
AppSettings addingSnoozeOption(const AppSettings& settings, const TimeAmount& amount) {
    AppSettings next = settings;
    next.snoozeOptions.push_back(amount);
    return next;
}

AppSettings restoringSnoozeOptions(const AppSettings& settings) {
    AppSettings next = settings;
    next.snoozeOptions = AppSettings::defaultSnoozeOptions();
    return next;
}

AppSettings restoringQuickAdjustGrid(const AppSettings& settings) {
    AppSettings next = settings;
    next.quickAdjustGrid = QuickAdjustGrid::defaults();
    return next;
}

AppSettings settingCell(const AppSettings& settings, const QuickAdjustGrid::Cell& cell, std::int64_t column) {
    AppSettings next = settings;
    // Only the column is passed, because the cell's own kind tells the grid which row it belongs
    // to.
    next.quickAdjustGrid.setCell(cell, column);
    return next;
}

std::vector<Option<OverdueAdditionBase>> overdueAdditionOptions() {
    return {{OverdueAdditionBase::dueDate, "Desde la fecha límite"},
            {OverdueAdditionBase::now, "Desde ahora"}};
}

std::string quickAdjustFooter(OverdueAdditionBase base) {
    std::string text =
        "Haz clic en una celda para cambiarla. La primera fila fija la hora, la segunda suma y la "
        "tercera resta. ";
    // The opening sentence ends in a space because one of these two continuations is always
    // appended to it.
    if (base == OverdueAdditionBase::dueDate) {
        text += "Si el recordatorio ya venció, +10 min, +1 h, etc. suman a su fecha límite, aunque ya haya "
                "pasado.";
    } else {
        text += "Si el recordatorio ya venció, +10 min, +1 h, etc. suman desde ahora, como al posponer, y "
                "fijar una hora que ya pasó la pone al día siguiente. Restar siempre parte de la fecha "
                "límite.";
    }
    return text;
}

std::vector<Option<SwipeCompleteDirection>> swipeDirectionOptions() {
    return {{SwipeCompleteDirection::rightToLeft, "De derecha a izquierda"},
            {SwipeCompleteDirection::leftToRight, "De izquierda a derecha"}};
}

std::string completionFooter(CompletionAnimation animation) {
    switch (animation) {
    case CompletionAnimation::off:
        return "Completar un recordatorio no tiene animación.";
    case CompletionAnimation::fireworks:
        return "Fuegos artificiales, nunca iguales. «Bloquear la app» impide usarla mientras se ven; «Tocar "
               "para terminar» lo impide hasta que un clic los acaba; «Permitir usar la app» no impide "
               "nada.";
    // Takes in every animation other than off and fireworks, so an animation added to the enum
    // gets this text without a warning from the switch.
    default:
        return "La animación se ve encima de la app sin detenerla: puedes seguir usándola mientras dura.";
    }
}

bool showsFireworksInteraction(CompletionAnimation animation) {
    return animation == CompletionAnimation::fireworks;
}

std::string checklistFooter(bool autoSavesChecklist) {
    if (autoSavesChecklist) {
        return "Al marcar o desmarcar una casilla mientras editas un recordatorio, el cambio se guarda al "
               "instante, sin tocar «Guardar». Cancelar no revierte esos cambios.";
    }
    return "Mientras editas un recordatorio, las casillas se guardan al tocar «Guardar»; Cancelar descarta "
           "los "
           "cambios. Marcar una casilla desde la lista siempre se guarda al instante.";
}

// Starts from rows that show nothing and turns on what the permission calls for: a request while
// undetermined, a state when authorized, a state and the way to the settings when denied. At most
// one of the two buttons is offered.
AlarmPermissionRows alarmPermissionRows(AlarmPermission permission,
                                        const std::optional<std::string>& lastError) {
    AlarmPermissionRows rows;
    switch (permission) {
    case AlarmPermission::notDetermined:
        rows.offersRequest = true;
        break;
    case AlarmPermission::authorized:
        rows.state = "Permitidas";
        break;
    case AlarmPermission::denied:
        rows.state = "Denegadas";
        rows.offersSettings = true;
        break;
    }
    // Set after the switch so that an error shows whatever the permission is; an absent error
    // clears the row.
    rows.error = lastError;
    return rows;
}

std::string buildLabel(const std::optional<std::string>& buildName, const std::optional<std::string>& version,
                       const std::optional<std::string>& build) {
    if (buildName && !buildName->empty()) {
        return *buildName;
    }
    // Only an absent part becomes "?": version "1.2" without a build gives "1.2 (?)", while a
    // version that is present but empty is printed as it is.
    return version.value_or("?") + " (" + build.value_or("?") + ")";
}

} // namespace brisvel::core::settingsscreen
