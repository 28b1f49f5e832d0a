/*
 * Makes random identifiers and converts them to and from their text form. Bytes are kept in the
 * order they are printed, so parsing and writing both run straight through the array and agree on
 * where the hyphens go. Random ones draw on a generator that each thread seeds for itself, so no
 * lock is needed.
 */
#include "core/foundation/uuid.h"

#include <array>
#include <random>

namespace brisvel::core {

namespace {

// Value of each byte as a hexadecimal digit, -1 for any other byte.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> table{};
    // Zero is a valid digit value, so other bytes need a distinct marker.
    table.fill(-1);
    for (std::size_t c = 0; c < 10; ++c) {
        table['0' + c] = static_cast<std::int8_t>(c);
    }
    for (std::size_t c = 0; c < 6; ++c) {
        table['a' + c] = static_cast<std::int8_t>(10 + c);
        table['A' + c] = static_cast<std::int8_t>(10 + c);
    }
    return table;
}();

int hexValue(char c) {
    // A plain char may be negative and would then index before the table.
    return kHexValues[static_cast<unsigned char>(c)];
}

std::mt19937_64& generator() {
    // Seeded once from the system's entropy source; identifiers need uniqueness, not secrecy.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}

} // namespace

Uuid Uuid::random() {
    Bytes bytes{};
    auto& engine = generator();
    const std::uint64_t high = engine();
    const std::uint64_t low = engine();
    for (std::size_t i = 0; i < 8; ++i) {
        // Most significant byte first: the shift runs from 56 for i = 0 down to 0 for i = 7.
        bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    // Keeps the low four random bits, so AB becomes 4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // The exact length also keeps the read of text[i + 1] in range, since the last pair starts at
    // 34.
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // "7F" gives 7 * 16 + 15 = 127. The 32 digits left beside the four hyphens fill exactly
        // sixteen bytes.
        bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::toString() const {
    std::string out(kTextSize, '\0');
    writeText(out.data());
    return out;
}

void Uuid::writeText(char* out) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        // Hyphens before these bytes land at text offsets 8, 13, 18 and 23, where parse expects
        // them. No terminating zero is written.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            *out++ = '-';
        }
        *out++ = kDigits[m_bytes[i] >> 4];
        *out++ = kDigits[m_bytes[i] & 0x0F];
    }
}

} // namespace brisvel::core
