#pragma once

#include <shared_mutex>
#include <string>

extern "C" {
struct icalcomponent_impl;
struct _icaltimezone;
}

namespace brisvel::platform {

// The system's zones as libical gives them, safe to use from several threads.
//
// libical keeps one table of the system's zones for the whole process: it publishes the table before filling
// it on first use, and adds a zone to it, without a lock, the first time a name missing from the system's
// zone list but known to the system is asked for; and it loads a zone of the table at the zone's first use,
// freeing the names look-ups compare. So a read of the table (any look-up of a zone by name, which libical
// makes itself whenever it reads a time with a TZID) must never meet a first use, an addition or a load on
// another thread. Here the table is filled once, alone, before anything else of libical runs (`load`); every
// name is first looked up, and its zone loaded, alone, once per process (`find`, `prepare`), and the work
// that makes libical look zones up runs under `Reading`, which only excludes those first look-ups.
class IcsBuiltinZones {
public:
    // Has libical fill its table of the system's zones, once per process; other threads calling it meanwhile
    // wait until it is full. To be called before any use of libical that may read a time (parsing one does:
    // a time in UTC fills the table on first use).
    static void load();
    // The system's zone of that name, null when it has none. Not to be called under `Reading`.
    static _icaltimezone* find(const std::string& name);
    // Looks up every zone name a parsed iCalendar object uses (the TZID of its times and of its VTIMEZONE
    // components), so that reading its times under `Reading` only reads the table. Not to be called under
    // `Reading`.
    static void prepare(icalcomponent_impl* root);
    // The zone of a name looked up before (by `find` or `prepare`); null when it has none or was not looked
    // up. Only under `Reading`.
    static _icaltimezone* prepared(const std::string& name);

    // Looks the zone of that name up and has libical work out its changes of offset around the given time
    // (seconds since 1970), as the first read of a time in that zone would: what every thread reading such
    // times waits for, done ahead. Not to be called under `Reading`.
    static void prepareZone(const std::string& name, double unixSeconds);

    // Held while libical may look zones up by name: parsing the times of a prepared object, expanding its
    // series. Any number of threads hold it at once.
    class Reading {
    public:
        Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        std::shared_lock<std::shared_mutex> m_lock;
    };
};

} // namespace brisvel::platform
