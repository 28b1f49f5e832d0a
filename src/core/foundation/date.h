#pragma once

#include <compare>
#include <cstdint>

namespace brisvel::core {

// A point in time: seconds since 2001-01-01 00:00:00 UTC, the form dates take in JSON.
// Comparisons are exact; arithmetic is plain double arithmetic so results are deterministic.
struct Date {
    static constexpr double kUnixEpochOffset = 978307200.0; // 1970-01-01 -> 2001-01-01

    double secondsSinceReference = 0.0;

    static constexpr Date fromUnix(double unixSeconds) { return Date{unixSeconds - kUnixEpochOffset}; }
    constexpr double unixSeconds() const { return secondsSinceReference + kUnixEpochOffset; }
    // Milliseconds since 1970, the form ICU works in.
    constexpr double unixMillis() const { return unixSeconds() * 1000.0; }
    static constexpr Date fromUnixMillis(double millis) { return fromUnix(millis / 1000.0); }

    constexpr Date adding(double seconds) const { return Date{secondsSinceReference + seconds}; }
    constexpr double secondsSince(Date other) const {
        return secondsSinceReference - other.secondsSinceReference;
    }

    constexpr auto
    operator<=>(const Date&) const = default; // NOLINT(modernize-use-nullptr): false positive on <=>
};

} // namespace brisvel::core
