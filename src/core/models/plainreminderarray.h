#pragma once

#include "core/foundation/date.h"

#include <optional>
#include <string_view>
#include <vector>

namespace brisvel::core {

struct Reminder;

// Decodes a reminders array in one quick scan of the text (json::PlainJsonScanner), without a tree per
// element, when the text is plainly valid: every element an object whose keys are all different and whose
// values all decode. It gives then exactly the reminders Reminder::fromJson gives for each element (the same
// conversions, defaults, legacy keys and range rules), `decodingTime` being the createdAt of records
// without one. Absent as soon as anything is not plain, whether or not the thorough reading would
// accept it (a repeated key, a null due date, a damaged text...): the caller then reads the text the
// thorough way, which decides and names every failure.
std::optional<std::vector<Reminder>> decodePlainReminderArray(std::string_view text, Date decodingTime);

} // namespace brisvel::core
