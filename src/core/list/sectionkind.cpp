/*
 * Maps section kinds to raw names and back, and to header texts. The reverse lookup compares
 * against the forward one, so each name is matched as toRaw spells it.
 */
#include "core/list/sectionkind.h"

namespace brisvel::core {

std::string_view toRaw(SectionKind kind) {
    switch (kind) {
    case SectionKind::overdue:
        return "overdue";
    case SectionKind::today:
        return "today";
    case SectionKind::tomorrow:
        return "tomorrow";
    case SectionKind::week:
        return "week";
    case SectionKind::later:
        return "later";
    case SectionKind::completed:
        return "completed";
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return "completed";
}

template <> std::optional<SectionKind> fromRaw<SectionKind>(std::string_view raw) {
    // The comparison is exact, letter case included: "today" is found, "Today" gives nothing. A
    // kind left out of allSectionKinds would not be found either.
    for (const SectionKind kind : allSectionKinds) {
        if (toRaw(kind) == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

SectionHeader sectionHeader(SectionKind kind) {
    switch (kind) {
    case SectionKind::overdue:
        return {"Vencidos", true};
    case SectionKind::today:
        return {"Hoy", false};
    case SectionKind::tomorrow:
        return {"Mañana", false};
    case SectionKind::week:
        return {"Próximos 7 días", false};
    case SectionKind::later:
        return {"Más adelante", false};
    // Leaves the switch for the empty header below.
    case SectionKind::completed:
        break;
    }
    return {"", false};
}

} // namespace brisvel::core
