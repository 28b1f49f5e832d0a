#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brisvel::core {

// A 128-bit identifier. Text form: upper-case 8-4-4-4-12 hexadecimal.
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr Uuid() = default;
    explicit constexpr Uuid(const Bytes& bytes) : m_bytes(bytes) {}

    // A random (version 4) identifier.
    static Uuid random();
    // Parses exactly the 8-4-4-4-12 form, hexadecimal digits in any letter case.
    static std::optional<Uuid> parse(std::string_view text);

    std::string toString() const;
    // The text form written to `out`, which holds at least kTextSize characters.
    static constexpr std::size_t kTextSize = 36;
    void writeText(char* out) const;
    const Bytes& bytes() const { return m_bytes; }

    constexpr auto operator<=>(const Uuid&) const = default; // NOLINT(modernize-use-nullptr)

private:
    Bytes m_bytes{};
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::Uuid> {
    std::size_t operator()(const brisvel::core::Uuid& uuid) const noexcept;
};
