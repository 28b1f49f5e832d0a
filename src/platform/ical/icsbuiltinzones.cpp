#include "platform/ical/icsbuiltinzones.h"

#include <algorithm>
#include <libical/ical.h>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace brisvel::platform {

namespace {

// Names with no zone are remembered up to this many, so that files naming countless unknown zones cannot grow
// the memory of the process; past it, they are looked up again at each use, alone.
constexpr std::size_t kMaxUnknownNames = 1024;

struct Table {
    // Fills libical's table before any thread can look into it: the first caller of `table()` does, others
    // wait for it.
    Table() { icaltimezone_get_builtin_timezones(); }

    std::shared_mutex lock;
    std::unordered_map<std::string, icaltimezone*> zones; // by name; null: no such zone
    std::size_t unknown = 0;
};

Table& table() {
    static Table instance;
    return instance;
}

// Looks a name up in libical, with the table's lock held exclusively, by both of the ways libical looks a
// TZID up itself, and loads the zone found, so that nothing changes its table or the zone later.
icaltimezone* lookUpAlone(Table& zones, const std::string& name) {
    if (const auto found = zones.zones.find(name); found != zones.zones.end()) {
        return found->second;
    }
    icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
    if (zone == nullptr) {
        zone = icaltimezone_get_builtin_timezone_from_tzid(name.c_str());
    } else {
        icaltimezone_get_builtin_timezone_from_tzid(name.c_str());
    }
    if (zone != nullptr) {
        // libical loads a zone of its table at the zone's first use (the first read of a time in it), and
        // then frees the names of the zone and puts copies in their place, while look-ups on other threads
        // compare those names. Loaded here, alone, the zone stays as it is from now on.
        icaltimezone_get_component(zone);
    }
    if (zone != nullptr || zones.unknown < kMaxUnknownNames) {
        zones.zones.emplace(name, zone);
        zones.unknown += zone == nullptr ? 1 : 0;
    }
    return zone;
}

// Every TZID of the times of one component, and of its own TZID (a zone component).
void collectOwnNames(icalcomponent* component, std::vector<std::string>& names) {
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY);
         property != nullptr; property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        for (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
             tzid != nullptr; tzid = icalproperty_get_next_parameter(property, ICAL_TZID_PARAMETER)) {
            if (const char* name = icalparameter_get_tzid(tzid)) {
                names.emplace_back(name);
            }
        }
        if (icalproperty_isa(property) == ICAL_TZID_PROPERTY) {
            if (const char* name = icalproperty_get_tzid(property)) {
                names.emplace_back(name);
            }
        }
    }
}

// Every TZID of the component and of its parts, however deeply they nest: walked with a list of its own,
// not the stack, so that no file can exhaust the stack.
void collectNames(icalcomponent* root, std::vector<std::string>& names) {
    std::vector<icalcomponent*> pending{root};
    while (!pending.empty()) {
        icalcomponent* component = pending.back();
        pending.pop_back();
        collectOwnNames(component, names);
        for (icalcomponent* part = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
             part != nullptr; part = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
            pending.push_back(part);
        }
    }
}

} // namespace

void IcsBuiltinZones::load() {
    table();
}

icaltimezone* IcsBuiltinZones::find(const std::string& name) {
    Table& zones = table();
    {
        const std::shared_lock reading(zones.lock);
        if (const auto found = zones.zones.find(name); found != zones.zones.end()) {
            return found->second;
        }
    }
    const std::unique_lock alone(zones.lock);
    return lookUpAlone(zones, name);
}

void IcsBuiltinZones::prepare(icalcomponent* root) {
    std::vector<std::string> names;
    collectNames(root, names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    Table& zones = table();
    {
        const std::shared_lock reading(zones.lock);
        if (std::all_of(names.begin(), names.end(),
                        [&zones](const std::string& name) { return zones.zones.contains(name); })) {
            return;
        }
    }
    const std::unique_lock alone(zones.lock);
    for (const std::string& name : names) {
        lookUpAlone(zones, name);
    }
}

icaltimezone* IcsBuiltinZones::prepared(const std::string& name) {
    const Table& zones = table();
    const auto found = zones.zones.find(name);
    return found == zones.zones.end() ? nullptr : found->second;
}

void IcsBuiltinZones::prepareZone(const std::string& name, double unixSeconds) {
    icaltimezone* zone = find(name);
    if (zone == nullptr || !(unixSeconds > -1e12 && unixSeconds < 1e12)) {
        return;
    }
    const Reading reading;
    icaltimetype time =
        icaltime_from_timet_with_zone(static_cast<time_t>(unixSeconds), 0, icaltimezone_get_utc_timezone());
    icaltimezone_get_utc_offset_of_utc_time(zone, &time, nullptr);
}

IcsBuiltinZones::Reading::Reading() : m_lock(table().lock) {}

} // namespace brisvel::platform
