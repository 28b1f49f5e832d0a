#pragma once

#include "core/models/timeamount.h"

#include <vector>

namespace brisvel::core {

// Reorders the amounts shortest first by length (value × seconds of the unit); amounts of equal length,
// such as 60 minutes and 1 hour, keep their input order.
void sortTimeAmounts(std::vector<TimeAmount>& amounts);

// The first occurrence of each amount (same value and unit), in input order. 60 minutes and 1 hour are
// different amounts and both stay. Callers sort first, so the result stays ordered by length.
std::vector<TimeAmount> uniqueTimeAmounts(const std::vector<TimeAmount>& amounts);

} // namespace brisvel::core
