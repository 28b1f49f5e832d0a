#pragma once

#include "core/foundation/date.h"
#include "core/foundation/json.h"
#include "core/models/reminder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// One element of a reminders array that did not decode.
struct ReminderDecodeFailure {
    std::size_t index = 0;   // position of the element in the array
    json::DecodeError error; // its path starts at the array: "[3].repeatRule.frequency"
};

// The outcome of reading a reminders array (the reminders file). Every element is tried, so a
// caller can report each bad element; the array as a whole is usable only when `succeeded()`.
struct ReminderArrayDecoding {
    std::vector<Reminder> reminders;                // the elements that decoded, in array order
    std::vector<ReminderDecodeFailure> failures;    // the elements that did not, in array order
    std::optional<json::DecodeError> documentError; // the text is not JSON, or not an array

    bool succeeded() const { return !documentError && failures.empty(); }
    // The first failure as "path: reason", for a log line; never holds a value of the file, so no
    // reminder title ends up in it. Empty when the decoding succeeded.
    std::string firstErrorDescription() const;
};

// Reads a JSON array of reminders. `decodingTime` is the createdAt of records without one.
// A plainly valid array is decoded in one quick scan (decodePlainReminderArray); any other text gets
// exactly the outcome of decodeReminderArrayFromTrees.
ReminderArrayDecoding decodeReminderArray(std::string_view text, Date decodingTime);
// The same through one tree per element and Reminder::fromJson: the thorough reading that tries every
// element and names every failure, and the reference the fast path is held to.
ReminderArrayDecoding decodeReminderArrayFromTrees(std::string_view text, Date decodingTime);

// The reminders file's form: a compact JSON array with every object's keys sorted.
std::string encodeReminderArray(const std::vector<Reminder>& reminders);
// One element of that array, appended to `out`: the bytes of json::write(reminder.toJson()) with
// sorted keys and "/" escaped, written without building the tree.
void appendReminderRecord(std::string& out, const Reminder& reminder);

} // namespace brisvel::core
