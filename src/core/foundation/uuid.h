#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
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

// Mixes the two 64-bit halves of the id: a few operations, inlined, for the hash tables of thousands of
// ids that every alarm pass fills (random ids are uniform already; the mix spreads hand-made ones).
template <> struct std::hash<brisvel::core::Uuid> {
    std::size_t operator()(const brisvel::core::Uuid& uuid) const noexcept {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        std::memcpy(&high, uuid.bytes().data(), sizeof high);
        std::memcpy(&low, uuid.bytes().data() + sizeof high, sizeof low);
        std::uint64_t h = high ^ (low * 0x9E3779B97F4A7C15ULL);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
        return static_cast<std::size_t>(h);
    }
};
