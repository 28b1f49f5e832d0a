#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace brisvel::core {

// The date section of the list an item falls into, in on-screen order. Raw values are the case names.
// `completed` is never a date section: it names the rows of the completed group.
enum class SectionKind { overdue, today, tomorrow, week, later, completed };

inline constexpr std::array<SectionKind, 6> allSectionKinds{SectionKind::overdue,  SectionKind::today,
                                                            SectionKind::tomorrow, SectionKind::week,
                                                            SectionKind::later,    SectionKind::completed};

std::string_view toRaw(SectionKind kind);
template <class E> std::optional<E> fromRaw(std::string_view raw);
// Exactly the six raw values; anything else gives nothing.
template <> std::optional<SectionKind> fromRaw<SectionKind>(std::string_view raw);

// The header of a date section: "Vencidos" (red), "Hoy", "Mañana", "Próximos 7 días", "Más adelante"
// (secondary). The completed group has none (empty text).
struct SectionHeader {
    std::string_view text;
    bool isAlert = false; // drawn in red
};
SectionHeader sectionHeader(SectionKind kind);

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::SectionKind> {
    std::size_t operator()(brisvel::core::SectionKind kind) const noexcept {
        return std::hash<std::string_view>{}(brisvel::core::toRaw(kind));
    }
};
