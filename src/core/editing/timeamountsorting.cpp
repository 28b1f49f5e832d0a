/*
 * Sorts time amounts by length and removes repeats, as two independent steps.
 */
#include "core/editing/timeamountsorting.h"

#include <algorithm>
#include <unordered_set>

namespace brisvel::core {

void sortTimeAmounts(std::vector<TimeAmount>& amounts) {
    // Stable, so amounts of equal length keep their given order.
    std::stable_sort(amounts.begin(), amounts.end(),
                     [](const TimeAmount& a, const TimeAmount& b) { return a.length() < b.length(); });
}

std::vector<TimeAmount> uniqueTimeAmounts(const std::vector<TimeAmount>& amounts) {
    std::unordered_set<TimeAmount> seen;
    std::vector<TimeAmount> result;
    result.reserve(amounts.size());
    for (const TimeAmount& amount : amounts) {
        // The set only detects repeats; the vector keeps the order, which an unordered set would
        // lose.
        if (seen.insert(amount).second) {
            result.push_back(amount);
        }
    }
    return result;
}

} // namespace brisvel::core
