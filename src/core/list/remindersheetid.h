#pragma once

#include "core/foundation/uuid.h"

#include <cstddef>
#include <functional>

namespace brisvel::core {

// The reminder whose action sheet is open; identified, compared and hashed by that id.
struct ReminderSheetID {
    Uuid id;

    bool operator==(const ReminderSheetID&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::ReminderSheetID> {
    std::size_t operator()(const brisvel::core::ReminderSheetID& sheet) const noexcept {
        return std::hash<brisvel::core::Uuid>{}(sheet.id);
    }
};
