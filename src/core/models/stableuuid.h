#pragma once

#include "core/foundation/uuid.h"

#include <string_view>

namespace brisvel::core {

// A deterministic identifier made from the UTF-8 bytes of `text`, taken as they are: two 64-bit FNV-1a
// hashes (the standard offset basis, and the basis with its 32-bit halves exchanged) laid out
// big-endian, with the version nibble set to 8 and the RFC 4122 variant. The same text always gives
// the same identifier, on every machine.
Uuid stableUUID(std::string_view text);

} // namespace brisvel::core
