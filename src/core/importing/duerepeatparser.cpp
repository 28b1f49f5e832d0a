/*
 * Turns a free-text repeat phrase in Spanish or English, such as "cada 2 semanas", into a repeat
 * rule, or reports that it means no repeat or is not recognized. The text is folded and trimmed, a
 * clock time is cut out of it, the rest is split into typed tokens through the word tables, and
 * the tokens are gathered into cues from which one rule is built. The due date supplies whatever
 * the phrase leaves out. Folding has to come first, because the tables hold lower-case words
 * without accents. No state lasts between calls apart from those tables, each built on first use.
 */
#include "core/importing/duerepeatparser.h"

#include "core/foundation/text.h"

#include <algorithm>
#include <limits>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace brisvel::core {

using Frequency = RepeatRule::Frequency;
using Token = DueRepeatParser::Token;

// ---- Tokens and outcomes ---------------------------------------------------------------------------

namespace {

// Fields not set here keep the defaults of Token; the factories below fill in the one or two that
// their kind uses.
Token makeToken(Token::Kind kind, std::int64_t value = 0) {
    Token token;
    token.kind = kind;
    token.value = value;
    return token;
}

} // namespace

Token Token::number(std::int64_t value) {
    return makeToken(Kind::number, value);
}
Token Token::ordinal(std::int64_t value) {
    return makeToken(Kind::ordinal, value);
}
Token Token::weekday(std::int64_t value) {
    return makeToken(Kind::weekday, value);
}
Token Token::month(std::int64_t value) {
    return makeToken(Kind::month, value);
}
Token Token::fromEnd(std::int64_t value) {
    return makeToken(Kind::fromEnd, value);
}
Token Token::every() {
    return makeToken(Kind::every);
}
Token Token::last() {
    return makeToken(Kind::last);
}
Token Token::onTheHour() {
    return makeToken(Kind::onTheHour);
}

// The days travel in the set and value stays 0, so a reader of this kind must look at weekdays,
// not value.
Token Token::weekdayGroup(std::set<std::int64_t> days) {
    Token token = makeToken(Kind::weekdayGroup);
    token.weekdays = std::move(days);
    return token;
}

Token Token::unitToken(DueRepeatParser::Unit unit) {
    Token token = makeToken(Kind::unit);
    token.unit = unit;
    return token;
}

// The interval is stored in value, so "quincenal" becomes frequency weekly with value 2.
Token Token::adverb(Frequency frequency, std::int64_t interval) {
    Token token = makeToken(Kind::adverb, interval);
    token.frequency = frequency;
    return token;
}

Token Token::wordToken(std::string word) {
    Token token = makeToken(Kind::word);
    token.word = std::move(word);
    return token;
}

// Compares the kind and then just the fields that kind uses, so leftover values in the other
// fields never make two tokens differ. A new kind needs a case here, or two tokens of it compare
// unequal through the final return.
bool Token::operator==(const Token& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::number:
    case Kind::ordinal:
    case Kind::weekday:
    case Kind::month:
    case Kind::fromEnd:
        return value == other.value;
    case Kind::weekdayGroup:
        return weekdays == other.weekdays;
    case Kind::unit:
        return unit == other.unit;
    case Kind::adverb:
        return frequency == other.frequency && value == other.value;
    case Kind::word:
        return word == other.word;
    case Kind::every:
    case Kind::last:
    case Kind::onTheHour:
        return true;
    }
    return false;
}

// The rule is present in an outcome of kind rule alone; the other two kinds carry nullopt.
DueRepeatParser::Outcome DueRepeatParser::Outcome::noRepeat() {
    return Outcome{Kind::noRepeat, std::nullopt};
}

DueRepeatParser::Outcome DueRepeatParser::Outcome::notRecognized() {
    return Outcome{Kind::notRecognized, std::nullopt};
}

DueRepeatParser::Outcome DueRepeatParser::Outcome::of(RepeatRule rule) {
    return Outcome{Kind::rule, std::move(rule)};
}

// ---- Word tables -----------------------------------------------------------------------------------

const std::unordered_set<std::string>& DueRepeatParser::neverWords() {
    static const std::unordered_set<std::string> words{"nunca", "ninguno", "ninguna", "no", "never", "none"};
    return words;
}

// Dropped before tokens are made, which brings a number next to its unit and "fin" next to
// "semana". The single letters and "am", "pm" are here because extractTime leaves the am/pm marker
// behind in the text.
const std::unordered_set<std::string>& DueRepeatParser::fillerWords() {
    static const std::unordered_set<std::string> words{
        "a",  "las", "la", "el",  "los", "de", "del", "en", "y",  "e",   "al", "o", "at",
        "on", "the", "of", "and", "in",  "p",  "m",   "am", "pm", "hrs", "hr", "h", "hs"};
    return words;
}

const std::unordered_set<std::string>& DueRepeatParser::everyWords() {
    static const std::unordered_set<std::string> words{"cada", "todos", "todas", "every", "each"};
    return words;
}

