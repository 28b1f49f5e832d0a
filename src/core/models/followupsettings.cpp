/*
 * Converts the follow-up ring settings to and from JSON and hashes them, leaving the interval's
 * own form and hash to TimeAmount.
 */
#include "core/models/followupsettings.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

json::OrderedJson FollowUpSettings::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["isEnabled"] = isEnabled;
    out["interval"] = interval.toJson();
    out["count"] = count;
    return out;
}

FollowUpSettings FollowUpSettings::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    // The struct's defaults do not survive a successful read: each member is assigned below from a
    // required value.
    FollowUpSettings settings;
    settings.isEnabled = reader.requiredBool("isEnabled");
    // The extended path makes an error inside the interval name its full place.
    settings.interval = TimeAmount::fromJson(reader.required("interval"), reader.pathOf("interval"));
    settings.count = reader.requiredInt("count");
    return settings;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::FollowUpSettings>::operator()(
    const brisvel::core::FollowUpSettings& settings) const noexcept {
    std::size_t seed = std::hash<bool>{}(settings.isEnabled);
    brisvel::core::hashCombine(seed, std::hash<brisvel::core::TimeAmount>{}(settings.interval));
    brisvel::core::hashCombine(seed, std::hash<std::int64_t>{}(settings.count));
    return seed;
}
