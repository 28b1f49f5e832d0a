#pragma once

#include "core/list/listitem.h"
#include "core/list/sectionkind.h"

#include <string_view>
#include <vector>

namespace brisvel::core {

// One date section with its items in list order (never empty). Identified by its kind's raw value, so
// it keeps its identity while its items change.
struct ReminderSection {
    SectionKind kind = SectionKind::overdue;
    std::vector<ListItem> items;

    std::string_view id() const { return toRaw(kind); }

    bool operator==(const ReminderSection&) const = default;
};

} // namespace brisvel::core