const std::unordered_set<std::string>& DueRepeatParser::lastWords() {
    static const std::unordered_set<std::string> words{"ultimo", "ultima", "last"};
    return words;
}

// "otro", "otra" and "other" count as 2, so "every other day" gives the number 2 right before a
// day unit and ends as a daily rule with interval 2. "once" is the Spanish eleven.
const std::unordered_map<std::string, std::int64_t>& DueRepeatParser::numberWords() {
    static const std::unordered_map<std::string, std::int64_t> words{
        {"un", 1},    {"uno", 1},   {"una", 1},     {"one", 1},   {"dos", 2},    {"two", 2},
        {"otro", 2},  {"otra", 2},  {"other", 2},   {"tres", 3},  {"three", 3},  {"cuatro", 4},
        {"four", 4},  {"cinco", 5}, {"five", 5},    {"seis", 6},  {"six", 6},    {"siete", 7},
        {"seven", 7}, {"ocho", 8},  {"eight", 8},   {"nueve", 9}, {"nine", 9},   {"diez", 10},
        {"ten", 10},  {"once", 11}, {"eleven", 11}, {"doce", 12}, {"twelve", 12}};
    return words;
}

const std::unordered_map<std::string, std::int64_t>& DueRepeatParser::ordinalWords() {
    static const std::unordered_map<std::string, std::int64_t> words{
        {"primer", 1},  {"primero", 1}, {"primera", 1}, {"first", 1},   {"segundo", 2},
        {"segunda", 2}, {"second", 2},  {"tercer", 3},  {"tercero", 3}, {"tercera", 3},
        {"third", 3},   {"cuarto", 4},  {"cuarta", 4},  {"fourth", 4}};
    return words;
}

// Positions counted back from the end, where 2 is the last but one. RuleMaker negates them into
// weekday ordinals, so "penultimo" ends as -2.
const std::unordered_map<std::string, std::int64_t>& DueRepeatParser::fromEndWords() {
    static const std::unordered_map<std::string, std::int64_t> words{
        {"penultimo", 2},     {"penultima", 2},     {"penultimate", 2},
        {"antepenultimo", 3}, {"antepenultima", 3}, {"antepenultimate", 3}};
    return words;
}

// Days run from 1 for Sunday to 7 for Saturday. The due date's weekday is used in the same sets,
// so both must keep this numbering.
const std::unordered_map<std::string, std::int64_t>& DueRepeatParser::weekdayWords() {
    static const std::unordered_map<std::string, std::int64_t> words{
        {"domingo", 1},   {"domingos", 1},   {"sunday", 1},  {"sundays", 1}, {"sun", 1},
        {"lunes", 2},     {"monday", 2},     {"mondays", 2}, {"mon", 2},     {"martes", 3},
        {"tuesday", 3},   {"tuesdays", 3},   {"tue", 3},     {"tues", 3},    {"miercoles", 4},
        {"wednesday", 4}, {"wednesdays", 4}, {"wed", 4},     {"jueves", 5},  {"thursday", 5},
        {"thursdays", 5}, {"thu", 5},        {"thur", 5},    {"thurs", 5},   {"viernes", 6},
        {"friday", 6},    {"fridays", 6},    {"fri", 6},     {"sabado", 7},  {"sabados", 7},
        {"saturday", 7},  {"saturdays", 7},  {"sat", 7}};
    return words;
}

// One word stands for several days; the sets are copied from RepeatRule when the table is first
// built. The two-word forms such as "fin de semana" are handled in words instead.
const std::unordered_map<std::string, std::set<std::int64_t>>& DueRepeatParser::weekdayGroupWords() {
    static const std::unordered_map<std::string, std::set<std::int64_t>> words{
        {"laborables", RepeatRule::workweekDays()}, {"habiles", RepeatRule::workweekDays()},
        {"weekdays", RepeatRule::workweekDays()},   {"weekday", RepeatRule::workweekDays()},
        {"weekends", RepeatRule::weekendDays()},    {"weekend", RepeatRule::weekendDays()}};
    return words;
}

const std::unordered_map<std::string, std::int64_t>& DueRepeatParser::monthWords() {
    static const std::unordered_map<std::string, std::int64_t> words{
        {"enero", 1},      {"ene", 1},        {"january", 1},   {"jan", 1},        {"febrero", 2},
        {"feb", 2},        {"february", 2},   {"marzo", 3},     {"mar", 3},        {"march", 3},
        {"abril", 4},      {"abr", 4},        {"april", 4},     {"apr", 4},        {"mayo", 5},
        {"may", 5},        {"junio", 6},      {"jun", 6},       {"june", 6},       {"julio", 7},
        {"jul", 7},        {"july", 7},       {"agosto", 8},    {"ago", 8},        {"august", 8},
        {"aug", 8},        {"septiembre", 9}, {"setiembre", 9}, {"sep", 9},        {"sept", 9},
        {"set", 9},        {"september", 9},  {"octubre", 10},  {"oct", 10},       {"october", 10},
        {"noviembre", 11}, {"nov", 11},       {"november", 11}, {"diciembre", 12}, {"dic", 12},
        {"december", 12},  {"dec", 12}};
    return words;
}

