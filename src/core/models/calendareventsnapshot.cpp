/*
 * Names each occurrence of a calendar event by its start and moves it to and from JSON.
 * startSecondsSince1970 turns the start into a range-checked count; occurrenceKey builds on it but
 * still gives a text when the count is absent. Ring tracking stores its state under that key, so a
 * change of format would cut stored rings off from their events.
 */
#include "core/models/calendareventsnapshot.h"

#include "core/models/timeamount.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace brisvel::core {

namespace {
// Exact as a double, unlike the largest 64-bit integer, which is one less and rounds up to this
// value.
constexpr double kTwoToThe63 = 9223372036854775808.0;
} // namespace

std::optional<std::int64_t> CalendarEventSnapshot::startSecondsSince1970() const {
    const double seconds = std::trunc(startDate.unixSeconds());
    // The upper bound is excluded and the lower one allowed because -2^63 fits and 2^63 does not.
    // Casting a value outside the range would be undefined behaviour.
    if (!std::isfinite(seconds) || seconds < -kTwoToThe63 || seconds >= kTwoToThe63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

std::string CalendarEventSnapshot::occurrenceKey() const {
    // Stays 0 for a NaN start, which is neither above nor below zero; infinities reach the limits.
    std::int64_t seconds = 0;
    if (const auto whole = startSecondsSince1970()) {
        seconds = *whole;
    } else if (startDate.unixSeconds() > 0) {
        seconds = std::numeric_limits<std::int64_t>::max();
    } else if (startDate.unixSeconds() < 0) {
        seconds = std::numeric_limits<std::int64_t>::min();
    }
    // Event E1 starting 2.9 seconds after 1970 gives "E1|2"; starts of one event within the same
    // second can share a key.
    return eventID + "|" + std::to_string(seconds);
}

json::OrderedJson CalendarEventSnapshot::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["eventID"] = eventID;
    // Written untrimmed, because ring ids are built from the stored title.
    out["title"] = title;
    out["startDate"] = json::fromDate(startDate);
    out["isAllDay"] = isAllDay;
    out["isSkipped"] = isSkipped;
    out["calendarID"] = calendarID;
    if (endDate) {
        out["endDate"] = json::fromDate(*endDate);
    }
    if (location) {
        out["location"] = *location;
    }
    if (notes) {
        out["notes"] = *notes;
    }
    return out;
}

CalendarEventSnapshot CalendarEventSnapshot::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    CalendarEventSnapshot snapshot;
    snapshot.eventID = reader.requiredString("eventID");
    snapshot.title = reader.requiredString("title");
    snapshot.startDate = reader.requiredDate("startDate");
    snapshot.isAllDay = reader.requiredBool("isAllDay");
    snapshot.isSkipped = reader.requiredBool("isSkipped");
    snapshot.calendarID = reader.requiredString("calendarID");
    snapshot.endDate = reader.optionalDate("endDate");
    snapshot.location = reader.optionalString("location");
    snapshot.notes = reader.optionalString("notes");
    return snapshot;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::CalendarEventSnapshot>::operator()(
    const brisvel::core::CalendarEventSnapshot& snapshot) const noexcept {
    using brisvel::core::hashCombine;
    const std::hash<std::string> text;
    const std::hash<double> number;
    std::size_t seed = text(snapshot.eventID);
    hashCombine(seed, text(snapshot.title));
    hashCombine(seed, number(snapshot.startDate.secondsSinceReference));
    hashCombine(seed, std::hash<bool>{}(snapshot.isAllDay));
    hashCombine(seed, std::hash<bool>{}(snapshot.isSkipped));
    hashCombine(seed, text(snapshot.calendarID));
    // Adding 1 keeps a present value that hashes to 0 apart from an absent one, which contributes
    // 0.
    hashCombine(seed, snapshot.endDate ? number(snapshot.endDate->secondsSinceReference) + 1 : 0);
    hashCombine(seed, snapshot.location ? text(*snapshot.location) + 1 : 0);
    hashCombine(seed, snapshot.notes ? text(*snapshot.notes) + 1 : 0);
    return seed;
}
