#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/repeatrule.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisvel::core {

// Reads a free-text repeat phrase in Spanish or English ("cada lunes a las 9:30", "el último día de cada
// mes", "every other week", "quincenal") into a RepeatRule. It reads cues rather than grammar: the phrase
// is folded, its clock time taken out, its words classified into tokens, and the tokens interpreted
// against the reminder's due date. Stateless; the word tables are constants built once, on first use,
// thread-safely.
struct DueRepeatParser {
    enum class Unit { minute, hour, day, week, month, year };

    // One classified word. Only the payload of the token's kind takes part in equality.
    struct Token {
        enum class Kind {
            number,       // value
            ordinal,      // value
            weekday,      // value, 1 = Sunday
            weekdayGroup, // weekdays
            month,        // value, 1...12
            unit,         // unit
            adverb,       // frequency and value (the interval)
            fromEnd,      // value, 2 or 3
            word,         // word
            every,
            last,
            onTheHour,
        };

        Kind kind = Kind::word;
        std::int64_t value = 0;
        std::set<std::int64_t> weekdays;
        Unit unit = Unit::minute;
        RepeatRule::Frequency frequency = RepeatRule::Frequency::daily;
        std::string word;

        static Token number(std::int64_t value);
        static Token ordinal(std::int64_t value);
        static Token weekday(std::int64_t value);
        static Token weekdayGroup(std::set<std::int64_t> days);
        static Token month(std::int64_t value);
        static Token unitToken(Unit unit);
        static Token adverb(RepeatRule::Frequency frequency, std::int64_t interval);
        static Token fromEnd(std::int64_t value);
        static Token wordToken(std::string word);
        static Token every();
        static Token last();
        static Token onTheHour();

        bool operator==(const Token& other) const;
    };

    // A clock time found in a phrase: hour 0...23, minute 0...59.
    struct ClockTime {
        std::int64_t hour = 0;
        std::int64_t minute = 0;
        bool operator==(const ClockTime&) const = default;
    };

    struct TimeExtraction {
        std::optional<ClockTime> time;
        std::string remaining; // the text left for the words
        bool operator==(const TimeExtraction&) const = default;
    };

    // The three outcomes of reading a phrase.
    struct Outcome {
        enum class Kind {
            noRepeat,      // empty, or a word meaning never
            notRecognized, // the phrase names no frequency
            rule,
        };
        Kind kind = Kind::noRepeat;
        std::optional<RepeatRule> rule; // set exactly for Kind::rule

        static Outcome noRepeat();
        static Outcome notRecognized();
        static Outcome of(RepeatRule rule);
        bool operator==(const Outcome&) const = default;
    };

    DueRepeatParser() = delete;

    // Lower case (locale-independent), canonical decomposition, nonspacing marks removed: "Miércoles"
    // gives "miercoles", "AÑO" gives "ano". Everything else stays as it is.
    static std::string normalize(std::string_view text);
    // The last clock time "H:MM" or "HH:MM" in the folded text, with an am/pm marker right after it,
    // and the text with the time replaced by one space. An out-of-range last match gives no time and
    // the text unchanged.
    static TimeExtraction extractTime(std::string_view text);
    // The tokens of the words of the text, filler words dropped; "entre semana" and "fin(es) de semana"
    // become weekday groups.
    static std::vector<Token> words(std::string_view text);
    static Token classify(std::string_view word);
    // The rule the tokens describe against the due date, or nothing when they name no frequency.
    static std::optional<RepeatRule> interpret(const std::vector<Token>& tokens,
                                               std::optional<ClockTime> time, Date dueDate,
                                               const Calendar& calendar);
    // Folds and trims the phrase, recognises the words that mean no repeat, then reads it.
    static Outcome parse(std::string_view text, Date dueDate, const Calendar& calendar);

    // The word tables, in folded form.
    static const std::unordered_set<std::string>& neverWords();
    static const std::unordered_set<std::string>& fillerWords();
    static const std::unordered_set<std::string>& everyWords();
    static const std::unordered_set<std::string>& lastWords();
    static const std::unordered_map<std::string, std::int64_t>& numberWords();
    static const std::unordered_map<std::string, std::int64_t>& ordinalWords();
    static const std::unordered_map<std::string, std::int64_t>& fromEndWords();
    static const std::unordered_map<std::string, std::int64_t>& weekdayWords();
    static const std::unordered_map<std::string, std::set<std::int64_t>>& weekdayGroupWords();
    static const std::unordered_map<std::string, std::int64_t>& monthWords();
    static const std::unordered_map<std::string, Unit>& unitWords();
    struct Adverb {
        RepeatRule::Frequency frequency = RepeatRule::Frequency::daily;
        std::int64_t interval = 1;
        bool operator==(const Adverb&) const = default;
    };
    static const std::unordered_map<std::string, Adverb>& adverbWords();
};

} // namespace brisvel::core
