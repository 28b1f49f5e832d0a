#include "platform/ical/icszonecopies.h"

#include "platform/ical/icslinereader.h"

#include <algorithm>
#include <array>
#include <libical/ical.h>
#include <utility>
#include <vector>

namespace brisvel::platform {

namespace {

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Zone names as systems name them ("Europe/Madrid", "Etc/GMT+1"): nothing a reader would unescape or trim.
bool isPlainZoneName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '_' || c == '-' || c == '+' || c == '.';
    });
}

constexpr std::array<std::string_view, 9> kComponents = {
    "VCALENDAR", "VEVENT", "VTODO", "VJOURNAL", "VFREEBUSY", "VTIMEZONE", "STANDARD", "DAYLIGHT", "VALARM"};

// Whether `child` may stand directly in `parent` (empty: at the top of the text).
bool mayContain(std::string_view parent, std::string_view child) {
    if (parent.empty()) {
        return child == "VCALENDAR";
    }
    if (parent == "VCALENDAR") {
        return child == "VEVENT" || child == "VTODO" || child == "VJOURNAL" || child == "VFREEBUSY" ||
               child == "VTIMEZONE";
    }
    if (parent == "VTIMEZONE") {
        return child == "STANDARD" || child == "DAYLIGHT";
    }
    return (parent == "VEVENT" || parent == "VTODO") && child == "VALARM";
}

} // namespace

std::optional<std::string> IcsZoneCopies::withoutKnownZones(std::string_view text) {
    std::array<std::string_view, 4> stack{};
    std::size_t depth = 0;
    // The zone being read: where it starts, its TZID lines and the value of the last.
    std::size_t zoneStart = 0;
    int zoneIds = 0;
    std::string_view zoneId;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;

    IcsLineReader lines(text);
    while (lines.next()) {
        const std::string_view line = lines.line();
        std::size_t nameEnd = 0;
        while (nameEnd < line.size() && isNameCharacter(line[nameEnd])) {
            ++nameEnd;
        }
        if (nameEnd == 0 || nameEnd == line.size() || (line[nameEnd] != ':' && line[nameEnd] != ';') ||
            line.find(':', nameEnd) == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view name = line.substr(0, nameEnd);
        if (name == "BEGIN" || name == "END") {
            const std::string_view value = line.substr(nameEnd + 1);
            if (line[nameEnd] != ':' || lines.wasFolded() ||
                std::find(kComponents.begin(), kComponents.end(), value) == kComponents.end()) {
                return std::nullopt;
            }
            if (name == "BEGIN") {
                if (depth == stack.size() ||
                    !mayContain(depth == 0 ? std::string_view() : stack[depth - 1], value)) {
                    return std::nullopt;
                }
                stack[depth++] = value;
                if (value == "VTIMEZONE") {
                    zoneStart = lines.start();
                    zoneIds = 0;
                }
                continue;
            }
            if (depth == 0 || stack[depth - 1] != value) {
                return std::nullopt;
            }
            --depth;
            // What the reader asks the system about: the value of the zone's first TZID.
            if (value == "VTIMEZONE" && zoneIds == 1 && isPlainZoneName(zoneId) &&
                icaltimezone_get_builtin_timezone(std::string(zoneId).c_str()) != nullptr) {
                cuts.emplace_back(zoneStart, lines.end());
            }
            continue;
        }
        if (depth == 0) {
            return std::nullopt; // only calendars stand at the top
        }
        if (stack[depth - 1] == "VTIMEZONE" && name == "TZID") {
            ++zoneIds;
            zoneId =
                line[nameEnd] == ':' && !lines.wasFolded() ? line.substr(nameEnd + 1) : std::string_view();
        }
    }
    if (lines.failed() || depth != 0 || cuts.empty()) {
        return std::nullopt;
    }
    std::string result;
    result.reserve(text.size());
    std::size_t kept = 0;
    for (const auto& [start, end] : cuts) {
        result.append(text.substr(kept, start - kept));
        kept = end;
    }
    result.append(text.substr(kept));
    return result;
}

} // namespace brisvel::platform
