/*
 * Builds the texts, unit lists and resulting cell for editing quick-adjust cells and snooze
 * amounts. An editor's title and its result are both chosen by the original cell's kind, so an
 * edit can change the time or amount but never turn one kind into another. The functions keep no
 * state and change none of their arguments.
 */
#include "core/settings/settingseditors.h"

namespace brisvel::core::settingseditors {

std::string gridCellEditorTitle(const QuickAdjustGrid::Cell& cell, int column) {
    std::string prefix;
    switch (cell.kind) {
    case QuickAdjustGrid::Cell::Kind::setTime:
        prefix = "Hora (columna ";
        break;
    case QuickAdjustGrid::Cell::Kind::add:
        prefix = "Sumar (columna ";
        break;
    case QuickAdjustGrid::Cell::Kind::subtract:
        prefix = "Restar (columna ";
        break;
    }
    // The column is zero-based while the title counts from one: column 2 of an add cell gives
    // "Sumar (columna 3)".
    return prefix + std::to_string(column + 1) + ")";
}

std::vector<TimeAmount::Unit> cellEditorUnits() {
    return {TimeAmount::allUnits.begin(), TimeAmount::allUnits.end()};
}

std::vector<TimeAmount::Unit> snoozeOptionUnits() {
    return {TimeAmount::Unit::minute, TimeAmount::Unit::hour, TimeAmount::Unit::day};
}

std::string stepperText(const TimeAmount& amount) {
    return std::to_string(amount.value) + " " + amount.unitLabel();
}

std::string unitSegmentText(std::int64_t value, TimeAmount::Unit unit) {
    std::string label = TimeAmount{value, unit}.unitLabel();
    // Every unit word starts with an ASCII letter.
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') {
        // Only the first byte changes, 'd' to 'D' in "días", so the multi-byte "í" after it stays
        // valid UTF-8.
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
    }
    return label;
}

QuickAdjustGrid::Cell editedCell(const QuickAdjustGrid::Cell& original, TimeOfDay time,
                                 const TimeAmount& amount) {
    switch (original.kind) {
    case QuickAdjustGrid::Cell::Kind::setTime:
        return QuickAdjustGrid::Cell::setTime(time);
    case QuickAdjustGrid::Cell::Kind::add:
        return QuickAdjustGrid::Cell::add(amount);
    case QuickAdjustGrid::Cell::Kind::subtract:
        return QuickAdjustGrid::Cell::subtract(amount);
    }
    // Reached only by a kind the switch doesn't list; the cell then comes back unedited.
    return original;
}

} // namespace brisvel::core::settingseditors
