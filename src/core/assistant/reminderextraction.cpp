/*
 * Turns a language model's free-form reply into reminder drafts. The JSON is cut out of the
 * surrounding text, decoded leniently into Items under several key spellings, and each Item with a
 * title becomes a Draft. Decoding only collects what was written; ranges and fallbacks are settled
 * later, when the rule is built around the due date. A date or repetition that cannot be
 * understood does not fail the reply: the draft gets a substitute and a note asking the user to
 * check it. Only a reply without any usable payload throws.
 */
#include "core/assistant/reminderextraction.h"

#include "core/assistant/extractiondraft.h"
#include "core/foundation/json.h"
#include "core/foundation/text.h"
#include "core/importing/duerepeatparser.h"
#include "core/importing/remindercsvimporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <variant>

namespace brisvel::core {

namespace {

using json::Json;
using Frequency = RepeatRule::Frequency;
using Keys = std::initializer_list<std::string_view>;

// In this and the following lists the order is a preference: the search goes from left to right
// and the first readable value wins, so put a new spelling where it should rank.
const Keys kPayloadKeys{"reminders", "recordatorios", "items"};
const Keys kTitleKeys{"title", "titulo", "name", "text", "reminder"};
const Keys kDueKeys{"due", "due_date", "dueDate", "date", "datetime", "fecha", "when"};
const Keys kRepeatKeys{"repeat", "repetir", "recurrence", "repetition"};
const Keys kFrequencyKeys{"frequency", "freq", "every", "unit", "frecuencia"};
const Keys kIntervalKeys{"interval", "every_n", "cada"};
const Keys kWeekdaysKeys{"weekdays", "days", "days_of_week", "dias"};
const Keys kDayOfMonthKeys{"day_of_month", "dayOfMonth", "day", "monthday", "dia"};
const Keys kLastDayKeys{"last_day_of_month", "lastDayOfMonth", "last_day"};
const Keys kWeekOfMonthKeys{"week_of_month", "weekOfMonth", "weekday_ordinal", "ordinal"};
const Keys kMonthKeys{"month", "mes"};

// The decoding failed: the reply holds no payload.
struct NoPayload {};

// A repetition as the reply gave it. A field is absent when its keys are missing or unreadable;
// numbers are not range-checked here, which is left to ruleOf.
struct RepeatSpec {
    std::optional<std::string> frequency;
    std::optional<std::int64_t> interval;
    std::optional<std::vector<std::string>> weekdays;
    std::optional<std::int64_t> dayOfMonth;
    std::optional<bool> lastDayOfMonth;
    std::optional<std::int64_t> weekOfMonth;
    std::optional<std::int64_t> month;
};

// Being the variant's first alternative, this is what a new Item holds until a repeat key is read.
struct NoRepeat {};
using ItemRepeat = std::variant<NoRepeat, RepeatSpec, std::string>; // none, a repeatSpec, a free phrase

struct Item {
    std::optional<std::string> title;
    std::optional<std::string> due;
    ItemRepeat repeat;
};

// A decimal integer with an optional sign and nothing else; absent on overflow.
std::optional<std::int64_t> wholeInteger(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The second emptiness test catches a lone sign: all_of is true for an empty range and would
    // let "+" through.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Read as unsigned magnitude so that the most negative value is accepted.
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        // The negative side reaches one further than the positive. A magnitude of
        // 9223372036854775808 is returned as INT64_MIN directly, because it does not fit a signed
        // value that could then be negated.
        if (magnitude > limit + 1) {
            return std::nullopt;
        }
        return magnitude == limit + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

// A number's text: an integer in decimal, any other number in its shortest round-trip form.
std::optional<std::string> scalarText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (!value.is_number()) {
        return std::nullopt;
    }
    if (const auto integer = json::asInt64(value)) {
        return std::to_string(*integer);
    }
    const double d = value.get<double>();
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

// Reads an integer from a number or from text. A number that asInt64 does not take is cut toward
// zero, so 2.7 can give 2, whereas text has to be a whole number: " 3 " gives 3 and "2.5" is
// absent.
std::optional<std::int64_t> integerValue(const Json& value) {
    if (const auto integer = json::asInt64(value)) {
        return integer;
    }
    if (value.is_number()) {
        // A finite number outside the 64-bit range cannot be read as an integer.
        const double d = std::trunc(value.get<double>());
        // The range is tested before the cast, since converting an out-of-range double is
        // undefined. The upper bound is exclusive because 2^63 itself is one too large, while
        // -2^63 fits.
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
        return std::nullopt;
    }
    if (value.is_string()) {
        return wholeInteger(text::trimmed(value.get_ref<const std::string&>()));
    }
    return std::nullopt;
}

// Accepts an array or one string of words, so ["lunes", 3] gives "lunes" and "3", and "lunes,
// jueves" gives the two days. Array elements that are neither text nor number are skipped. An
// empty array counts as read, with no words in it.
std::optional<std::vector<std::string>> textListValue(const Json& value) {
    if (value.is_array()) {
        std::vector<std::string> texts;
        for (const Json& element : value) {
            if (auto text = scalarText(element)) {
                texts.push_back(std::move(*text));
            }
        }
        return texts;
    }
    if (value.is_string()) {
        std::vector<std::string> words;
        std::string word;
        for (const char c : value.get_ref<const std::string&>()) {
            if (c == ',' || c == ';' || c == ' ') {
                if (!word.empty()) {
                    words.push_back(std::move(word));
                }
                // A moved-from string is valid but its content is unspecified, so it is cleared
                // before the next word is collected.
                word.clear();
            } else {
                word.push_back(c);
            }
        }
        if (!word.empty()) {
            words.push_back(std::move(word));
        }
        return words;
    }
    return std::nullopt;
}

// Text is compared in its normalized form, so words added here must be written that way. A number,
// 0 and 1 included, is not read as a Boolean.
std::optional<bool> booleanValue(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_string()) {
        const std::string w = DueRepeatParser::normalize(value.get_ref<const std::string&>());
        if (w == "true" || w == "si" || w == "yes") {
            return true;
        }
        if (w == "false" || w == "no") {
            return false;
        }
    }
    return std::nullopt;
}

// The first key of the list whose value the reader reads; keys the object lacks are skipped.
template <class Read> auto firstValue(const Json& object, Keys keys, Read read) -> decltype(read(object)) {
    for (const std::string_view key : keys) {
        const auto it = object.find(std::string(key));
        if (it == object.end()) {
            continue;
        }
        // An unreadable value does not end the search: with "due" null and "fecha" holding text,
        // the text under "fecha" is returned.
        if (auto value = read(*it)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> firstText(const Json& object, Keys keys) {
    return firstValue(object, keys, scalarText);
}

// What one word says about a repetition. The weekdays are set just for words that name a group of
// days; the interval is a default that an explicit one in the reply replaces.
struct WordFrequency {
    Frequency frequency = Frequency::daily;
    std::int64_t interval = 1;
    std::optional<std::set<std::int64_t>> weekdays;
};

// Looks the normalized word up in the parser's tables, first adverbs, then weekday groups, then
// units, and last in the local phrases. Underscores become spaces so that "every_day" can match
// the phrase "every day".
std::optional<WordFrequency> frequencyFromWord(std::string_view word) {
    std::string w = text::trimmed(DueRepeatParser::normalize(word));
    std::replace(w.begin(), w.end(), '_', ' ');
    if (const auto it = DueRepeatParser::adverbWords().find(w); it != DueRepeatParser::adverbWords().end()) {
        return WordFrequency{it->second.frequency, it->second.interval, std::nullopt};
    }
    if (const auto it = DueRepeatParser::weekdayGroupWords().find(w);
        it != DueRepeatParser::weekdayGroupWords().end()) {
        return WordFrequency{Frequency::weekly, 1, it->second};
    }
    if (const auto it = DueRepeatParser::unitWords().find(w); it != DueRepeatParser::unitWords().end()) {
        using Unit = DueRepeatParser::Unit;
        switch (it->second) {
        // A minute word has no frequency to map to. It leaves the switch for the phrases, which
        // hold no minute wording, and ends as not recognized.
        case Unit::minute:
            break;
        case Unit::hour:
            return WordFrequency{Frequency::hourly, 1, std::nullopt};
        case Unit::day:
            return WordFrequency{Frequency::daily, 1, std::nullopt};
        case Unit::week:
            return WordFrequency{Frequency::weekly, 1, std::nullopt};
        case Unit::month:
            return WordFrequency{Frequency::monthly, 1, std::nullopt};
        case Unit::year:
            return WordFrequency{Frequency::yearly, 1, std::nullopt};
        }
    }
    static const std::vector<std::pair<std::string_view, Frequency>> phrases{
        {"cada hora", Frequency::hourly},    {"horario", Frequency::hourly},
        {"diaria", Frequency::daily},        {"dias", Frequency::daily},
        {"everyday", Frequency::daily},      {"every day", Frequency::daily},
        {"cada dia", Frequency::daily},      {"todos los dias", Frequency::daily},
        {"semanalmente", Frequency::weekly}, {"cada semana", Frequency::weekly},
        {"cada mes", Frequency::monthly},    {"annual", Frequency::yearly},
        {"cada ano", Frequency::yearly}};
    for (const auto& [phrase, frequency] : phrases) {
        if (w == phrase) {
            return WordFrequency{frequency, 1, std::nullopt};
        }
    }
    return std::nullopt;
}

// The text without white space, line breaks and punctuation at either end.
std::string trimmedOfPunctuation(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = -1; // of the first kept code point
    std::int32_t end = 0;    // after the last kept code point
    for (std::int32_t offset = 0; offset < length;) {
        const std::int32_t at = offset;
        UChar32 c;
        U8_NEXT(bytes, offset, length, c);
        // A negative code point marks malformed UTF-8; it is kept like ordinary text. `end` moves
        // with each kept code point, so punctuation inside the word survives and just the ends are
        // cut: "(lun.)" gives "lun".
        if (c < 0 || !(u_isUWhiteSpace(c) || u_ispunct(c))) {
            if (start < 0) {
                start = at;
            }
            end = offset;
        }
    }
    if (start < 0) {
        return {};
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// Returns the weekday with Sunday as 1 and Saturday as 7, from a number, a full name or an
// unambiguous beginning of a name. Absent when the text names no single day.
std::optional<std::int64_t> weekdayNumber(std::string_view text) {
    const std::string w = trimmedOfPunctuation(DueRepeatParser::normalize(text));
    if (w.empty()) {
        return std::nullopt;
    }
    if (const auto n = wholeInteger(w)) {
        // Numbers count Monday as 1 and Sunday as 7.
        if (*n >= 1 && *n <= 7) {
            // Shifts from Monday-first to Sunday-first: 1 (Monday) gives 2, 6 gives 7, and 7
            // (Sunday) wraps to 1.
            return *n % 7 + 1;
        }
        return std::nullopt;
    }
    const auto& names = DueRepeatParser::weekdayWords();
    if (const auto it = names.find(w); it != names.end()) {
        return it->second;
    }
    // A single letter is too little to go by. The set holds day numbers, not names, so several
    // spellings of one day count once, while a beginning shared by two different days is refused.
    if (text::graphemeCount(w) > 1) {
        std::set<std::int64_t> matches;
        for (const auto& [name, number] : names) {
            if (name.starts_with(w)) {
                matches.insert(number);
            }
        }
        if (matches.size() == 1) {
            return *matches.begin();
        }
    }
    return std::nullopt;
}

// Lets a plain word such as "diaria" take the same path as an object holding just a frequency. The
// lookup here is a test; the word itself is stored and ruleOf looks it up again. Absent means the
// caller should treat the text as a phrase.
std::optional<RepeatSpec> repeatSpecFromWord(const std::string& word) {
    if (!frequencyFromWord(word)) {
        return std::nullopt;
    }
    RepeatSpec repeatSpec;
    repeatSpec.frequency = word;
    return repeatSpec;
}

RepeatSpec decodeRepeatSpec(const Json& object) {
    RepeatSpec repeatSpec;
    // Each field is searched on its own, so one unreadable value leaves the others intact.
    repeatSpec.frequency = firstText(object, kFrequencyKeys);
    repeatSpec.interval = firstValue(object, kIntervalKeys, integerValue);
    repeatSpec.weekdays = firstValue(object, kWeekdaysKeys, textListValue);
    repeatSpec.dayOfMonth = firstValue(object, kDayOfMonthKeys, integerValue);
    repeatSpec.lastDayOfMonth = firstValue(object, kLastDayKeys, booleanValue);
    repeatSpec.weekOfMonth = firstValue(object, kWeekOfMonthKeys, integerValue);
    repeatSpec.month = firstValue(object, kMonthKeys, integerValue);
    return repeatSpec;
}

// Anything but an object is no item.
std::optional<Item> decodeItem(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    Item item;
    item.title = firstText(value, kTitleKeys);
    item.due = firstText(value, kDueKeys);
    for (const std::string_view key : kRepeatKeys) {
        const auto it = value.find(std::string(key));
        if (it == value.end()) {
            continue;
        }
        if (it->is_object()) {
            item.repeat = decodeRepeatSpec(*it);
        } else if (auto text = scalarText(*it)) {
            // A known frequency word becomes a RepeatSpec; other text is kept whole for
            // DueRepeatParser and for the note that quotes it if that parser fails too.
            if (auto repeatSpec = repeatSpecFromWord(*text)) {
                item.repeat = std::move(*repeatSpec);
            } else {
                item.repeat = std::move(*text);
            }
        }
        break; // only the first repeat key present is looked at; null, Booleans, arrays: no repeat
    }
    return item;
}

// Absent means "not an array", which lets decodePayload try something else. An array without
// objects gives an empty list instead, and that is a valid result.
std::optional<std::vector<Item>> itemList(const Json& value) {
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<Item> items;
    for (const Json& element : value) {
        if (auto item = decodeItem(element)) {
            items.push_back(std::move(*item));
        }
    }
    return items;
}

// Accepts three shapes in this order: a bare array, an object with an array under a payload key,
// and an object that is itself one reminder. {"reminders": []} gives an empty list without an
// error, while {"reminders": null} moves on, finds no title and throws.
std::vector<Item> decodePayload(const Json& value) {
    if (value.is_array()) {
        return *itemList(value);
    }
    if (!value.is_object()) {
        throw NoPayload{};
    }
    for (const std::string_view key : kPayloadKeys) {
        const auto it = value.find(std::string(key));
        if (it != value.end()) {
            if (auto items = itemList(*it)) {
                return std::move(*items);
            }
        }
    }
    auto item = decodeItem(value);
    // The title is what tells a single reminder from an unrelated object, so without one the reply
    // counts as having no payload.
    if (!item || !item->title) {
        throw NoPayload{};
    }
    return {std::move(*item)};
}

// Separates a reply that asks for no repetition from one whose frequency is not understood;
// makeDraft adds a note just for the latter. An object without a readable frequency counts as no
// repetition, even if it gives an interval or days.
bool meansNoRepeat(const RepeatSpec& repeatSpec) {
    if (!repeatSpec.frequency) {
        return true;
    }
    const std::string w = text::trimmed(DueRepeatParser::normalize(*repeatSpec.frequency));
    return w.empty() || DueRepeatParser::neverWords().contains(w);
}

// Builds the rule, filling what the reply left out from the due date's own parts, so `due` has to
// be final before the call. Absent when the frequency is missing or unknown.
std::optional<RepeatRule> ruleOf(const RepeatSpec& repeatSpec, Date due, const Calendar& calendar) {
    if (!repeatSpec.frequency) {
        return std::nullopt;
    }
    const auto word = frequencyFromWord(*repeatSpec.frequency);
    if (!word) {
        return std::nullopt;
    }
    const DateComponents parts = calendar.components(due);
    const std::int64_t hour = std::clamp<std::int64_t>(parts.hour.value_or(9), 0, 23);
    const std::int64_t minute = std::clamp<std::int64_t>(parts.minute.value_or(0), 0, 59);
    // An explicit interval wins over the one implied by the word. Out-of-range values are pulled
    // in, so 0 gives 1 and 250 gives 99.
    const std::int64_t interval =
        std::clamp<std::int64_t>(repeatSpec.interval.value_or(word->interval), 1, 99);
    std::optional<std::int64_t> givenDay;
    // Unlike the interval, a day outside 1 to 31 is dropped and not clamped: 45 leads to the due
    // date's day, not to 31.
    if (repeatSpec.dayOfMonth && *repeatSpec.dayOfMonth >= 1 && *repeatSpec.dayOfMonth <= 31) {
        givenDay = repeatSpec.dayOfMonth;
    }

    std::set<std::int64_t> weekdays;
    std::int64_t dayOfMonth = 1;
    bool lastDayOfMonth = false;
    std::int64_t weekdayOrdinal = 0;
    std::int64_t ordinalWeekday = 1;
    std::int64_t month = 1;
    switch (word->frequency) {
    case Frequency::hourly:
    case Frequency::daily:
        break;
    case Frequency::weekly: {
        std::set<std::int64_t> days;
        for (const std::string& text : repeatSpec.weekdays.value_or(std::vector<std::string>{})) {
            if (const auto n = weekdayNumber(text)) {
                days.insert(*n);
            }
        }
        // Reached when no weekday was given or none was readable. The days of a group word come
        // next, and the due date's weekday last, so a weekly rule does not end up without days by
        // this path.
        if (days.empty()) {
            days = word->weekdays ? *word->weekdays : std::set<std::int64_t>{parts.weekday.value_or(1)};
        }
        for (const std::int64_t day : days) {
            if (day >= 1 && day <= 7) {
                weekdays.insert(day);
            }
        }
        break;
    }
    case Frequency::monthly: {
        std::optional<std::int64_t> weekday;
        for (const std::string& text : repeatSpec.weekdays.value_or(std::vector<std::string>{})) {
            // One monthly rule holds one weekday, so the first readable entry is taken and the
            // rest are ignored.
            if ((weekday = weekdayNumber(text))) {
                break;
            }
        }
        if (!weekday) {
            weekday = parts.weekday;
        }
        const auto ordinal = repeatSpec.weekOfMonth;
        // Accepts 1 to 4 and -3 to -1. Another value, such as 0 or 5, is ignored and the rule
        // falls back to a day of the month.
        const bool validOrdinal =
            ordinal && ((*ordinal >= 1 && *ordinal <= 4) || (*ordinal >= -3 && *ordinal <= -1));
        // The order decides between conflicting fields: a week ordinal wins over the last-day
        // flag, which wins over a day number. The weekday may have come from the due date, so an
        // ordinal alone is enough.
        if (validOrdinal && weekday) {
            weekdayOrdinal = *ordinal;
            ordinalWeekday = *weekday >= 1 && *weekday <= 7 ? *weekday : 1;
        } else if (repeatSpec.lastDayOfMonth == true) {
            dayOfMonth = 31;
            lastDayOfMonth = true;
        } else {
            dayOfMonth = std::clamp<std::int64_t>(givenDay ? *givenDay : parts.day.value_or(1), 1, 31);
        }
        break;
    }
    case Frequency::yearly:
        dayOfMonth = std::clamp<std::int64_t>(givenDay ? *givenDay : parts.day.value_or(1), 1, 31);
        // Month 13 is dropped in favour of the due date's month, in the same way as an invalid
        // day.
        month = repeatSpec.month && *repeatSpec.month >= 1 && *repeatSpec.month <= 12
                    ? *repeatSpec.month
                    : std::clamp<std::int64_t>(parts.month.value_or(1), 1, 12);
        break;
    }
    return RepeatRule(word->frequency, interval, hour, minute, weekdays, dayOfMonth, lastDayOfMonth,
                      weekdayOrdinal, ordinalWeekday, month);
}

std::optional<Date> parseDue(const std::string& text, const Calendar& calendar) {
    if (text.empty()) {
        return std::nullopt;
    }
    const auto date = ReminderCSVImporter::parseDate(text, calendar);
    // Counts user-perceived characters, not bytes. Four digits for the year, two each for month
    // and day and two separators make ten, and such a due date is set to 9:00.
    if (date && text::graphemeCount(text) == 10) {
        // A ten-character text is a day without a time, even when the reader found one.
        return TimeOfDay{9, 0}.date(*date, calendar);
    }
    return date;
}

// Makes one draft, or none when the title is blank. The due date is settled first because the
// repetition takes its missing parts from it; the rule may then move the date in turn.
std::optional<ReminderExtraction::Draft> makeDraft(const Item& item, Date now, const Calendar& calendar) {
    using Note = ReminderExtraction::Draft::Note;
    const std::string title = text::trimmed(item.title.value_or(""));
    if (title.empty()) {
        return std::nullopt;
    }
    const std::string dueText = text::trimmed(item.due.value_or(""));
    std::vector<Note> notes;
    Date due;
    if (const auto parsed = parseDue(dueText, calendar)) {
        // Cuts the seconds, so 10:15:42 becomes 10:15:00; the parsed time stays as it is if the
        // calendar gives no interval.
        const auto minute = calendar.dateInterval(CalendarComponent::minute, *parsed);
        due = minute ? minute->start : *parsed;
    } else {
        due = nextFullHour(now, calendar);
        // An absent or blank date and an unreadable one get the same substitute time but different
        // notes; the second quotes the text.
        notes.push_back(dueText.empty() ? Note::missingDate() : Note::unrecognizedDate(dueText));
    }

    std::optional<RepeatRule> rule;
    if (const auto* repeatSpec = std::get_if<RepeatSpec>(&item.repeat)) {
        if (!meansNoRepeat(*repeatSpec)) {
            rule = ruleOf(*repeatSpec, due, calendar);
            if (!rule) {
                // The note carries no text, as the repetition came as separate fields and there is
                // no phrase to quote. The draft is kept without a rule.
                notes.push_back(Note::unrecognizedRepeat(std::nullopt));
            }
        }
    } else if (const auto* phrase = std::get_if<std::string>(&item.repeat)) {
        const auto outcome = DueRepeatParser::parse(*phrase, due, calendar);
        switch (outcome.kind) {
        case DueRepeatParser::Outcome::Kind::noRepeat:
            break;
        case DueRepeatParser::Outcome::Kind::notRecognized:
            notes.push_back(Note::unrecognizedRepeat(*phrase));
            break;
        case DueRepeatParser::Outcome::Kind::rule:
            rule = outcome.rule;
            break;
        }
    }

    Reminder reminder;
    reminder.id = Uuid::random();
    reminder.title = title;
    reminder.dueDate = due;
    reminder.repeatRule = rule;
    reminder.createdAt = now;
    // Needs the due date and the rule already set, and comes before the comparison below, which
    // has to see the aligned date. A due date equal to `now` counts as past there.
    reminder.alignDueDateToRule(calendar);
    if (rule && rule->interval == 1 && !(now < reminder.dueDate)) {
        // With an interval of 1 every occurrence lies on the walk from the due date, so the walk ends
        // on the rule's first occurrence after now: taken at once, not step by step (a due date
        // centuries back would otherwise take a hundred thousand steps).
        if (const auto next = rule->nextOccurrence(now, calendar)) {
            reminder.dueDate = *next;
        }
    }
    reminder.rollForward(now, calendar);
    return ReminderExtraction::Draft{std::move(reminder), std::move(notes)};
}

// Removes "<think>" blocks; an unclosed one runs to the end of the text.
std::string withoutThinkBlocks(std::string text) {
    static constexpr std::string_view open = "<think>";
    static constexpr std::string_view close = "</think>";
    // Each pass removes at least the opening tag, so the loop ends. In "a<think>b</think>c" the
    // block starts at 1 and the closing tag at 9, so 9 + 8 - 1 = 16 characters go and "ac"
    // remains.
    for (std::size_t start = text.find(open); start != std::string::npos; start = text.find(open)) {
        const std::size_t end = text.find(close, start + open.size());
        text.erase(start, end == std::string::npos ? std::string::npos : end + close.size() - start);
    }
    return text;
}

} // namespace

std::string ReminderExtraction::Draft::Note::message() const {
    switch (kind) {
    case Kind::missingDate:
        return "No se indicó la fecha: revisa la fecha y hora.";
    case Kind::unrecognizedDate:
        return "No se entendió la fecha «" + text.value_or("") + "»: revisa la fecha y hora.";
    case Kind::unrecognizedRepeat:
        return text ? "No se entendió la repetición «" + *text + "»: revísala."
                    : std::string("No se entendió la repetición: revísala.");
    }
    return {};
}

const char* ReminderExtraction::ExtractionError::what() const noexcept {
    return "El modelo no devolvió recordatorios en el formato esperado. Intenta de nuevo o elige otro "
           "modelo.";
}

// Takes the span from the first opening to the last closing bracket, so text around the JSON and
// code fences fall away: `Listo: {"a":1} fin` gives `{"a":1}`. The brackets are not matched;
// whether the span is valid JSON is left to json::parse.
std::optional<std::string> ReminderExtraction::extractJSON(std::string_view text) {
    // The blocks go first, because braces inside them would otherwise set where the span begins or
    // ends.
    const std::string cleaned = withoutThinkBlocks(std::string(text));
    const std::size_t first = cleaned.find_first_of("{[");
    const std::size_t last = cleaned.find_last_of("}]");
    if (first == std::string::npos || last == std::string::npos || first >= last) {
        return std::nullopt;
    }
    return cleaned.substr(first, last - first + 1);
}

// The three ways to fail, no JSON span, invalid JSON and no payload, all surface as
// ExtractionError. An empty result is not a failure: it means the payload held no item with a
// title, and callers have to expect it.
std::vector<ReminderExtraction::Draft> ReminderExtraction::parse(std::string_view reply, Date now,
                                                                 const Calendar& calendar) {
    const auto jsonText = extractJSON(reply);
    if (!jsonText) {
        throw ExtractionError();
    }
    const auto value = json::parse(*jsonText);
    if (!value) {
        throw ExtractionError();
    }
    std::vector<Item> items;
    try {
        items = decodePayload(*value);
    } catch (const NoPayload&) {
        throw ExtractionError();
    }
    std::vector<Draft> drafts;
    for (const Item& item : items) {
        // Items without a title are left out silently; the others keep the reply's order.
        if (auto draft = makeDraft(item, now, calendar)) {
            drafts.push_back(std::move(*draft));
        }
    }
    return drafts;
}

} // namespace brisvel::core
