#include "platform/ical/icszonecopies.h"

#include "platform/ical/icsbuiltinzones.h"
#include "platform/ical/icsplainreader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace brisvel::platform {

namespace {

// Zone names as systems name them ("Europe/Madrid", "Etc/GMT+1"): nothing a reader would unescape or trim.
bool isPlainZoneName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '_' || c == '-' || c == '+' || c == '.';
    });
}

} // namespace

std::optional<std::string> IcsZoneCopies::withoutKnownZones(std::string_view text) {
    // The zone being read: where it starts, its TZID lines and the value of the last.
    std::size_t zoneStart = 0;
    int zoneIds = 0;
    std::string_view zoneId;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    IcsPlainReader reader(text);
    while (reader.next()) {
        if (reader.step() == IcsPlainReader::Step::begin && reader.component() == IcsComponent::timeZone) {
            zoneStart = reader.start();
            zoneIds = 0;
        } else if (reader.step() == IcsPlainReader::Step::property &&
                   reader.owner() == IcsComponent::timeZone && reader.name() == "TZID") {
            ++zoneIds;
            // A value in the text itself (the line unfolded) stays valid to the end.
            zoneId = reader.rest().front() == ':' && !reader.wasFolded() ? reader.rest().substr(1)
                                                                         : std::string_view();
        } else if (reader.step() == IcsPlainReader::Step::end &&
                   reader.component() == IcsComponent::timeZone && zoneIds == 1 && isPlainZoneName(zoneId) &&
                   IcsBuiltinZones::find(std::string(zoneId)) != nullptr) {
            // What the reader asks the system about: the value of the zone's first TZID.
            cuts.emplace_back(zoneStart, reader.end());
        }
    }
    if (reader.failed() || cuts.empty()) {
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
