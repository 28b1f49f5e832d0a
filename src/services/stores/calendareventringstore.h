#pragma once

#include "core/models/calendareventrings.h"

#include <functional>
#include <memory>

namespace brisvel::platform {
class UserDefaults;
}

namespace brisvel::services {

// Keeps the calendar-ring bookkeeping in user defaults ("calendarEventRings.v1"). Callers take
// `stored()`, change a copy, and only when it differs set it and call `save()`; setting alone writes
// nothing. Not observable: nothing on screen depends on it directly.
class CalendarEventRingStore {
public:
    static constexpr const char* kDefaultsKey = "calendarEventRings.v1";

    // Loads the stored value; a missing or undecodable one gives the empty value silently and stays
    // untouched until the next save.
    explicit CalendarEventRingStore(platform::UserDefaults& defaults);

    const core::CalendarEventRings& stored() const { return m_stored; }
    void setStored(core::CalendarEventRings rings) { m_stored = std::move(rings); }

    // Writes the value. A failure is ignored: the value stays in memory for the next save.
    void save();

private:
    platform::UserDefaults& m_defaults;
    core::CalendarEventRings m_stored;
};

} // namespace brisvel::services
