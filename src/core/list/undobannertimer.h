#pragma once

#include "core/foundation/uuid.h"

#include <optional>

namespace brisvel::core {

// The undo banner's self-dismissal, on a clock of elapsed seconds that keeps counting while the machine
// is suspended (the ten seconds are the user's, suspend included): ten seconds after a change
// comes on screen, its id is handed out once for dismissal. A newer change replacing the shown one
// restarts the ten seconds; the banner going away stops the timer. The store dismisses only when the
// id still matches, so a late expiry of an older change cannot take down a newer one.
class UndoBannerTimer {
public:
    static constexpr double kDuration = 10.0;

    // The banner now shows `change` (none: the banner is gone), seen at `now`. The same id keeps the
    // running timer.
    void show(std::optional<Uuid> change, double now);

    // The time on that clock at which the shown change expires; none when nothing is pending.
    std::optional<double> deadline() const;
    // The id to dismiss when the deadline has been reached at `now`; each shown change expires once.
    std::optional<Uuid> expire(double now);

private:
    std::optional<Uuid> m_change;
    double m_shownAt = 0.0;
    bool m_expired = false;
};

} // namespace brisvel::core
