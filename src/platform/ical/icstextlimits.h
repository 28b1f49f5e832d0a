#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisvel::platform {

// What an iCalendar text may hold for libical to read it, checked in one pass over the text before libical
// sees it, so that no file costs more than its size warrants.
//
// libical nests components as deeply as the text says and frees them recursively, so a text nested
// thousands of levels deep exhausts the stack; it copies every parameter of a property once for each value
// of a list (EXDATE, RDATE, CATEGORIES and others), so a long line of long parameters costs gigabytes and
// seconds. Real calendars nest three
// levels (calendar, event, alarm), give a property a handful of short parameters (an attendee's name and
// answer, a zone's name) and fold long lines only for texts and attachments: the limits below are far
// beyond them.
class IcsTextLimits {
public:
    // Physical lines (up to a line feed) longer than this: libical reads them in quadratic time.
    static constexpr std::size_t kMaxLineLength = std::size_t{1024} * 1024;
    // Components inside components, the calendar counting as one.
    static constexpr std::size_t kMaxDepth = 16;
    // Parameters of one property, and the bytes of all of them (names, values and separators).
    static constexpr std::size_t kMaxParameters = 100;
    static constexpr std::size_t kMaxParameterBytes = std::size_t{16} * 1024;
    // The bytes libical would spend on copies of parameters, for every value of a list after the first,
    // over the whole text: this much, and this many more for each byte of the text (a long list of excluded
    // dates in each of thousands of series comes to a few bytes of copies per byte).
    static constexpr std::size_t kMaxCopiedBytes = std::size_t{16} * 1024 * 1024;
    static constexpr std::size_t kCopiedBytesPerTextByte = 4;

    // Why libical must not read the text, in Spanish for the log; empty when it may. Reads the text up to
    // its first NUL, as libical does.
    static std::string refusal(std::string_view text);
};

} // namespace brisvel::platform
