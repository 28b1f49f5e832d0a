#pragma once

#include "core/foundation/date.h"

#include <optional>
#include <string>
#include <string_view>

namespace brisvel::core {

// The ISO 8601 internet date and time form (RFC 3339): "2025-03-14T08:30:00Z",
// "2025-03-14T08:30:00.250+01:00". Computed by hand, without a calendar library: the form is fixed
// and always Gregorian.
struct InternetDate {
    InternetDate() = delete;

    // Reads exactly: four-digit year, month and day with dashes, "T", hours, minutes and seconds with
    // colons, optional fractional seconds (a dot and one or more digits), then "Z" or a "+hh:mm"/"-hh:mm"
    // offset. Impossible dates and times (30 February, 24:00, 12:60, second 60) give nothing.
    static std::optional<Date> parse(std::string_view text);
    // The date in UTC with whole seconds (the fraction is dropped toward the earlier second) and "Z".
    // Years outside 0...9999 are written with as many digits as they need (and a minus sign); a date
    // that is not finite gives the empty text.
    static std::string formatUtc(Date date);
};

} // namespace brisvel::core
