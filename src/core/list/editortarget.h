#pragma once

#include "core/foundation/uuid.h"

#include <cstddef>
#include <functional>
#include <string>

namespace brisvel::core {

// What the editor sheet works on: a new reminder, or the existing one with an id.
class EditorTarget {
public:
    enum class Kind { newReminder, edit };

    static EditorTarget newReminder() { return EditorTarget(Kind::newReminder, Uuid()); }
    static EditorTarget edit(Uuid reminderID) { return EditorTarget(Kind::edit, reminderID); }

    Kind kind() const { return m_kind; }
    bool isNew() const { return m_kind == Kind::newReminder; }
    // The reminder of an `edit` target; the nil UUID for `newReminder`.
    Uuid reminderID() const { return m_reminderID; }

    // The sheet identity: "new", or the reminder's id in its upper-case text form. A change of identity
    // while the editor is open replaces the editor.
    std::string id() const;

    // Two `new` targets are equal; two `edit` targets when their ids are; `new` never equals an `edit`.
    bool operator==(const EditorTarget& other) const {
        return m_kind == other.m_kind && (m_kind == Kind::newReminder || m_reminderID == other.m_reminderID);
    }

private:
    EditorTarget(Kind kind, Uuid reminderID) : m_kind(kind), m_reminderID(reminderID) {}

    Kind m_kind;
    Uuid m_reminderID;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::EditorTarget> {
    std::size_t operator()(const brisvel::core::EditorTarget& target) const noexcept;
};
