#include "core/list/editortarget.h"

#include "core/models/timeamount.h"

namespace brisvel::core {

std::string EditorTarget::id() const {
    return m_kind == Kind::newReminder ? std::string("new") : m_reminderID.toString();
}

} // namespace brisvel::core

std::size_t
std::hash<brisvel::core::EditorTarget>::operator()(const brisvel::core::EditorTarget& target) const noexcept {
    // The case's position first, then the id of an `edit`.
    std::size_t seed = target.isNew() ? 0 : 1;
    if (!target.isNew()) {
        brisvel::core::hashCombine(seed, std::hash<brisvel::core::Uuid>{}(target.reminderID()));
    }
    return seed;
}