// "ano" and "dia" are written without their marks, as are the other tables' keys; an unfolded
// "año" would find nothing here.
const std::unordered_map<std::string, DueRepeatParser::Unit>& DueRepeatParser::unitWords() {
    static const std::unordered_map<std::string, Unit> words{
        {"minuto", Unit::minute}, {"minutos", Unit::minute}, {"min", Unit::minute},
        {"minute", Unit::minute}, {"minutes", Unit::minute}, {"hora", Unit::hour},
        {"horas", Unit::hour},    {"hour", Unit::hour},      {"hours", Unit::hour},
        {"dia", Unit::day},       {"dias", Unit::day},       {"day", Unit::day},
        {"days", Unit::day},      {"semana", Unit::week},    {"semanas", Unit::week},
        {"week", Unit::week},     {"weeks", Unit::week},     {"mes", Unit::month},
        {"meses", Unit::month},   {"month", Unit::month},    {"months", Unit::month},
        {"ano", Unit::year},      {"anos", Unit::year},      {"year", Unit::year},
        {"years", Unit::year}};
    return words;
}

// Each word fixes both a frequency and an interval. Periods without a frequency of their own are
// multiples of a smaller one: "trimestral" is monthly with interval 3. The ambiguous "biweekly"
// and "bimonthly" are read as every two weeks and every two months.
const std::unordered_map<std::string, DueRepeatParser::Adverb>& DueRepeatParser::adverbWords() {
    static const std::unordered_map<std::string, Adverb> words{{"diariamente", {Frequency::daily, 1}},
                                                               {"diario", {Frequency::daily, 1}},
                                                               {"daily", {Frequency::daily, 1}},
                                                               {"semanalmente", {Frequency::weekly, 1}},
                                                               {"semanal", {Frequency::weekly, 1}},
                                                               {"weekly", {Frequency::weekly, 1}},
                                                               {"quincenalmente", {Frequency::weekly, 2}},
                                                               {"quincenal", {Frequency::weekly, 2}},
                                                               {"biweekly", {Frequency::weekly, 2}},
                                                               {"fortnightly", {Frequency::weekly, 2}},
                                                               {"mensualmente", {Frequency::monthly, 1}},
                                                               {"mensual", {Frequency::monthly, 1}},
                                                               {"monthly", {Frequency::monthly, 1}},
                                                               {"bimestralmente", {Frequency::monthly, 2}},
                                                               {"bimestral", {Frequency::monthly, 2}},
                                                               {"bimonthly", {Frequency::monthly, 2}},
                                                               {"trimestralmente", {Frequency::monthly, 3}},
                                                               {"trimestral", {Frequency::monthly, 3}},
                                                               {"quarterly", {Frequency::monthly, 3}},
                                                               {"semestralmente", {Frequency::monthly, 6}},
                                                               {"semestral", {Frequency::monthly, 6}},
                                                               {"anualmente", {Frequency::yearly, 1}},
                                                               {"anual", {Frequency::yearly, 1}},
                                                               {"yearly", {Frequency::yearly, 1}},
                                                               {"annually", {Frequency::yearly, 1}},
                                                               {"hourly", {Frequency::hourly, 1}}};
    return words;
}

// ---- Characters ------------------------------------------------------------------------------------

namespace {

// The views point into the given text, which must outlive them; slice relies on that to turn them
// back into offsets. A cluster takes at least one byte, so reserving the byte count is enough.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    out.reserve(text.size());
    text::forEachGrapheme(text, [&out](std::string_view cluster) {
        out.push_back(cluster);
        return true;
    });
    return out;
}

// Gives -1 for empty text, which the callers rule out with c >= 0. A malformed sequence comes back
// as U+FFFD, never as a negative value.
UChar32 firstScalar(std::string_view text) {
    if (text.empty()) {
        return -1;
    }
    UChar32 c = 0;
    std::int32_t i = 0;
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), i,
                    static_cast<std::int32_t>(text.size()), c);
    return c;
}

