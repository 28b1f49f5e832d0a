#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisvel::platform {

// What an iCalendar text may hold for libical to read it, checked in one pass over the text before libical
// sees it, so that no file costs more than its size warrants.
//
// libical nests components as deeply as the text says and frees them recursively, so a text nested
// hundreds of thousands of levels deep exhausts the stack; it copies a property and all its parameters once
// for each value of a list (EXDATE, RDATE, CATEGORIES and others), so a line of long parameters before a
// list costs hundreds of megabytes and seconds, and so do thousands of lists of one-letter values. Real
// calendars nest three levels (calendar, event, alarm), give a property a handful of short parameters (an
// attendee's name and answer, a zone's name) and fold long lines only for texts and attachments: the limits
// below are far beyond them. What a text within them costs grows with its size only.
class IcsTextLimits {
public:
    // Physical lines (up to a line feed) longer than this: libical reads them in quadratic time.
    static constexpr std::size_t kMaxLineLength = std::size_t{1024} * 1024;
    // Components inside components, the calendar counting as one.
    static constexpr std::size_t kMaxDepth = 16;
    // Parameters of one property, and the bytes of all of them (names, values and separators).
    static constexpr std::size_t kMaxParameters = 100;
    static constexpr std::size_t kMaxParameterBytes = std::size_t{16} * 1024;
    // libical copies a property, with its parameters, for every value of a list after the first: a list line
    // may cost this many bytes of copies per byte of it (a list of times costs about 25, one of dates 45),
    // and what lines cost beyond that may come to this much over the whole text. Counted line by line, so
    // that a text with lines taken out never costs more.
    static constexpr std::size_t kCopiedBytesPerLineByte = 32;
    static constexpr std::size_t kMaxExcessCopiedBytes = std::size_t{16} * 1024 * 1024;

    // Why libical must not read the text, in Spanish for the log; empty when it may. Reads the text up to
    // its first NUL, as libical does.
    static std::string refusal(std::string_view text);
};

} // namespace brisvel::platform
