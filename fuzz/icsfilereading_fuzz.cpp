// Decodes arbitrary bytes as the reply of the calendar reader program: the decoder must never crash, hang or
// take memory the input does not hold, and whatever it accepts must encode back to exactly the input (the
// form has one spelling for each reading).
#include "platform/ical/icsfilereading.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<brisvel::platform::IcsFileReading> reading =
        brisvel::platform::IcsFileReading::decode(text);
    if (reading && reading->encoded() != text) {
        std::abort();
    }
    return 0;
}
