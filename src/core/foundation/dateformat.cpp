/*
 * Writes dates as text through ICU formatters held in one process-wide cache. Both public
 * functions look up or build a formatter, then run it; a null formatter becomes an empty string.
 * An empty skeleton is the internal mark for the short time style.
 */
#include "core/foundation/dateformat.h"

#include <map>
#include <memory>
#include <tuple>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace brisvel::core {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

std::map<Key, std::unique_ptr<icu::DateFormat>>& cache() {
    static std::map<Key, std::unique_ptr<icu::DateFormat>> formatters;
    return formatters;
}

// Gives a pointer the cache owns, so use it before the next lookup, which may clear the cache.
// Failures return null and are not stored, so the next call tries again.
icu::DateFormat* formatterFor(const std::string& localeId, const std::string& zoneId,
                              std::string_view skeleton) {
    Key key{localeId, zoneId, std::string(skeleton)};
    auto& formatters = cache();
    if (auto it = formatters.find(key); it != formatters.end()) {
        return it->second.get();
    }
    const icu::Locale locale(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format;
    if (skeleton.empty()) {
        format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    } else {
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) {
            return nullptr;
        }
        const auto pattern =
            generator->getBestPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                          skeleton.data(), static_cast<std::int32_t>(skeleton.size()))),
                                      status);
        format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    }
    if (U_FAILURE(status) || !format) {
        return nullptr;
    }
    // The formatter takes ownership of the zone. ICU gives GMT rules for an id it does not know,
    // so a bad id does not fail here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
    // A small cache: a process sees few locale and zone changes.
    if (formatters.size() > 64) {
        // Clearing before the insert keeps the pointer returned below valid.
        formatters.clear();
    }
    return formatters.emplace(std::move(key), std::move(format)).first->second.get();
}

std::string format(icu::DateFormat* formatter, Date date) {
    if (formatter == nullptr) {
        return {};
    }
    icu::UnicodeString text;
    formatter->format(date.unixMillis(), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::string formatSkeleton(Date date, std::string_view skeleton, const std::string& localeId,
                           const std::string& zoneId) {
    // An empty skeleton would select the short time style in formatterFor, so it becomes "jm",
    // hour and minute in the locale's preferred cycle.
    return format(formatterFor(localeId, zoneId, skeleton.empty() ? "jm" : skeleton), date);
}

std::string formatShortTime(Date date, const std::string& localeId, const std::string& zoneId) {
    return format(formatterFor(localeId, zoneId, ""), date);
}

} // namespace brisvel::core
