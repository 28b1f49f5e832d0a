#pragma once

#include "core/foundation/json.h"
#include "core/models/timeamount.h"

#include <cstdint>
#include <functional>
#include <string>

namespace brisvel::core {

// The rings after a reminder's main ring while it stays unanswered.
struct FollowUpSettings {
    bool isEnabled = true;
    TimeAmount interval{1, TimeAmount::Unit::minute};
    std::int64_t count = 10; // rings after the main one

    // {"isEnabled", "interval", "count"}; decoding is strict: all three required.
    json::OrderedJson toJson() const;
    static FollowUpSettings fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const FollowUpSettings&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::FollowUpSettings> {
    std::size_t operator()(const brisvel::core::FollowUpSettings& settings) const noexcept;
};
