/*
 * Pins the Spanish texts and the small rules behind the editors of a grid cell and of a snooze
 * option. The tests call the functions directly with plain values, so no window or stored settings
 * take part. Columns are counted from zero in the code and from one in the titles.
 */
#include "core/settings/settingseditors.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using namespace brisvel::core::settingseditors;
using Cell = QuickAdjustGrid::Cell;
using Unit = TimeAmount::Unit;

namespace {

TEST(SettingsEditors, titlesCountColumnsFromOne) {
    EXPECT_EQ(gridCellEditorTitle(Cell::setTime({21, 0}), 0), "Hora (columna 1)");
    EXPECT_EQ(gridCellEditorTitle(Cell::add({1, Unit::day}), 2), "Sumar (columna 3)");
    EXPECT_EQ(gridCellEditorTitle(Cell::subtract({1, Unit::hour}), 1), "Restar (columna 2)");
    EXPECT_EQ((GridCellPosition{0, 3}.id()), "0-3");
}

TEST(SettingsEditors, unitSegmentsFollowTheValue) {
    struct Case {
        std::int64_t value;
        std::vector<std::string> segments;
    };
    // The value picks the form and not the unit: 1 takes the singular of each name and 2 the
    // plural.
    for (const Case& c : {Case{1, {"Minuto", "Hora", "Día", "Semana", "Mes"}},
                          Case{2, {"Minutos", "Horas", "Días", "Semanas", "Meses"}}}) {
        std::vector<std::string> segments;
        for (const Unit unit : cellEditorUnits()) {
            segments.push_back(unitSegmentText(c.value, unit));
        }
        EXPECT_EQ(segments, c.segments);
    }
    EXPECT_EQ(snoozeOptionUnits(), (std::vector<Unit>{Unit::minute, Unit::hour, Unit::day}));
    EXPECT_EQ(stepperText({1, Unit::minute}), "1 minuto");
    EXPECT_EQ(stepperText({15, Unit::minute}), "15 minutos");
}

// editedCell gets both a time and an amount, and the kind of the old cell decides which one
// counts: subtracting 10 minutes becomes subtracting 2 hours and 7:30 is dropped, while a setTime
// cell takes 7:30 and drops the amount.
TEST(SettingsEditors, editedCellKeepsTheKindOfTheCellEdited) {
    const TimeOfDay time{7, 30};
    const TimeAmount amount{2, Unit::hour};
    EXPECT_EQ(editedCell(Cell::subtract({10, Unit::minute}), time, amount), Cell::subtract(amount));
    EXPECT_EQ(editedCell(Cell::add({10, Unit::minute}), time, amount), Cell::add(amount));
    EXPECT_EQ(editedCell(Cell::setTime({21, 0}), time, amount), Cell::setTime(time));
}

} // namespace
