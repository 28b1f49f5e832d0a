/*
 * Derives the locale and time zone ids from the host on each call, with fixed fallbacks when the
 * host gives none.
 */
#include "core/foundation/hostenvironment.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace brisvel::core {

std::string hostLocaleId() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string_view text(value);
        text = text.substr(0, text.find_first_of(".@"));
        // The first non-empty variable decides, even here: LC_ALL "C.UTF-8" is cut to "C" and
        // gives the fallback without looking at LANG. A bare ".UTF-8" leaves nothing and ends the
        // same way.
        if (text.empty() || text == "C" || text == "POSIX") {
            return "en_US_POSIX";
        }
        return std::string(text);
    }
    return "en_US_POSIX";
}

std::string hostTimeZoneId() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone || *zone == icu::TimeZone::getUnknown()) {
        return "UTC";
    }
    icu::UnicodeString id;
    zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

} // namespace brisvel::core
