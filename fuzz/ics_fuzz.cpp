// Reads arbitrary bytes as an iCalendar file and asks for the occurrences of its events in a week and
// in a year, as the calendar store does. It must never crash, leak or hang, and every occurrence must
// touch the range it was asked for and end no earlier than it starts.
#include "core/foundation/calendar.h"
#include "platform/ical/icsdocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using brisvel::core::Calendar;
using brisvel::core::Date;
using brisvel::platform::IcsDocument;

namespace {

void check(const IcsDocument& document, Date from, Date to, const Calendar& local) {
    for (const auto& occurrence : document.occurrences(from, to, local)) {
        if (!(occurrence.start <= to) || !(occurrence.end >= from) || occurrence.end < occurrence.start) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Calendar madrid("Europe/Madrid", "es_ES");
    static const Calendar utc("UTC", "en_US");
    std::string error;
    const auto document =
        IcsDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (document == nullptr) {
        if (error.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    const Date weekStart = Date::fromUnix(1742774400.0); // Monday 24 March 2025, 00:00 UTC
    check(*document, weekStart, weekStart.adding(7 * 86400.0), madrid);
    check(*document, weekStart.adding(-180 * 86400.0), weekStart.adding(185 * 86400.0), utc);
    return 0;
}