// The length test turns away a digit that carries a combining mark, and lets callers compute the
// value from the single byte as character[0] - '0'.
bool isAsciiDigit(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

// A character with a numeric value of any kind: digits of every script, fractions, Roman numerals...
bool isNumeric(std::string_view character) {
    const UChar32 c = firstScalar(character);
    return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isWhitespace(std::string_view character) {
    const UChar32 c = firstScalar(character);
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
}

// The value of a run of ASCII digits, or nothing when it does not fit in 64 bits.
std::optional<std::int64_t> digitValue(std::string_view digits, bool negative = false) {
    if (digits.empty()) {
        return std::nullopt;
    }
    // Accumulate negatively so that the most negative value fits too.
    std::int64_t value = 0;
    constexpr auto minimum = std::numeric_limits<std::int64_t>::min();
    for (const char c : digits) {
        const auto digit = static_cast<std::int64_t>(c - '0');
        // Tests before multiplying, since signed overflow is undefined. The division rounds toward
        // zero, which makes the limit exact: after 922337203685477580 a digit 8 still fits and
        // gives the minimum, while a digit 9 moves the limit to -922337203685477579 and is
        // refused.
        if (value < (minimum + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so 9223372036854775808 without a
        // minus sign does not fit.
        if (value == minimum) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

// Gives the part of text from where one view starts up to where the other starts. Both must point
// into the same buffer as text, and from must not lie after to, since the offsets come from
// pointer differences.
std::string_view slice(std::string_view text, std::string_view from, std::string_view to) {
    const auto begin = static_cast<std::size_t>(from.data() - text.data());
    const auto end = static_cast<std::size_t>(to.data() - text.data());
    return text.substr(begin, end - begin);
}

// The dot is not a separator: words removes it from inside a piece, so "p.m." becomes "pm" rather
// than two words.
bool isSeparator(UChar32 c) {
    switch (c) {
    case ',':
    case ';':
    case ':':
    case '(':
    case ')':
    case '/':
    case '-':
        return true;
    default:
        return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
    }
}

} // namespace

// ---- Folding, clock time, words --------------------------------------------------------------------

std::string DueRepeatParser::normalize(std::string_view text) {
    return text::folded(text);
}

// Finds the last h:mm or hh:mm in the text, applies an am/pm marker that follows it, and gives the
// time with the text around it. When there is no match, or the hour or minute is out of range, the
// time is absent and the text comes back whole. Working on grapheme clusters keeps a digit with a
// combining mark from passing as a plain one.
DueRepeatParser::TimeExtraction DueRepeatParser::extractTime(std::string_view text) {
    const auto chars = characters(text);
    const std::size_t count = chars.size();

    struct Match {
        std::size_t start = 0; // first digit of the hour
        std::size_t end = 0;   // one past the minute
        std::int64_t hour = 0;
        std::int64_t minute = 0;
    };
    // Each later match replaces this one, so with several times in the phrase the last wins.
    std::optional<Match> last;
    for (std::size_t n = 0; n < count; ++n) {
        if (chars[n] != ":") {
            continue;
        }
        std::size_t o = n;
        // Walks back over at most two digits to the start of the hour; o stays equal to n when no
        // digit stands before the colon.
        while (o > 0 && n - o < 2 && isAsciiDigit(chars[o - 1])) {
            --o;
        }
        // The bounds test has to come before the two reads: the minute needs exactly the positions
        // n + 1 and n + 2, and n + 3 may equal count when the time ends the text.
        if (o == n || n + 3 > count || !isAsciiDigit(chars[n + 1]) || !isAsciiDigit(chars[n + 2])) {
            continue;
        }
        // A numeric character touching either side means the digits belong to something longer:
        // "123:45" is not read as 23:45, nor "8:305" as 8:30.
        if ((n + 3 < count && isNumeric(chars[n + 3])) || (o > 0 && isNumeric(chars[o - 1]))) {
            continue;
        }
        Match match{o, n + 3, 0, 0};
        for (std::size_t k = o; k < n; ++k) {
            match.hour = match.hour * 10 + (chars[k][0] - '0');
        }
        match.minute = (chars[n + 1][0] - '0') * 10 + (chars[n + 2][0] - '0');
        last = match;
    }
    if (!last) {
        return {std::nullopt, std::string(text)};
    }

    // The am/pm marker: what follows the time, without whitespace and dots.
    std::vector<std::string_view> marker;
    // Two characters are enough to tell the marker, so " p.m." and "pm" both give "p" and "m".
    // Whatever comes after them is not looked at.
    for (std::size_t k = last->end; k < count && marker.size() < 2; ++k) {
        if (!isWhitespace(chars[k]) && chars[k] != ".") {
            marker.push_back(chars[k]);
        }
    }
    const bool hasMarker = marker.size() == 2 && marker[1] == "m";
    // Hours below 12 move to the afternoon, 8 pm to 20, while 12 pm stays 12. The next test
    // handles the other exception, 12 am, which is hour 0.
    if (last->hour < 12 && hasMarker && marker[0] == "p") {
        last->hour += 12;
    }
    if (last->hour == 12 && hasMarker && marker[0] == "a") {
        last->hour = 0;
    }
    // Checked after the marker has been applied, so the range holds for the final 24-hour value.
    // On failure the digits stay in the text and words will split them at the colon.
    if (last->hour > 23 || last->minute > 59) {
        return {std::nullopt, std::string(text)};
    }

    // An empty view whose pointer sits at the end of the text, so that slice can measure up to
    // there.
    const std::string_view end = text.substr(text.size());
    std::string remaining(slice(text, text, chars[last->start]));
    // The space stands in for the time removed, so the words on its two sides do not run together.
    remaining += ' ';
    // When the time ends the text, chars has no element at last->end, hence the test before
    // indexing.
    remaining += last->end < count ? slice(text, chars[last->end], end) : std::string_view();
    return {ClockTime{last->hour, last->minute}, std::move(remaining)};
}

// Works in three passes: split into pieces, drop empty pieces and fillers, then turn what remains
// into tokens. Fillers must be gone before the last pass, because it looks at neighbouring words
// and the cue readers later look at neighbouring tokens.
std::vector<Token> DueRepeatParser::words(std::string_view text) {
    // Split at the separators, scalar by scalar, and drop the dots of every piece.
    std::vector<std::string> pieces;
    std::string piece;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The ICU macro indexes with 32-bit integers, so the length is capped there and text past the
    // cap is not read.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(
        text.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (isSeparator(c)) {
            // Separators in a row push empty pieces, which the filter below discards. The clear
            // puts the moved-from string back into a known state before it is reused.
            pieces.push_back(std::move(piece));
            piece.clear();
        } else if (c != '.') {
            piece.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    // The last piece has no separator after it, so it is pushed here.
    pieces.push_back(std::move(piece));

    std::vector<std::string> kept;
    for (auto& word : pieces) {
        if (!word.empty() && !fillerWords().contains(word)) {
            kept.push_back(std::move(word));
        }
    }

    std::vector<Token> tokens;
    for (std::size_t i = 0; i < kept.size();) {
        // Two-word groups are tried before single words. "fin de semana" has lost its "de" by now,
        // so "fin" and "semana" are neighbours and become the weekend days; taken one by one,
        // "semana" would be a week unit and the days would be lost.
        if (i + 1 < kept.size()) {
            const auto unit = unitWords().find(kept[i + 1]);
            if (unit != unitWords().end() && unit->second == Unit::week) {
                if (kept[i] == "entre") {
                    tokens.push_back(Token::weekdayGroup(RepeatRule::workweekDays()));
                    i += 2;
                    continue;
                }
                if (kept[i] == "fin" || kept[i] == "fines") {
                    tokens.push_back(Token::weekdayGroup(RepeatRule::weekendDays()));
                    i += 2;
                    continue;
                }
            }
        }
        tokens.push_back(classify(kept[i]));
        ++i;
    }
    return tokens;
}

// Tries a whole integer first, then a word with leading digits, then the word tables. A word found
// nowhere becomes a word token, which adds no cue, so unknown words do not make a phrase fail by
// themselves.
Token DueRepeatParser::classify(std::string_view word) {
    // A whole decimal integer, with one optional sign.
    {
        std::string_view digits = word;
        const bool negative = word.starts_with('-');
        if (negative || word.starts_with('+')) {
            digits.remove_prefix(1);
        }
        // This is also true for no digits at all, as in a lone "+"; digitValue then gives nothing
        // and the word falls through. So does an integer too large for 64 bits, which ends as a
        // plain word.
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            if (const auto value = digitValue(digits, negative)) {
                return Token::number(*value);
            }
        }
    }
    // A word that starts with digits: "2do", "15th", "1º".
    {
        std::size_t digits = 0;
        text::forEachGrapheme(word, [&digits](std::string_view character) {
            if (!isAsciiDigit(character)) {
                return false;
            }
            ++digits;
            return true;
        });
        if (digits > 0) {
            // Every character counted is one byte long, so the count is also a byte offset: "15th"
            // counts 2 and gives ordinal 15.
            if (const auto value = digitValue(word.substr(0, digits))) {
                return Token::ordinal(*value);
            }
        }
    }
    const std::string key(word);
    if (const auto it = numberWords().find(key); it != numberWords().end()) {
        return Token::number(it->second);
    }
    if (const auto it = ordinalWords().find(key); it != ordinalWords().end()) {
        return Token::ordinal(it->second);
    }
    if (const auto it = weekdayWords().find(key); it != weekdayWords().end()) {
        return Token::weekday(it->second);
    }
    if (const auto it = weekdayGroupWords().find(key); it != weekdayGroupWords().end()) {
        return Token::weekdayGroup(it->second);
    }
    if (const auto it = monthWords().find(key); it != monthWords().end()) {
        return Token::month(it->second);
    }
    if (const auto it = unitWords().find(key); it != unitWords().end()) {
        return Token::unitToken(it->second);
    }
    if (const auto it = adverbWords().find(key); it != adverbWords().end()) {
        return Token::adverb(it->second.frequency, it->second.interval);
    }
    if (everyWords().contains(key)) {
        return Token::every();
    }
    if (lastWords().contains(key)) {
        return Token::last();
    }
    if (const auto it = fromEndWords().find(key); it != fromEndWords().end()) {
        return Token::fromEnd(it->second);
    }
    if (key == "punto" || key == "oclock") {
        return Token::onTheHour();
    }
    return Token::wordToken(key);
}

// ---- Interpretation --------------------------------------------------------------------------------

namespace {

using Unit = DueRepeatParser::Unit;
using ClockTime = DueRepeatParser::ClockTime;

// What a phrase's tokens say, gathered before a rule is chosen.
struct Cues {
    std::vector<Unit> units;                    // every unit named, in order
    std::optional<std::int64_t> intervalNumber; // the number right before the first unit other than minutes
    std::optional<Unit> intervalUnit;           // that unit
    std::optional<std::int64_t> minuteNumber;   // the number right after a minute unit
    std::vector<std::int64_t> numbers;          // the numbers no unit took
    std::vector<std::int64_t> ordinals;
    std::set<std::int64_t> weekdays;
    std::vector<std::int64_t> months;
    std::optional<DueRepeatParser::Adverb> adverb; // the first
    std::optional<std::int64_t> fromEnd;           // the first
    bool hasLast = false;
    bool onTheHour = false;
    std::optional<std::int64_t> dayNumber; // the first value in 1...31 of the ordinals, then of the numbers

    // True for a unit anywhere in the phrase, whether or not a number came with it.
    bool names(Unit unit) const { return std::find(units.begin(), units.end(), unit) != units.end(); }
    // The interval a unit takes: the number before it when it is the interval's unit and above 1, else 1.
    std::int64_t intervalFor(Unit unit) const {
        // An absent intervalUnit equals no unit, so the result is then 1. The unit must match: in
        // "cada 2 semanas" the week takes 2, while a month named in the same phrase would still
        // take 1. Zero and negative numbers also give 1.
        return intervalUnit == unit && intervalNumber && *intervalNumber > 1 ? *intervalNumber : 1;
    }
};

// Reads the units and the numbers they take: the number before the first unit other than minutes is the
// interval, the number after a minute unit the minute. Gives which tokens were taken so.
std::vector<bool> readUnits(const std::vector<Token>& tokens, Cues& cues) {
    std::vector<bool> taken(tokens.size(), false);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Kind::unit) {
            continue;
        }
        const Unit unit = tokens[i].unit;
        cues.units.push_back(unit);
        // The first such unit with a number right before it fixes the interval; later ones leave
        // it alone. Minutes are kept out, so in "cada 30 minutos" the 30 stays an ordinary number
        // and, as no rule is built from minutes, the phrase is not recognized.
        if (!cues.intervalUnit && i > 0 && tokens[i - 1].kind == Token::Kind::number &&
            unit != Unit::minute) {
            cues.intervalNumber = tokens[i - 1].value;
            cues.intervalUnit = unit;
            taken[i - 1] = true;
        }
        // Minutes look forward instead: "cada hora en el minuto 15" gives minuteNumber 15 and an
        // hourly rule at that minute. A later minute unit with a number replaces an earlier one.
        if (unit == Unit::minute && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Kind::number) {
            cues.minuteNumber = tokens[i + 1].value;
            taken[i + 1] = true;
        }
    }
    return taken;
}

// Reads every other cue: the numbers no unit took, the ordinals, weekdays and months, the first adverb
// and from-the-end word, and whether "last" or "on the hour" appear.
void readCollections(const std::vector<Token>& tokens, const std::vector<bool>& taken, Cues& cues) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case Token::Kind::number:
            // Taken numbers must stay out of this list or they could pass for a day. In "cada 3
            // meses el dia 15" the 3 is the interval, which leaves 15 as the first candidate and
            // gives every three months on day 15.
            if (!taken[i]) {
                cues.numbers.push_back(token.value);
            }
            break;
        case Token::Kind::ordinal:
            cues.ordinals.push_back(token.value);
            break;
        case Token::Kind::weekday:
            // A set, so a day named twice, or both alone and within a group, counts once; the
            // tests for exactly one and for seven weekdays depend on that.
            cues.weekdays.insert(token.value);
            break;
        case Token::Kind::weekdayGroup:
            cues.weekdays.insert(token.weekdays.begin(), token.weekdays.end());
            break;
        case Token::Kind::month:
            cues.months.push_back(token.value);
            break;
        case Token::Kind::adverb:
            if (!cues.adverb) {
                cues.adverb = DueRepeatParser::Adverb{token.frequency, token.value};
            }
            break;
        case Token::Kind::fromEnd:
            if (!cues.fromEnd) {
                cues.fromEnd = token.value;
            }
            break;
        case Token::Kind::last:
            cues.hasLast = true;
            break;
        case Token::Kind::onTheHour:
            cues.onTheHour = true;
            break;
        case Token::Kind::unit:
        case Token::Kind::word:
        case Token::Kind::every:
            break;
        }
    }
}

// The day number: the first value in 1...31 of the ordinals, then of the numbers.
std::optional<std::int64_t> firstDayNumber(const Cues& cues) {
    // Ordinals go first because they mark a position more clearly than a bare number. Values
    // outside the range are passed over, not clamped, so a later usable one can still be chosen.
    for (const auto* list : {&cues.ordinals, &cues.numbers}) {
        for (const std::int64_t value : *list) {
            if (value >= 1 && value <= 31) {
                return value;
            }
        }
    }
    return std::nullopt;
}

// The order matters: readCollections needs the taken marks from readUnits, and the day number
// needs the finished lists.
Cues gatherCues(const std::vector<Token>& tokens) {
    Cues cues;
    const std::vector<bool> taken = readUnits(tokens, cues);
    readCollections(tokens, taken, cues);
    cues.dayNumber = firstDayNumber(cues);
    return cues;
}

// Builds the rules the cues describe, at the phrase's time (else the due date's) and falling back on the
// due date's weekday, day and month where the phrase names none.
class RuleMaker {
public:
    // A time in the phrase replaces the due date's hour and minute together. Parts missing from
    // the due date fall back to weekday 1, day 1, month 1 and 9:00. The cues are held by reference
    // and must outlive this object.
    RuleMaker(const Cues& cues, const DateComponents& due, std::optional<ClockTime> time)
        : m_cues(cues), m_dueWeekday(due.weekday.value_or(1)), m_dueDay(due.day.value_or(1)),
          m_dueMonth(due.month.value_or(1)), m_hour(time ? time->hour : due.hour.value_or(9)),
          m_minute(time ? time->minute : due.minute.value_or(0)) {}

    // An adverb ("quincenal", "yearly") names the frequency and the interval outright.
    std::optional<RepeatRule> fromAdverb(const DueRepeatParser::Adverb& adverb) const {
        // The interval comes from the adverb alone; a number before a unit elsewhere in the phrase
        // does not change it.
        const std::int64_t interval = std::max<std::int64_t>(adverb.interval, 1);
        switch (adverb.frequency) {
        case Frequency::hourly:
            return hourly(interval);
        case Frequency::daily:
            return rule(Frequency::daily, interval);
        case Frequency::weekly:
            return weekly(interval);
        case Frequency::monthly:
            return monthly(interval);
        case Frequency::yearly:
            return yearly(interval, m_cues.months.empty() ? m_dueMonth : m_cues.months.front());
        }
        return std::nullopt;
    }

    // Without an adverb the frequency is the widest period the phrase names: a month name, then the
    // month unit, weekdays, the week, year, day and hour units; nothing when it names none.
    std::optional<RepeatRule> fromNames() const {
        // A month name settles it: "15 de marzo" gives number 15 and month 3, so a yearly rule on
        // day 15 of March with interval 1.
        if (!m_cues.months.empty()) {
            return yearly(m_cues.intervalFor(Unit::year), m_cues.months.front());
        }
        // Tested before weekdays and days, since a monthly phrase often names those too: "primer
        // lunes de cada mes" has a weekday and "dia 15 de cada mes" a day unit, and both are
        // monthly.
        if (m_cues.names(Unit::month)) {
            return monthly(m_cues.intervalFor(Unit::month));
        }
        // Tested before the week unit so that "lunes cada 2 semanas" keeps its Monday; onWeekdays
        // still picks up the week's interval of 2.
        if (!m_cues.weekdays.empty()) {
            return onWeekdays();
        }
        if (m_cues.names(Unit::week)) {
            return weekly(m_cues.intervalFor(Unit::week));
        }
        if (m_cues.names(Unit::year)) {
            return yearly(m_cues.intervalFor(Unit::year), m_dueMonth);
        }
        if (m_cues.names(Unit::day)) {
            return rule(Frequency::daily, m_cues.intervalFor(Unit::day));
        }
        if (m_cues.names(Unit::hour)) {
            return hourly(m_cues.intervalFor(Unit::hour));
        }
        return std::nullopt;
    }

private:
    // Every rule passes through the clamping constructor; unused fields hold the neutral values.
    RepeatRule rule(Frequency frequency, std::int64_t interval, const std::set<std::int64_t>& days = {},
                    std::int64_t dayOfMonth = 1, bool lastDayOfMonth = false, std::int64_t weekdayOrdinal = 0,
                    std::int64_t ordinalWeekday = 1, std::int64_t month = 1) const {
        return RepeatRule(frequency, interval, m_hour, m_minute, days, dayOfMonth, lastDayOfMonth,
                          weekdayOrdinal, ordinalWeekday, month);
    }

    // At the minute after a minute unit, else on the hour when asked, else the time's minute.
    RepeatRule hourly(std::int64_t interval) const {
        // So "cada hora en punto" runs at minute 0 even when the due date is at 10:25, while a
        // plain "cada hora" runs at minute 25.
        const std::int64_t ruleMinute =
            m_cues.minuteNumber ? *m_cues.minuteNumber : (m_cues.onTheHour ? 0 : m_minute);
        return RepeatRule(Frequency::hourly, interval, m_hour, ruleMinute, {}, 1, false, 0, 1, 1);
    }

    // On the weekdays named, else on the due date's.
    RepeatRule weekly(std::int64_t interval) const {
        return rule(Frequency::weekly, interval,
                    m_cues.weekdays.empty() ? std::set<std::int64_t>{m_dueWeekday} : m_cues.weekdays);
    }

    // All seven weekdays are every day, unless a week interval of two or more is named.
    RepeatRule onWeekdays() const {
        // A daily rule has no room for the gap between weeks, so seven days every two weeks stay a
        // weekly rule with interval 2.
        if (m_cues.weekdays.size() == 7 &&
            !(m_cues.intervalUnit == Unit::week && m_cues.intervalNumber && *m_cues.intervalNumber >= 2)) {
            return rule(Frequency::daily, 1);
        }
        return weekly(m_cues.intervalFor(Unit::week));
    }

    // One weekday with an ordinal is that weekday of the month; else "last" with no day number is the
    // last day; else the day number, or the due date's day.
    RepeatRule monthly(std::int64_t interval) const {
        // Comes before the day number because the same ordinal would otherwise count as a day: the
        // 1 in "primer lunes de cada mes" must mean the first Monday, not day 1.
        if (const auto ordinal = weekdayOrdinal()) {
            return rule(Frequency::monthly, interval, {}, 1, false, *ordinal, *m_cues.weekdays.begin());
        }
        // "ultimo dia del mes" has no day number and becomes day 31 with the last-day flag set. A
        // day number in the phrase takes precedence over "last".
        if (m_cues.hasLast) {
            return m_cues.dayNumber ? rule(Frequency::monthly, interval, {}, *m_cues.dayNumber)
                                    : rule(Frequency::monthly, interval, {}, 31, true);
        }
        return rule(Frequency::monthly, interval, {}, m_cues.dayNumber.value_or(m_dueDay));
    }

    // With exactly one weekday named, its place in the month: counted from the end ("penúltimo": -2),
    // the last (-1), else the first ordinal in 1...4; absent otherwise.
    std::optional<std::int64_t> weekdayOrdinal() const {
        // With several weekdays named there is no single one for the ordinal to refer to. The
        // caller reads the first element of the set, which this test also guarantees to exist.
        if (m_cues.weekdays.size() != 1) {
            return std::nullopt;
        }
        if (m_cues.fromEnd) {
            return -*m_cues.fromEnd;
        }
        if (m_cues.hasLast) {
            return -1;
        }
        // Looks at ordinals alone: a bare number next to a weekday does not pick a week of the
        // month. Ordinals above 4 are skipped and remain available as a day number.
        const auto it = std::find_if(m_cues.ordinals.begin(), m_cues.ordinals.end(),
                                     [](std::int64_t value) { return value >= 1 && value <= 4; });
        return it != m_cues.ordinals.end() ? std::optional<std::int64_t>(*it) : std::nullopt;
    }

    RepeatRule yearly(std::int64_t interval, std::int64_t month) const {
        return rule(Frequency::yearly, interval, {}, m_cues.dayNumber.value_or(m_dueDay), false, 0, 1, month);
    }

    const Cues& m_cues;
    std::int64_t m_dueWeekday;
    std::int64_t m_dueDay;
    std::int64_t m_dueMonth;
    std::int64_t m_hour;
    std::int64_t m_minute;
};

} // namespace

