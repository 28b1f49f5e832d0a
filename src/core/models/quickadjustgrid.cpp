/*
 * Fills in, edits, serializes and hashes a grid of quick time changes, held as three lists of free
 * length. Reading the rows and writing a cell both pass the lists through one helper that brings
 * them to four entries with the default grid's values, but only writing a cell stores the result.
 * JSON and hashing work on the lists as stored, so a short list survives a round trip unfilled.
 * Cells are built on demand from the lists and carry the texts for their button.
 */
#include "core/models/quickadjustgrid.h"

#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace brisvel::core {

namespace {

// "%d:%02d": hour without leading zero, minute with two digits.
std::string clockText(const TimeOfDay& time) {
    // Two 64-bit numbers take at most 20 characters each, so with the colon and the terminator 42
    // bytes are enough and nothing is cut off.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02" PRId64, time.hour, time.minute);
    return buffer;
}

// `prefix` followed by the decimal value, and when given, a space and `unit`.
std::string withValue(std::string prefix, std::int64_t value, const std::string& unit = {}) {
    prefix.append(std::to_string(value));
    if (!unit.empty()) {
        prefix.append(" ").append(unit);
    }
    return prefix;
}

// Entries are taken by position: with two stored values, columns 0 and 1 keep them and columns 2
// and 3 come from `fallback`; with six, the last two are dropped. `fallback` is indexed unchecked,
// so it must hold at least kColumns entries.
template <class T> std::vector<T> fourEntries(const std::vector<T>& stored, const std::vector<T>& fallback) {
    std::vector<T> out;
    out.reserve(QuickAdjustGrid::kColumns);
    for (std::size_t i = 0; i < QuickAdjustGrid::kColumns; ++i) {
        out.push_back(i < stored.size() ? stored[i] : fallback[i]);
    }
    return out;
}

// An empty array is accepted and gives an empty list, which rows() later fills with defaults. An
// exception from `read` ends the whole decoding, and its path names the failing element's index.
template <class T, class Read>
std::vector<T> requiredArray(const json::ObjectReader& reader, std::string_view key, Read read) {
    const json::Json& value = reader.required(key);
    const std::string path = reader.pathOf(key);
    if (!value.is_array()) {
        throw json::DecodeError(path, "se esperaba una lista");
    }
    std::vector<T> out;
    out.reserve(value.size());
    std::size_t index = 0;
    for (const auto& element : value) {
        out.push_back(read(element, json::indexPath(path, index++)));
    }
    return out;
}

template <class T> json::OrderedJson arrayJson(const std::vector<T>& values) {
    // Starting from an explicit array makes an empty list come out as [], which requiredArray
    // accepts, and not as null, which it refuses.
    json::OrderedJson out = json::OrderedJson::array();
    for (const auto& value : values) {
        out.push_back(value.toJson());
    }
    return out;
}

} // namespace

std::pair<std::string, std::string> QuickAdjustGrid::Cell::label() const {
    switch (kind) {
    case Kind::setTime:
        return {clockText(time), std::string()};
    case Kind::add:
        return {withValue("+", amount.value), amount.shortUnitLabel()};
    case Kind::subtract:
        return {withValue("\u2212", amount.value), amount.shortUnitLabel()};
    }
    // Reached only when `kind` holds a value outside the three enumerators.
    return {};
}

std::string QuickAdjustGrid::Cell::accessibilityLabel() const {
    switch (kind) {
    case Kind::setTime:
        return "Cambiar la hora a las " + clockText(time);
    case Kind::add:
        return withValue("Sumar ", amount.value, amount.unitLabel());
    case Kind::subtract:
        return withValue("Restar ", amount.value, amount.unitLabel());
    }
    return {};
}

bool QuickAdjustGrid::Cell::operator==(const Cell& other) const {
    if (kind != other.kind) {
        return false;
    }
    return kind == Kind::setTime ? time == other.time : amount == other.amount;
}

// Needs at least kColumns entries, as does defaultAmounts(), because the default grid is the
// fallback that fourEntries indexes.
std::vector<TimeOfDay> QuickAdjustGrid::defaultTimes() {
    return {{10, 0}, {14, 0}, {18, 0}, {21, 0}};
}

