#pragma once

#include "core/models/quickadjustgrid.h"
#include "core/models/timeamount.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brisvel::core {

// A cell of the quick-adjust matrix: row 0...2, column 0...3, both zero-based.
struct GridCellPosition {
    int row = 0;
    int column = 0;

    // The row and column in decimal joined by "-": "0-3".
    std::string id() const { return std::to_string(row) + "-" + std::to_string(column); }
    bool operator==(const GridCellPosition&) const = default;
};

namespace settingseditors {

// The amount fields' stepper runs within these bounds.
inline constexpr std::int64_t kMinimumAmount = 1;
inline constexpr std::int64_t kMaximumAmount = 999;

// The cell editor's title: "Hora (columna 1)", "Sumar (columna 3)", "Restar (columna 2)".
std::string gridCellEditorTitle(const QuickAdjustGrid::Cell& cell, int column);
// The units a cell editor offers (minute to month) and those of a new snooze option (minute, hour, day).
std::vector<TimeAmount::Unit> cellEditorUnits();
std::vector<TimeAmount::Unit> snoozeOptionUnits();
// The stepper's text: "15 minutos", "1 hora".
std::string stepperText(const TimeAmount& amount);
// A unit segment's text for the current value, first letter upper case: "Minuto", "Horas", "Días".
std::string unitSegmentText(std::int64_t value, TimeAmount::Unit unit);
// The edited cell handed back: the kind of the cell it came from, with the edited time or amount.
QuickAdjustGrid::Cell editedCell(const QuickAdjustGrid::Cell& original, TimeOfDay time,
                                 const TimeAmount& amount);

} // namespace settingseditors
} // namespace brisvel::core
