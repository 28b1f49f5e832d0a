#pragma once

#include "platform/ical/icslinereader.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace brisvel::platform {

// The components plainly structured iCalendar text may hold.
enum class IcsComponent { calendar, event, todo, journal, freeBusy, timeZone, standard, daylight, alarm };

// Plainly structured iCalendar text, one content line at a time: one or more VCALENDAR objects holding
// only the components above, properly nested (events, to-dos, journal entries, free/busy times and zones in
// calendars; observances in zones; alarms in events and to-dos), every line a property of a component
// whose name is in upper case and that has a value, BEGIN and END unfolded and without parameters; lines as
// IcsLineReader takes them. Readers that must be certain of what another reader (libical) makes of the
// text take it apart only when it is so; anything else fails.
class IcsPlainReader {
public:
    enum class Step { begin, end, property };

    explicit IcsPlainReader(std::string_view text) : m_lines(text) {}

    // Moves to the next content line; false at the end of the text or when it failed. At the end, the text
    // was plainly structured when failed() is false.
    bool next() {
        if (m_failed || !m_lines.next()) {
            m_failed = m_failed || m_lines.failed() || m_depth != 0 || !m_sawCalendar;
            return false;
        }
        const std::string_view line = m_lines.line();
        std::size_t nameEnd = 0;
        while (nameEnd < line.size() && isNameCharacter(line[nameEnd])) {
            ++nameEnd;
        }
        // A value follows the first ':' after the name: right after it, or after its parameters.
        if (nameEnd == 0 || nameEnd == line.size() ||
            (line[nameEnd] != ':' &&
             (line[nameEnd] != ';' || line.find(':', nameEnd + 1) == std::string_view::npos))) {
            return fail();
        }
        m_name = line.substr(0, nameEnd);
        m_rest = line.substr(nameEnd);
        if (m_name != "BEGIN" && m_name != "END") {
            m_step = Step::property;
            return m_depth > 0 || fail(); // only calendars stand at the top
        }
        const std::optional<IcsComponent> component = componentNamed(m_rest.substr(1));
        if (m_rest.front() != ':' || m_lines.wasFolded() || !component) {
            return fail();
        }
        m_component = *component;
        if (m_name == "BEGIN") {
            if (m_depth == m_stack.size() || !mayContain(enclosing(), *component)) {
                return fail();
            }
            m_stack[m_depth++] = *component;
            m_sawCalendar = true;
            m_step = Step::begin;
            return true;
        }
        if (m_depth == 0 || m_stack[m_depth - 1] != *component) {
            return fail();
        }
        --m_depth;
        m_step = Step::end;
        return true;
    }

    Step step() const { return m_step; }
    // The component begun or ended.
    IcsComponent component() const { return m_component; }
    // The component a property stands in.
    IcsComponent owner() const { return m_stack[m_depth - 1]; }
    // A property's name, and what follows it: its parameters, each after a ';', then ':' and its value.
    std::string_view name() const { return m_name; }
    std::string_view rest() const { return m_rest; }
    bool wasFolded() const { return m_lines.wasFolded(); }
    // Where the current line starts in the text, and where the next one starts.
    std::size_t start() const { return m_lines.start(); }
    std::size_t end() const { return m_lines.end(); }
    bool failed() const { return m_failed; }

private:
    static bool isNameCharacter(char c) {
        // By table: every line's name is taken a byte at a time, at thousands of files a read.
        static constexpr auto kTable = [] {
            std::array<bool, 256> table{};
            for (int byte = 0; byte < 256; ++byte) {
                table[static_cast<std::size_t>(byte)] =
                    (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-';
            }
            return table;
        }();
        return kTable[static_cast<unsigned char>(c)];
    }

    static std::optional<IcsComponent> componentNamed(std::string_view name) {
        static constexpr std::array<std::pair<std::string_view, IcsComponent>, 9> kNames = {{
            {"VCALENDAR", IcsComponent::calendar},
            {"VEVENT", IcsComponent::event},
            {"VTODO", IcsComponent::todo},
            {"VJOURNAL", IcsComponent::journal},
            {"VFREEBUSY", IcsComponent::freeBusy},
            {"VTIMEZONE", IcsComponent::timeZone},
            {"STANDARD", IcsComponent::standard},
            {"DAYLIGHT", IcsComponent::daylight},
            {"VALARM", IcsComponent::alarm},
        }};
        for (const auto& [text, component] : kNames) {
            if (text == name) {
                return component;
            }
        }
        return std::nullopt;
    }

    // Whether `child` may stand directly in `parent` (none: at the top of the text).
    static bool mayContain(std::optional<IcsComponent> parent, IcsComponent child) {
        if (!parent) {
            return child == IcsComponent::calendar;
        }
        switch (*parent) {
        case IcsComponent::calendar:
            return child == IcsComponent::event || child == IcsComponent::todo ||
                   child == IcsComponent::journal || child == IcsComponent::freeBusy ||
                   child == IcsComponent::timeZone;
        case IcsComponent::timeZone:
            return child == IcsComponent::standard || child == IcsComponent::daylight;
        case IcsComponent::event:
        case IcsComponent::todo:
            return child == IcsComponent::alarm;
        default:
            return false;
        }
    }

    std::optional<IcsComponent> enclosing() const {
        return m_depth == 0 ? std::nullopt : std::optional<IcsComponent>(m_stack[m_depth - 1]);
    }

    bool fail() {
        m_failed = true;
        return false;
    }

    IcsLineReader m_lines;
    std::array<IcsComponent, 3> m_stack{};
    std::size_t m_depth = 0;
    bool m_sawCalendar = false;
    Step m_step = Step::property;
    IcsComponent m_component = IcsComponent::calendar;
    std::string_view m_name;
    std::string_view m_rest;
    bool m_failed = false;
};

} // namespace brisvel::platform
