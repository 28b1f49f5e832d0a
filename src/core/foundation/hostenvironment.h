#pragma once

#include <string>

namespace brisvel::core {

// The user's current locale and time zone, read from the environment on every call (never cached),
// so a change made while the app runs is seen by the next call.

// The locale of date and time formats: LC_ALL, then LC_TIME, then LANG ("es_ES.UTF-8" gives "es_ES");
// "C", "POSIX" or nothing give "en_US_POSIX".
std::string hostLocaleId();
// The Olson id of the host's time zone (TZ, then /etc/localtime); "UTC" when it cannot be told.
std::string hostTimeZoneId();

} // namespace brisvel::core
