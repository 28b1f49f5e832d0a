#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"

#include <cstdint>

namespace brisvel::test {

// A wall time in a calendar's zone, built through the calendar under test only where the test needs
// it; `utcDate` computes UTC instants independently of ICU.
inline core::Date utcDate(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097LL + doe - 719468LL;
    return core::Date::fromUnix(static_cast<double>(days * 86400 + hh * 3600 + mm * 60 + ss));
}

} // namespace brisvel::test
