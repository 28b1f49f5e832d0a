#pragma once

#include "core/foundation/date.h"

#include <string>
#include <string_view>

namespace brisvel::core {

// Date formatting through ICU. Formatters are cached per (locale, zone, pattern), so a change of
// locale or zone is seen on the next call. Single-threaded use (the app's main thread).

// The date written with the locale's best pattern for the skeleton: "EEEdMMM" gives "lun, 5 ene" in es_ES.
std::string formatSkeleton(Date date, std::string_view skeleton, const std::string& localeId,
                           const std::string& zoneId);
// The locale's short time style, no date: "8:30" in es_ES, "8:30 AM" in en_US.
std::string formatShortTime(Date date, const std::string& localeId, const std::string& zoneId);

} // namespace brisvel::core
