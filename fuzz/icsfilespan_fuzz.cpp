// Reads arbitrary bytes as an iCalendar file both ways: as the calendar store reads it (the quick scan first;
// a parse only when the range may touch the span it gives, of the text without the zone copies the parse
// would drop) and by the full parse alone. The two must give the same occurrences for the range the input
// asks for, in a few far-apart zones. Whenever the scan gives a span, the file must parse and no
// occurrence of any event may lie outside the span; whenever zone copies are left out, the lighter text
// must parse as the whole text does. A text past a limit of IcsTextLimits is refused whole: the store may
// still read it without the zone copies that hold what passes the limit, and leaves it unparsed while its
// span keeps it out of the range, so nothing of it is compared.
//
// Input: 4 bytes (range start in minutes from 24 March 2025, signed), 4 bytes (range length in seconds,
// modulo 60 days), then the file's text.
#include "core/foundation/calendar.h"
#include "core/foundation/civildate.h"
#include "platform/ical/icsdocument.h"
#include "platform/ical/icsfilespan.h"
#include "platform/ical/icstextlimits.h"
#include "platform/ical/icszonecopies.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using brisvel::core::Calendar;
using brisvel::core::Date;
using brisvel::platform::IcsDocument;
using brisvel::platform::IcsFileSpan;
using brisvel::platform::IcsOccurrence;
using brisvel::platform::IcsTextLimits;
using brisvel::platform::IcsZoneCopies;

namespace {

Date dayStart(int year, int month, int day) {
    return Date::fromUnix(static_cast<double>(brisvel::core::daysFromCivil(year, month, day)) * 86400.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<Calendar> zones = {
        Calendar("UTC", "en_US"), Calendar("Europe/Madrid", "es_ES"),
        Calendar("Pacific/Kiritimati", "en_US"), // UTC+14
        Calendar("Pacific/Pago_Pago", "en_US"),  // UTC-11
        // For times long past, in the span checks only:
        Calendar("Asia/Manila", "en_US"),   // -15:56 before 1845
        Calendar("America/Sitka", "en_US"), // +14:58 before 1867
    };
    if (size < 8) {
        return 0;
    }
    std::int32_t startMinutes = 0;
    std::uint32_t lengthSeconds = 0;
    std::memcpy(&startMinutes, data, 4);
    std::memcpy(&lengthSeconds, data + 4, 4);
    const std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);
    const Date from = Date::fromUnix(1742774400.0 + static_cast<double>(startMinutes) * 60.0);
    const Date to = from.adding(static_cast<double>(lengthSeconds % (60u * 86400u)));

    // The full read, and the store's: no parse when the span rules the range out, else a parse of the text
    // without the zone copies.
    std::string error;
    const auto whole = IcsDocument::parse(text, error);
    const auto span = IcsFileSpan::scan(text);
    // (Texts with a span or zone copies are plainly structured: no byte order mark hides a line from the
    // limits, which see them as the parse does.)
    if (whole == nullptr && !IcsTextLimits::refusal(text).empty()) {
        return 0;
    }
    const bool skipped = span && !span->mayTouch(from, to);
    const auto lighterText = IcsZoneCopies::withoutKnownZones(text);
    const auto lighter = lighterText ? IcsDocument::parse(*lighterText, error) : nullptr;
    if (lighterText && ((whole == nullptr) != (lighter == nullptr) ||
                        (whole && whole->eventCount() != lighter->eventCount()))) {
        std::abort();
    }
    if (span && whole == nullptr) {
        std::abort(); // a span promises a file that parses
    }
    // (Where the store parses the text itself, both reads are one.)
    const IcsDocument* quick = skipped ? nullptr : lighter ? lighter.get() : whole.get();
    for (std::size_t zone = 0; zone < 4 && quick != whole.get(); ++zone) {
        const Calendar& local = zones[zone];
        const auto expected = whole ? whole->occurrences(from, to, local) : std::vector<IcsOccurrence>();
        if ((quick ? quick->occurrences(from, to, local) : std::vector<IcsOccurrence>()) != expected) {
            std::abort();
        }
    }
    if (!span) {
        return 0;
    }

    // Nothing outside the span, in any zone: after it, and before it when it is bounded there.
    for (const Calendar& local : zones) {
        if (span->isEmpty()) {
            if (!whole->occurrences(dayStart(1, 1, 1), dayStart(9999, 12, 31), local).empty()) {
                std::abort();
            }
            continue;
        }
        if (!whole->occurrences(span->latest().adding(1.0), dayStart(9999, 12, 31), local).empty() ||
            (span->earliest() > dayStart(1, 1, 1) &&
             !whole->occurrences(dayStart(1, 1, 1), span->earliest().adding(-1.0), local).empty())) {
            std::abort();
        }
    }
    return 0;
}
