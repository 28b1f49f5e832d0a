/*
 * Converts one checklist line to and from a JSON object and hashes it over the members that
 * equality compares.
 */
#include "core/models/checklistitem.h"

#include "core/models/timeamount.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

json::OrderedJson ChecklistItem::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    // The ordered object keeps its members in a vector, so room for three avoids regrowth as they
    // are added; a new member would raise this number.
    out.get_ref<json::OrderedJson::object_t&>().reserve(3);
    out["id"] = id.toString();
    out["title"] = title;
    out["isDone"] = isDone;
    return out;
}

ChecklistItem ChecklistItem::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    ChecklistItem item;
    item.id = reader.requiredUuid("id");
    item.title = reader.requiredString("title");
    item.isDone = reader.requiredBool("isDone");
    return item;
}

} // namespace brisvel::core

std::size_t
std::hash<brisvel::core::ChecklistItem>::operator()(const brisvel::core::ChecklistItem& item) const noexcept {
    std::size_t seed = std::hash<brisvel::core::Uuid>{}(item.id);
    brisvel::core::hashCombine(seed, std::hash<std::string>{}(item.title));
    brisvel::core::hashCombine(seed, std::hash<bool>{}(item.isDone));
    return seed;
}
