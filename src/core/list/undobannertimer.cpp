/*
 * Tracks one shown change with its start time and an expired flag; deadline() decides from these
 * whether anything is pending, and expire() relies on that answer before handing out the id.
 */
#include "core/list/undobannertimer.h"

namespace brisvel::core {

void UndoBannerTimer::show(std::optional<Uuid> change, double now) {
    if (change == m_change) {
        return;
    }
    m_change = change;
    m_shownAt = now;
    m_expired = false;
}

std::optional<double> UndoBannerTimer::deadline() const {
    if (!m_change || m_expired) {
        return std::nullopt;
    }
    return m_shownAt + kDuration;
}

std::optional<Uuid> UndoBannerTimer::expire(double now) {
    const auto due = deadline();
    if (!due || now < *due) {
        return std::nullopt;
    }
    m_expired = true;
    return m_change;
}

} // namespace brisvel::core
