#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "platform/ical/icsoccurrence.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::platform {

class IcsDocument;

// The occurrences of a document for one read, and how far they hold.
struct IcsExpansion {
    core::Date from; // the occurrences are every one touching [from, to]
    core::Date to;
    bool complete = true;     // every series was expanded whole; otherwise for the read's own range only
    bool cutsShort = false;   // some series ran out of budget over the wider range
    std::size_t cutShort = 0; // series that ran out even over the read's own range
    std::vector<IcsOccurrence> occurrences;

    bool operator==(const IcsExpansion&) const = default;

    // The occurrences for a read of [from, to], expanded `margin` seconds wider on either side so that the
    // next reads, whose ranges move with the clock, find their events here; when a series runs out of its
    // budget (or ran out before: `cutsShort`), over [from, to] alone, and incomplete.
    static IcsExpansion of(const IcsDocument& document, bool cutsShort, core::Date from, core::Date to,
                           double margin, const core::Calendar& local);
};

// What reading one calendar file gives: its document's notes for the log and, when asked, its occurrences for
// one read. The same whether the file is read in the app's process or by the calendar reader program, which
// sends it back encoded (see `encoded` and `decode`).
struct IcsFileReading {
    // The titles of events left out for their start are kept for this many events; the rest are counted.
    static constexpr std::size_t kMaxTitlesWithoutStart = 10;

    std::string error; // the text is not read: why, in Spanish; empty when it is read
    std::vector<std::string> refusals;
    std::vector<std::optional<std::string>> titlesWithoutStart;
    std::size_t eventsWithoutStart = 0;
    std::optional<IcsExpansion> expansion;

    bool operator==(const IcsFileReading&) const = default;

    // Parses the text (without the zone copies the parse would drop) and, when `expand`, gives its
    // occurrences as IcsExpansion::of does. The document parsed goes to `document` when given.
    static IcsFileReading read(std::string_view text, bool expand, bool cutsShort, core::Date from,
                               core::Date to, double margin, const core::Calendar& local,
                               std::unique_ptr<IcsDocument>* document = nullptr);

    // A plain form of the reading, for a pipe.
    std::string encoded() const;
    // The reading `encoded` gave; absent for anything else (cut short, trailing bytes, counts the text cannot
    // hold, a string of invalid length). Reads only what the text holds: safe on any input.
    static std::optional<IcsFileReading> decode(std::string_view text);
};

} // namespace brisvel::platform
