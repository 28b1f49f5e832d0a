// Decodes a repeat rule from arbitrary JSON and walks its next occurrences. It must never crash or
// hang, and every occurrence must be strictly later than the date it was asked after.
#include "core/foundation/calendar.h"
#include "core/foundation/json.h"
#include "core/models/repeatrule.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

using namespace brisvel::core;

namespace {

const std::array<Calendar, 4>& calendars() {
    static const std::array<Calendar, 4> all{
        Calendar("UTC", "es_ES", 2), Calendar("America/Los_Angeles", "en_US", 1),
        Calendar("America/Santiago", "es_CL", 2), Calendar("Australia/Lord_Howe", "en_AU", 7)};
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first 9 bytes choose the calendar and the starting date; the rest is the JSON text.
    if (size < 9) {
        return 0;
    }
    const auto& calendar = calendars()[data[0] % calendars().size()];
    std::int64_t raw = 0;
    std::memcpy(&raw, data + 1, sizeof raw);
    // Any instant from about year -7000 to +11000, plus the far values the engine must refuse.
    Date after{static_cast<double>(raw % 300000000000LL)};
    if (raw % 97 == 0) {
        after = Date{static_cast<double>(raw) * 1e9};
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);
    const auto value = json::parse(text);
    if (!value) {
        return 0;
    }
    try {
        const RepeatRule rule = RepeatRule::fromJson(*value);
        Date previous = after;
        for (const Date next : rule.nextOccurrences(after, 8, calendar)) {
            if (!(next > previous)) {
                std::abort();
            }
            previous = next;
        }
        // Encoding and decoding again gives the same rule.
        if (!(RepeatRule::fromJson(json::Json::parse(json::write(rule.toJson()))) == rule)) {
            std::abort();
        }
    } catch (const json::DecodeError&) {
    }
    return 0;
}
