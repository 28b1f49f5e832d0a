// Reads arbitrary text as the stored settings. It must never crash; only a top level that is not an
// object may fail, and whatever decodes must write back to text that decodes to the same settings.
#include "core/models/appsettings.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

using namespace brisvel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = json::parse(text);
    if (!value) {
        return 0;
    }
    AppSettings settings;
    try {
        settings = AppSettings::fromJson(*value);
    } catch (const json::DecodeError&) {
        if (value->is_object()) {
            std::abort();
        }
        return 0;
    }
    // Exercise the derived values on whatever was read.
    (void)settings.alarmSignature();
    for (const auto& row : settings.quickAdjustGrid.rows()) {
        for (const auto& cell : row) {
            (void)cell.label();
            (void)cell.accessibilityLabel();
        }
    }
    for (const auto role : allAssistantModelRoles) {
        (void)settings.assistant.accountModels(role);
    }
    const std::string written = json::write(settings.toJson());
    const auto reread = json::parse(written);
    if (!reread || !(AppSettings::fromJson(*reread) == settings) ||
        json::write(settings.toJson()) != written) {
        std::abort();
    }
    return 0;
}
