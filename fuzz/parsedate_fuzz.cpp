// Reads arbitrary text as a date. Nothing may crash or hang; a date read is finite, and a date in the
// internet form written back reads as the same whole second.
#include "core/foundation/calendar.h"
#include "core/importing/internetdate.h"
#include "core/importing/remindercsvimporter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace brisvel::core;

namespace {

const std::array<Calendar, 3>& calendars() {
    static const std::array<Calendar, 3> all{Calendar("Europe/Madrid", "es_ES", 2),
                                             Calendar("America/Santiago", "es_CL", 2),
                                             Calendar("Australia/Lord_Howe", "en_AU", 7)};
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const auto& calendar = calendars()[data[0] % calendars().size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto date = ReminderCSVImporter::parseDate(text, calendar);
    if (date && !std::isfinite(date->secondsSinceReference)) {
        std::abort();
    }
    if (const auto iso = InternetDate::parse(text)) {
        if (!(date == iso)) {
            std::abort();
        }
        // An offset can move the instant out of the four-digit years the form reads; within them the
        // written form reads back.
        const std::string written = InternetDate::formatUtc(*iso);
        const Date whole{std::floor(iso->unixSeconds()) - Date::kUnixEpochOffset};
        if (written.size() == 20 && !(InternetDate::parse(written) == whole)) {
            std::abort();
        }
    }
    return 0;
}
