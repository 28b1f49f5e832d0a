#pragma once

#include "core/foundation/json.h"
#include "core/foundation/uuid.h"

#include <functional>
#include <string>

namespace brisvel::core {

// One checkbox line of a reminder's checklist.
struct ChecklistItem {
    Uuid id;
    std::string title;
    bool isDone = false;

    // {"id", "title", "isDone"}: all three written, all three required on reading.
    json::OrderedJson toJson() const;
    static ChecklistItem fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const ChecklistItem&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::ChecklistItem> {
    std::size_t operator()(const brisvel::core::ChecklistItem& item) const noexcept;
};
