#pragma once

#include <QString>
#include <string_view>

namespace brisvel::platform {

// The core's UTF-8 text (std::string, std::string_view, literals) as a QString. The one conversion every
// layer above the core uses: helpers that more than one file needs live in a header like this one, never
// as file-local copies under names of their own.
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace brisvel::platform
