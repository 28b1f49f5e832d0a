#pragma once

#include "core/list/listitem.h"
#include "core/list/sectionkind.h"

#include <string>
#include <vector>

namespace brisvel::core {

// One row as the list identifies it: the item with the section it is shown in ("completed" for the rows
// of the completed group). An item that moves to another section is a new row.
struct SectionRow {
    std::string sectionID;
    ListItem item;

    // sectionID + "/" + the item's id: "today/reminder/6F1C…".
    std::string id() const { return sectionID + "/" + item.id(); }

    bool operator==(const SectionRow&) const = default;
};

// The items wrapped as rows of the section of `kind`, in order.
std::vector<SectionRow> sectionRows(SectionKind kind, const std::vector<ListItem>& items);
// The identity of a row without building it.
std::string sectionRowID(SectionKind kind, const ListItem& item);

} // namespace brisvel::core
