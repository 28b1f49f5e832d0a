#pragma once

#include "core/foundation/json.h"
#include "core/models/timeamount.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brisvel::core {

// The 3 × 4 buttons of the reminder editor that change a due date: set a time, add, subtract.
// The stored lists may hold any number of entries; `rows()` always gives four per row.
struct QuickAdjustGrid {
    // One button of the grid. Cells are never stored; only the grid's lists are.
    struct Cell {
        enum class Kind { setTime, add, subtract };
        Kind kind = Kind::setTime;
        TimeOfDay time;    // setTime
        TimeAmount amount; // add, subtract

        static Cell setTime(TimeOfDay time) { return Cell{Kind::setTime, time, {}}; }
        static Cell add(TimeAmount amount) { return Cell{Kind::add, {}, amount}; }
        static Cell subtract(TimeAmount amount) { return Cell{Kind::subtract, {}, amount}; }

        // The caption: ("9:05", ""), ("+10", "min"), ("−10", "min") with the minus sign U+2212.
        std::pair<std::string, std::string> label() const;
        // The spoken description: "Cambiar la hora a las 9:05", "Sumar 10 minutos", "Restar 1 hora".
        std::string accessibilityLabel() const;

        // Same case and equal payload; the payload of the other case does not take part.
        bool operator==(const Cell& other) const;
    };
    static constexpr std::size_t kColumns = 4;
    using Row = std::array<Cell, kColumns>;

    // A default-constructed grid equals `defaults()`: times 10:00, 14:00, 18:00, 21:00; additions and
    // subtractions 10 minutes, 1 hour, 1 day, 1 week.
    std::vector<TimeOfDay> times = defaultTimes();
    std::vector<TimeAmount> additions = defaultAmounts();
    std::vector<TimeAmount> subtractions = defaultAmounts();

    static const QuickAdjustGrid& defaults();
    static std::vector<TimeOfDay> defaultTimes();
    static std::vector<TimeAmount> defaultAmounts();

    // Three rows of four cells; a missing entry comes from the default grid, entries after the fourth
    // are ignored.
    std::array<Row, 3> rows() const;
    // Writes one cell back into column `index` (0...3) of its row; every list is first brought to four
    // entries. An index outside 0...3 changes nothing.
    void setCell(const Cell& cell, std::int64_t index);

    // {"times", "additions", "subtractions"}; decoding is strict, each element as well.
    json::OrderedJson toJson() const;
    static QuickAdjustGrid fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const QuickAdjustGrid&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::QuickAdjustGrid::Cell> {
    std::size_t operator()(const brisvel::core::QuickAdjustGrid::Cell& cell) const noexcept;
};
template <> struct std::hash<brisvel::core::QuickAdjustGrid> {
    std::size_t operator()(const brisvel::core::QuickAdjustGrid& grid) const noexcept;
};
