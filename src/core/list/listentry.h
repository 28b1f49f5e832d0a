#pragma once

#include "core/list/listcontent.h"

#include <cstddef>
#include <string>
#include <vector>

namespace brisvel::core {

// One row of the list as drawn, pointing into a ListContent: a banner, a section header, an item of a
// date section, the completed group's toggle, or a completed reminder (only while the group is shown).
struct ListEntry {
    enum class Kind { banner, sectionHeader, item, completedToggle, completedItem };

    Kind kind = Kind::banner;
    std::size_t section = 0; // banner index, or date section index (header and item)
    std::size_t index = 0;   // item index within the section, or within `completed`

    bool operator==(const ListEntry&) const = default;

    // The rows of the content, top to bottom: the banners, each date section's header and items, then,
    // when some reminder is completed, the toggle and (with `showCompleted`) the completed reminders.
    static std::vector<ListEntry> layout(const ListContent& content, bool showCompleted);

    // A stable identity of the row: "banner/<kind>", "header/<section>", the SectionRow id of an item
    // ("today/reminder/<UUID>", "completed/reminder/<UUID>"), "completed/toggle".
    std::string identity(const ListContent& content) const;
};

// The completed group's toggle: "Ocultar completados" with "chevron.up" while shown, else
// "Mostrar completados (N)" with "chevron.down".
struct CompletedToggle {
    std::string text;
    std::string symbol;
};
CompletedToggle completedToggle(bool showCompleted, std::size_t completedCount);

} // namespace brisvel::core