std::vector<TimeAmount> QuickAdjustGrid::defaultAmounts() {
    using Unit = TimeAmount::Unit;
    return {{10, Unit::minute}, {1, Unit::hour}, {1, Unit::day}, {1, Unit::week}};
}

const QuickAdjustGrid& QuickAdjustGrid::defaults() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QuickAdjustGrid grid;
    return grid;
}

std::array<QuickAdjustGrid::Row, 3> QuickAdjustGrid::rows() const {
    const QuickAdjustGrid& fallback = defaults();
    const auto fourTimes = fourEntries(times, fallback.times);
    const auto fourAdditions = fourEntries(additions, fallback.additions);
    const auto fourSubtractions = fourEntries(subtractions, fallback.subtractions);
    std::array<Row, 3> out;
    for (std::size_t i = 0; i < kColumns; ++i) {
        out[0][i] = Cell::setTime(fourTimes[i]);
        out[1][i] = Cell::add(fourAdditions[i]);
        out[2][i] = Cell::subtract(fourSubtractions[i]);
    }
    return out;
}

void QuickAdjustGrid::setCell(const Cell& cell, std::int64_t index) {
    // Checked while still signed: -1 cast to std::size_t would become a huge column.
    if (index < 0 || index >= static_cast<std::int64_t>(kColumns)) {
        return;
    }
    const QuickAdjustGrid& fallback = defaults();
    // Filling up comes before the write, since column 3 of a one-entry list would lie out of
    // bounds. All three lists are changed, whichever row the cell belongs to, and entries after
    // the fourth are lost for good.
    times = fourEntries(times, fallback.times);
    additions = fourEntries(additions, fallback.additions);
    subtractions = fourEntries(subtractions, fallback.subtractions);
    const auto column = static_cast<std::size_t>(index);
    switch (cell.kind) {
    case Cell::Kind::setTime:
        times[column] = cell.time;
        break;
    case Cell::Kind::add:
        additions[column] = cell.amount;
        break;
    case Cell::Kind::subtract:
        subtractions[column] = cell.amount;
        break;
    }
}

json::OrderedJson QuickAdjustGrid::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["times"] = arrayJson(times);
    out["additions"] = arrayJson(additions);
    out["subtractions"] = arrayJson(subtractions);
    return out;
}

QuickAdjustGrid QuickAdjustGrid::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    QuickAdjustGrid grid;
    grid.times = requiredArray<TimeOfDay>(reader, "times", TimeOfDay::fromJson);
    grid.additions = requiredArray<TimeAmount>(reader, "additions", TimeAmount::fromJson);
    grid.subtractions = requiredArray<TimeAmount>(reader, "subtractions", TimeAmount::fromJson);
    return grid;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::QuickAdjustGrid::Cell>::operator()(
    const brisvel::core::QuickAdjustGrid::Cell& cell) const noexcept {
    using Kind = brisvel::core::QuickAdjustGrid::Cell::Kind;
    // Mixes in just the payload that operator== compares, so equal cells hash alike even if their
    // unused payloads differ.
    std::size_t seed = static_cast<std::size_t>(cell.kind);
    brisvel::core::hashCombine(seed, cell.kind == Kind::setTime
                                         ? std::hash<brisvel::core::TimeOfDay>{}(cell.time)
                                         : std::hash<brisvel::core::TimeAmount>{}(cell.amount));
    return seed;
}

std::size_t std::hash<brisvel::core::QuickAdjustGrid>::operator()(
    const brisvel::core::QuickAdjustGrid& grid) const noexcept {
    // The sizes mark where each list ends: without them, additions {a, b} with subtractions {c}
    // would feed in the same sequence as {a} with {b, c}.
    std::size_t seed = grid.times.size();
    for (const auto& time : grid.times) {
        brisvel::core::hashCombine(seed, std::hash<brisvel::core::TimeOfDay>{}(time));
    }
    brisvel::core::hashCombine(seed, grid.additions.size());
    for (const auto& amount : grid.additions) {
        brisvel::core::hashCombine(seed, std::hash<brisvel::core::TimeAmount>{}(amount));
    }
    brisvel::core::hashCombine(seed, grid.subtractions.size());
    for (const auto& amount : grid.subtractions) {
        brisvel::core::hashCombine(seed, std::hash<brisvel::core::TimeAmount>{}(amount));
    }
    return seed;
}
