#pragma once

#include "core/foundation/civildate.h"
#include "core/foundation/date.h"

namespace brisvel::test {

// A UTC wall time as an instant, computed without ICU so tests check the calendar independently.
inline core::Date utcDate(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    const std::int64_t days = core::daysFromCivil(y, m, d);
    return core::Date::fromUnix(static_cast<double>(days * 86400 + hh * 3600 + mm * 60 + ss));
}

} // namespace brisvel::test
