#pragma once

#include "core/foundation/date.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::platform {

// An attendee's answer to an invitation (the PARTSTAT parameter; absent means "needs action").
enum class IcsParticipationStatus {
    unknown,
    needsAction,
    accepted,
    declined,
    tentative,
    delegated,
    completed,
    inProcess
};

// The STATUS property of an event.
enum class IcsEventStatus { none, tentative, confirmed, cancelled };

struct IcsAttendee {
    std::string address; // normalised as normalizedAddress gives it
    IcsParticipationStatus status = IcsParticipationStatus::needsAction;

    // The form in which two calendar addresses compare: white space at both ends and a leading
    // "mailto:" (any case) removed, ASCII letters in lower case.
    static std::string normalizedAddress(std::string_view address);

    bool operator==(const IcsAttendee&) const = default;
};

// One occurrence of an event of an iCalendar file.
struct IcsOccurrence {
    std::string uid;            // empty when the event has none
    std::size_t eventIndex = 0; // position of the event's component in the file, counting events only
    std::optional<std::string> summary;
    core::Date start;
    core::Date end; // equal to start for an event without duration
    bool isAllDay = false;
    IcsEventStatus status = IcsEventStatus::none;
    std::vector<IcsAttendee> attendees;
    std::optional<std::string> location;
    std::optional<std::string> description;

    bool operator==(const IcsOccurrence&) const = default;
};

} // namespace brisvel::platform
