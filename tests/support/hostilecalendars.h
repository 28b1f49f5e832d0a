#pragma once

// Calendar texts built to cost a reader more than their size warrants, for the tests of the iCalendar
// reader and the calendar store. Qt-free.
#include <cstddef>
#include <string>

namespace brisvel::test {

// A calendar whose one event holds `depth` - 1 events nested inside one another, each closed.
inline std::string nestedEventsCalendar(std::size_t depth) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n";
    text.reserve(text.size() + depth * 26 + 32);
    for (std::size_t i = 0; i < depth; ++i) {
        text += "BEGIN:VEVENT\r\n";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// A list property whose few TZID parameters run long, with commas, '[' and bytes that are not ASCII, before
// many values: libical copies every parameter for each value (about 115 MB and two seconds for this file
// of 235 KB). `parameterBytes` is the length of each of the three parameters' values.
inline std::string longParameterLine(std::size_t parameterBytes = 75000,
                                     const std::string& property = "RDATE") {
    std::string value;
    value.reserve(parameterBytes);
    static constexpr char kPattern[] = {'[', '\x80', ','};
    for (std::size_t i = 0; i < parameterBytes; ++i) {
        value += kPattern[i % 3];
    }
    std::string line = property;
    for (int i = 0; i < 3; ++i) {
        line += ";TZID=" + value;
    }
    line += ":";
    for (int i = 0; i < 600; ++i) {
        line += i == 0 ? "20250101T100000" : ",20250101T100000";
    }
    return line;
}

// A calendar with one event carrying `line`, and a good event after it.
inline std::string calendarWithLine(const std::string& line) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\nBEGIN:VEVENT\r\nUID:hostile\r\n"
           "DTSTART:20250325T100000Z\r\n" +
           line +
           "\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:after\r\nDTSTART:20250325T110000Z\r\nEND:VEVENT\r\n"
           "END:VCALENDAR\r\n";
}

} // namespace brisvel::test
