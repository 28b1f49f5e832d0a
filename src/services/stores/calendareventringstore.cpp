/*
 * Loads the ring bookkeeping from user defaults once, at construction, and afterwards works on the
 * copy in memory, which goes back as JSON on save. Text that does not parse and JSON of the wrong
 * shape are reported separately, and both give the empty value.
 */
#include "services/stores/calendareventringstore.h"

#include "core/foundation/json.h"
#include "platform/stores/userdefaults.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <string_view>

namespace brisvel::services {

namespace {
const QString kKey = QString::fromLatin1(CalendarEventRingStore::kDefaultsKey);

core::CalendarEventRings load(platform::UserDefaults& defaults) {
    const auto data = defaults.data(kKey);
    // A missing value is normal, so it is not reported.
    if (!data) {
        return {};
    }
    const auto value =
        core::json::parse(std::string_view(data->constData(), static_cast<std::size_t>(data->size())));
    if (!value) {
        defaults.reportUndecodable(kKey, QStringLiteral("no es un JSON válido"));
        return {};
    }
    try {
        return core::CalendarEventRings::fromJson(*value);
    } catch (const core::json::DecodeError&) {
        defaults.reportUndecodable(kKey, QStringLiteral("el JSON no tiene la forma esperada"));
        return {};
    }
}
} // namespace

CalendarEventRingStore::CalendarEventRingStore(platform::UserDefaults& defaults)
    : m_defaults(defaults), m_stored(load(defaults)) {}

void CalendarEventRingStore::save() {
    std::string text;
    // The text is complete before the defaults are touched, so an exception here leaves the
    // earlier value there.
    try {
        text = core::json::write(m_stored.toJson());
    } catch (const std::exception&) {
        return;
    }
    m_defaults.setData(kKey, QByteArray::fromStdString(text));
}

} // namespace brisvel::services
