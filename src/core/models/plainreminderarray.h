#pragma once

#include "core/foundation/date.h"

#include <cstddef>
#include <optional>
#include <span>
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

// Cuts a reminders array into at most `parts` runs of its elements of about equal size, for decoding
// on several threads (decodePlainReminderElements): each run is the text between two commas of the array
// (or a bracket and a comma), the first run starting after "[" and the last ending before "]". The cuts
// are placed where a record of the reminders file's own form ends and the next begins, found by their
// look alone, so one may fall inside a string or a nested list of a foreign file: that run then does
// not decode, and neither does the run before it. Hence the runs are the array's elements, in order,
// exactly when every run decodes. Fewer runs when the text is smaller or has fewer such places; none
// when it is not a "[" ... "]" text.
std::vector<std::string_view> cutReminderArray(std::string_view text, std::size_t parts);

// decodePlainReminderArray for a run of elements (one of cutReminderArray's): the reminders of those
// elements when each is plainly valid and they are separated by commas alone; absent otherwise.
std::optional<std::vector<Reminder>> decodePlainReminderElements(std::string_view elements,
                                                                 Date decodingTime);

// The number of records in a run of cutReminderArray's, told by the same look as its cuts: exact for a
// run of the reminders file's own form, a guess for any other (a string holding that look, a record of
// another program), for which decoding into that many reminders then fails.
std::size_t countRunRecords(std::string_view run);

// decodePlainReminderElements into `into`, whose reminders must be as new (default-made): true when the
// elements are plainly valid and are exactly as many as `into` holds, which then holds their reminders.
// Otherwise false, `into` holding some of them. Made for decoding runs on several threads straight into
// their places in one list.
bool decodePlainReminderElements(std::string_view elements, Date decodingTime, std::span<Reminder> into);

} // namespace brisvel::core
