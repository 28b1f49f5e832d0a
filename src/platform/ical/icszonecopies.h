#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisvel::platform {

// Calendar programs copy the definition (VTIMEZONE) of every zone their events use into every file; where
// the system knows a zone by that name, the reader drops the copy after parsing it and reads times with the
// system's zone instead. For a file of one event the copy is half the text.
class IcsZoneCopies {
public:
    // The text without the copies the reader would drop: those of calendars' zones whose one TZID the system
    // knows. Parsing it gives exactly what parsing the text gives, with the copies never read. Absent when
    // there are none, or when the text is not plainly structured (see IcsFileSpan), so that what is a copy
    // is certain.
    static std::optional<std::string> withoutKnownZones(std::string_view text);
};

} // namespace brisvel::platform
