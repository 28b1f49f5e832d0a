/*
 * Wraps list items as rows tagged with their section's raw name, in the order given.
 */
#include "core/list/sectionrow.h"

namespace brisvel::core {

std::vector<SectionRow> sectionRows(SectionKind kind, const std::vector<ListItem>& items) {
    std::vector<SectionRow> rows;
    rows.reserve(items.size());
    for (const ListItem& item : items) {
        rows.push_back(SectionRow{std::string(toRaw(kind)), item});
    }
    return rows;
}

// Has to build the same text as SectionRow::id(), or one row would have two identities.
std::string sectionRowID(SectionKind kind, const ListItem& item) {
    return std::string(toRaw(kind)) + "/" + item.id();
}

} // namespace brisvel::core
