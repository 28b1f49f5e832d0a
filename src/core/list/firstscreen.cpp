#include "core/list/firstscreen.h"

#include <algorithm>

namespace brisvel::core {

namespace {

// Keeps the `count` smallest of `indices` by `before` (a strict order with no ties), sorted.
template <class Before>
void keepSmallest(std::vector<std::size_t>& indices, std::size_t count, const Before& before) {
    if (indices.size() > count) {
        std::nth_element(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(count), indices.end(),
                         before);
        indices.resize(count);
    }
    std::sort(indices.begin(), indices.end(), before);
}

} // namespace

std::vector<std::size_t> firstScreenIndices(const std::vector<Reminder>& reminders, std::size_t count) {
    std::vector<std::size_t> open;
    std::vector<std::size_t> completed;
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        (reminders[i].isCompleted() ? completed : open).push_back(i);
    }
    // The list's own orders, with the store index breaking ties as its stable sorts do.
    keepSmallest(open, count, [&](std::size_t a, std::size_t b) {
        const Date left = reminders[a].dueDate;
        const Date right = reminders[b].dueDate;
        return left < right || (!(right < left) && a < b);
    });
    if (open.size() >= count) {
        return open;
    }
    keepSmallest(completed, count - open.size(), [&](std::size_t a, std::size_t b) {
        const Date left = reminders[a].completedAt.value_or(Date{-1e300});
        const Date right = reminders[b].completedAt.value_or(Date{-1e300});
        return left > right || (!(right > left) && a < b);
    });
    open.insert(open.end(), completed.begin(), completed.end());
    return open;
}

} // namespace brisvel::core