// Chooses the rule from the tokens: an adverb decides first, and the units, weekdays and months
// named decide when there is none. Gives nothing when the phrase names no period, even if it held
// a time or a number.
std::optional<RepeatRule> DueRepeatParser::interpret(const std::vector<Token>& tokens,
                                                     std::optional<ClockTime> time, Date dueDate,
                                                     const Calendar& calendar) {
    const Cues cues = gatherCues(tokens);
    const RuleMaker maker(cues, calendar.components(dueDate), time);
    if (cues.adverb) {
        if (auto rule = maker.fromAdverb(*cues.adverb)) {
            return rule;
        }
    }
    return maker.fromNames();
}

// Empty or blank text and the never-words mean no repeat, which is kept apart from text that was
// not understood, so a caller can report the latter alone.
DueRepeatParser::Outcome DueRepeatParser::parse(std::string_view text, Date dueDate,
                                                const Calendar& calendar) {
    const std::string folded = text::trimmed(normalize(text));
    if (folded.empty() || neverWords().contains(folded)) {
        return Outcome::noRepeat();
    }
    // The time has to come out before the split into words: the colon is a separator there, so
    // "8:30" would turn into the numbers 8 and 30, and 8 could be taken for the day of the month.
    const TimeExtraction extraction = extractTime(folded);
    if (auto rule = interpret(words(extraction.remaining), extraction.time, dueDate, calendar)) {
        return Outcome::of(std::move(*rule));
    }
    return Outcome::notRecognized();
}

} // namespace brisvel::core
