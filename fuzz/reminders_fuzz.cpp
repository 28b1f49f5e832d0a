// Reads arbitrary text as a reminders file. It must never crash or hang; a file that decodes must
// write back to text that decodes to the same reminders, and every failure must name a path inside
// the array without quoting the file.
#include "core/models/reminderarray.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace brisvel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Date decodingTime{762000000.0};
    const ReminderArrayDecoding decoded = decodeReminderArray(text, decodingTime);
    for (const auto& failure : decoded.failures) {
        const std::string prefix = "[" + std::to_string(failure.index) + "]";
        if (failure.error.path().rfind(prefix, 0) != 0) {
            std::abort();
        }
    }
    if (!decoded.succeeded()) {
        return 0;
    }
    const std::string written = encodeReminderArray(decoded.reminders);
    const ReminderArrayDecoding again = decodeReminderArray(written, Date{0.0});
    if (!again.succeeded() || again.reminders != decoded.reminders ||
        encodeReminderArray(again.reminders) != written) {
        std::abort();
    }
    return 0;
}
