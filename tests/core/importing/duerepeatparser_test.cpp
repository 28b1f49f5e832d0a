/*
 * Checks how DueRepeatParser turns a Spanish or English phrase into a RepeatRule. The early tests
 * feed the stages one by one from tables: normalize folds the text, extractTime cuts out a clock
 * time, words splits what remains and classify turns a word into a Token. The later tests run the
 * whole parse against one fixed due date, which supplies whatever the phrase leaves open: hour,
 * minute, weekday, day of the month or month. Expected rules therefore depend on kDue and
 * madrid(), and changing either one shifts most of them.
 */
#include "core/importing/duerepeatparser.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace brisvel::core;
using brisvel::test::utcDate;
using Token = DueRepeatParser::Token;
using Unit = DueRepeatParser::Unit;
using Freq = RepeatRule::Frequency;
using Tokens = std::vector<Token>;
using Days = std::set<std::int64_t>;

namespace duerepeatparser_test {

namespace brisvel::core {
void PrintTo(const RepeatRule& rule, std::ostream* os) {
    *os << rule.toJson().dump();
}
// An outcome holds a rule only for some kinds, so the JSON is appended only when there is one;
// otherwise the number of the kind stands alone.
void PrintTo(const DueRepeatParser::Outcome& outcome, std::ostream* os) {
    *os << "Outcome(" << static_cast<int>(outcome.kind)
        << (outcome.rule ? ", " + outcome.rule->toJson().dump() : "") << ")";
}
// Writes every payload field whatever the kind, although equality compares only the payload that
// belongs to the kind. Two tokens can thus print differently and still be equal.
void PrintTo(const DueRepeatParser::Token& token, std::ostream* os) {
    *os << "Token(" << static_cast<int>(token.kind) << ", " << token.value << ", " << token.word << ", unit "
        << static_cast<int>(token.unit) << ", {";
    for (auto d : token.weekdays) {
        *os << d << " ";
    }
    *os << "})";
}
} // namespace brisvel::core

namespace {

// The calendar is built on the first call and then shared, so callers get a reference to one
// object that lives until the program ends.
const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

// Tuesday 10 March 2026, 08:15 in Madrid (UTC+1 then).
const Date kDue = utcDate(2026, 3, 10, 7, 15);

// Builds an expected rule. The defaults are the values the parser leaves in fields that a rule
// does not use, so they take part in the comparison. Weekdays run from 1 for Sunday to 7 for
// Saturday. Ordinal 0 means no n-th weekday, a positive one counts from the start of the month and
// a negative one from its end: "penúltimo jueves" is ordinal -2 with weekday 5.
RepeatRule rule(Freq frequency, std::int64_t interval, std::int64_t hour, std::int64_t minute,
                Days weekdays = {}, std::int64_t dayOfMonth = 1, bool lastDay = false,
                std::int64_t ordinal = 0, std::int64_t ordinalWeekday = 1, std::int64_t month = 1) {
    return RepeatRule(frequency, interval, hour, minute, weekdays, dayOfMonth, lastDay, ordinal,
                      ordinalWeekday, month);
}

// Fixes the due date, so the fallbacks are 8:15, weekday 3, day 10 and month 3 wherever a phrase
// names none of its own.
DueRepeatParser::Outcome parse(const std::string& phrase) {
    return DueRepeatParser::parse(phrase, kDue, madrid());
}

} // namespace

// The tilde goes too, so "Año" becomes "ano", the spelling that the unit table holds. Punctuation
// and the signs º and ª must survive, since later stages still read "1.º" as an ordinal.
TEST(DueRepeatParser, normalizeFoldsCaseAndAccentsOnly) {
    EXPECT_EQ(DueRepeatParser::normalize("Miércoles ÚLTIMO Año"), "miercoles ultimo ano");
    EXPECT_EQ(DueRepeatParser::normalize("Límite"), "limite");
    EXPECT_EQ(DueRepeatParser::normalize("1.º, 2ª: ¡Sí!"), "1.º, 2ª: ¡si!");
}

// The matched time is replaced by one space, so "a las 9:30" ends in two. An am or pm mark right
// behind the time is applied but stays in the text, where words drops it as a filler. With pm, 12
// is added only to hours below 12: 0:15 becomes 12:15, while 12:15 and 13:00 stay. The hour must
// be valid before that, so "25:00 pm" gives nothing.
TEST(DueRepeatParser, extractTimeFindsTheLastValidClockTime) {
    struct Case {
        const char* text;
        std::optional<DueRepeatParser::ClockTime> time;
        const char* remaining; // nullptr: the text unchanged
    };
    // A digit touching the time on either side spoils the match, and that covers other numeric
    // characters such as ½ or an Arabic-Indic digit; a letter in front does not, as "a1:30" shows.
    // With two times the last one wins and the first stays in the text. A mark separated by
    // another word, as in "7:30 lunes pm", has no effect.
    const Case cases[] = {
        {"cada lunes a las 9:30", {{9, 30}}, "cada lunes a las  "},
        {"7:05pm", {{19, 5}}, " pm"},
        {"7:05 pm", {{19, 5}}, "  pm"},
        {"7:05 p. m.", {{19, 5}}, "  p. m."},
        {"12:00 am", {{0, 0}}, nullptr},
        {"00:15", {{0, 15}}, nullptr},
        {"0:15 pm", {{12, 15}}, nullptr},
        {"12:15 pm", {{12, 15}}, nullptr},
        {"13:00 pm", {{13, 0}}, nullptr},
        {"24:00", std::nullopt, nullptr},
        {"9:60", std::nullopt, nullptr},
        {"25:00 pm", std::nullopt, nullptr},
        {"7:30 de la tarde", {{7, 30}}, "  de la tarde"},
        {"7:30 lunes pm", {{7, 30}}, "  lunes pm"},
        {"8:00 y 20:00", {{20, 0}}, "8:00 y  "},
        {"10:30:45", std::nullopt, nullptr},
        {"a1:30", {{1, 30}}, "a "},
        {"½1:30", std::nullopt, nullptr},
        {"123:45", std::nullopt, nullptr},
        {"9:5", std::nullopt, nullptr},
        {"9:555", std::nullopt, nullptr},
        {"9:30٣", std::nullopt, nullptr}, // an Arabic-Indic digit after the minute
        {"9.30", std::nullopt, nullptr},
        {"a las 9", std::nullopt, nullptr},
        {":30", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const auto result = DueRepeatParser::extractTime(c.text);
        EXPECT_EQ(result.time, c.time) << c.text;
        // A row without a time must give its input back untouched. A row with a time but no
        // remaining text, such as "12:00 am", checks the time only.
        if (!c.time || c.remaining != nullptr) {
            EXPECT_EQ(result.remaining, c.remaining ? c.remaining : c.text) << c.text;
        }
    }
}

// Input here is already normalized. Fillers vanish, and "fin de semana" or "entre semana" becomes
// one weekday group, which needs a look past the first word: "fin" or "entre" followed by
// something else stays an ordinary word.
TEST(DueRepeatParser, wordsSplitDropFillersAndGroupWeekends) {
    struct Case {
        const char* text;
        Tokens tokens;
    };
    // Dots are removed instead of splitting, so "9.30" becomes the number 930 and "p.m." becomes
    // the filler "pm". Commas, slashes, hyphens, brackets, semicolons and wide or no-break spaces
    // do split. An apostrophe does neither, which is why "o'clock" stays a plain word while
    // "oclock" means on the hour. "9am" is a single word, so it is read as digits with a suffix,
    // an ordinal.
    const Case cases[] = {
        {"cada lunes a las  ", {Token::every(), Token::weekday(2)}},
        {"fines de semana", {Token::weekdayGroup({1, 7})}},
        {"fin de semana", {Token::weekdayGroup({1, 7})}},
        {"entre semana", {Token::weekdayGroup({2, 3, 4, 5, 6})}},
        {"entre lunes", {Token::wordToken("entre"), Token::weekday(2)}},
        {"fin", {Token::wordToken("fin")}},
        {"fin dia", {Token::wordToken("fin"), Token::unitToken(Unit::day)}},
        {"lunes,miercoles/viernes-sabado",
         {Token::weekday(2), Token::weekday(4), Token::weekday(6), Token::weekday(7)}},
        {"en punto", {Token::onTheHour()}},
        {"o'clock", {Token::wordToken("o'clock")}},
        {"oclock", {Token::onTheHour()}},
        {"9.30", {Token::number(930)}},
        {"1.º p.m.", {Token::ordinal(1)}},
        {"(cada)\t2\ndias;", {Token::every(), Token::number(2), Token::unitToken(Unit::day)}},
        {"a\u00A0las\u30009 h", {Token::number(9)}},
        {"9am", {Token::ordinal(9)}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DueRepeatParser::words(c.text), c.tokens) << c.text;
    }
}

// A word of digits with an optional sign is a number, and digits followed by anything else are an
// ordinal made of the leading digits, so "0x10" gives 0. Words found in no table come back as
// plain word tokens.
TEST(DueRepeatParser, classifyFollowsTheRuleOrder) {
    struct Case {
        const char* word;
        Token token;
    };
    // The limits of 64 bits are exact: 9223372036854775807 is still a number, and one more turns
    // into a plain word instead of wrapping round. The same holds for the digits in front of a
    // suffix such as "th".
    const Case cases[] = {
        {"2do", Token::ordinal(2)},
        {"15", Token::number(15)},
        {"+3", Token::number(3)},
        {"-3", Token::number(-3)},
        {"9223372036854775807", Token::number(std::numeric_limits<std::int64_t>::max())},
        {"-9223372036854775808", Token::number(std::numeric_limits<std::int64_t>::min())},
        {"9223372036854775808", Token::wordToken("9223372036854775808")},
        {"9223372036854775808th", Token::wordToken("9223372036854775808th")},
        {"1234567890123456789012345", Token::wordToken("1234567890123456789012345")},
        {"+", Token::wordToken("+")},
        {"1st", Token::ordinal(1)},
        {"3er", Token::ordinal(3)},
        {"15th", Token::ordinal(15)},
        {"1º", Token::ordinal(1)},
        {"0x10", Token::ordinal(0)},
        {"mar", Token::month(3)},
        {"may", Token::month(5)},
        {"sat", Token::weekday(7)},
        {"set", Token::month(9)},
        {"segundo", Token::ordinal(2)},
        {"second", Token::ordinal(2)},
        {"once", Token::number(11)},
        {"other", Token::number(2)},
        {"quincenal", Token::adverb(Freq::weekly, 2)},
        {"hourly", Token::adverb(Freq::hourly, 1)},
        {"laborables", Token::weekdayGroup({2, 3, 4, 5, 6})},
        {"weekend", Token::weekdayGroup({1, 7})},
        {"anos", Token::unitToken(Unit::year)},
        {"todas", Token::every()},
        {"ultima", Token::last()},
        {"antepenultimate", Token::fromEnd(3)},
        {"punto", Token::onTheHour()},
        {"gracias", Token::wordToken("gracias")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DueRepeatParser::classify(c.word), c.token) << c.word;
    }
    // Equality looks at the payload of the kind only.
    EXPECT_NE(Token::adverb(Freq::weekly, 1), Token::adverb(Freq::weekly, 2));
    EXPECT_NE(Token::adverb(Freq::weekly, 1), Token::adverb(Freq::daily, 1));
    // Both hold the value 2, so the kind must be part of the comparison: "2" can be an interval,
    // while "2nd" can pick the second weekday of a month.
    EXPECT_NE(Token::number(2), Token::ordinal(2));
}

// The tables as written, entry by entry, so that a lost or misspelt word shows up here.
TEST(DueRepeatParser, wordTablesHoldExactlyTheirWords) {
    const auto words = [](std::string_view list) {
        std::vector<std::string> out;
        // The braces matter: with round brackets the line would declare a function named in, not a
        // stream.
        std::istringstream in{std::string(list)};
        for (std::string w; in >> w;) {
            out.push_back(w);
        }
        return out;
    };
    // Equal sizes together with every listed word being present prove that table and list hold the
    // same words. A word listed twice makes the list longer than the table and fails the size
    // check.
    const auto expectSet = [&](const std::unordered_set<std::string>& table, std::string_view list) {
        const auto expected = words(list);
        EXPECT_EQ(table.size(), expected.size()) << list;
        for (const auto& w : expected) {
            EXPECT_TRUE(table.contains(w)) << w;
        }
    };
    expectSet(DueRepeatParser::neverWords(), "nunca ninguno ninguna no never none");
    // The loose letters and am/pm forms are here because extractTime leaves the mark behind: "7:05
    // p. m." still carries "p" and "m" when it reaches words.
    expectSet(DueRepeatParser::fillerWords(),
              "a las la el los de del en y e al o at on the of and in p m am pm hrs hr h hs");
    expectSet(DueRepeatParser::everyWords(), "cada todos todas every each");
    expectSet(DueRepeatParser::lastWords(), "ultimo ultima last");

    // Takes any map whose values convert to an integer, so numbers and Unit values share one
    // check. The size is stated by hand and compared both with the table and with the count of
    // listed words, so an entry added or lost on one side alone is noticed.
    const auto expectMap = [&](const auto& table, std::size_t size,
                               std::initializer_list<std::pair<std::string_view, std::int64_t>> groups) {
        EXPECT_EQ(table.size(), size);
        std::size_t seen = 0;
        for (const auto& [list, value] : groups) {
            for (const auto& w : words(list)) {
                ++seen;
                const auto it = table.find(w);
                // A missing word must stop here, before the iterator is read. The return leaves
                // only this lambda, so the tables after it are still checked.
                ASSERT_NE(it, table.end()) << w;
                EXPECT_EQ(static_cast<std::int64_t>(it->second), value) << w;
            }
        }
        EXPECT_EQ(seen, size);
    };
    // "other" and "otra" count as 2, which is how "every other week" gets interval 2.
    expectMap(DueRepeatParser::numberWords(), 29,
              {{"un uno una one", 1},
               {"dos two otro otra other", 2},
               {"tres three", 3},
               {"cuatro four", 4},
               {"cinco five", 5},
               {"seis six", 6},
               {"siete seven", 7},
               {"ocho eight", 8},
               {"nueve nine", 9},
               {"diez ten", 10},
               {"once eleven", 11},
               {"doce twelve", 12}});
    expectMap(DueRepeatParser::ordinalWords(), 14,
              {{"primer primero primera first", 1},
               {"segundo segunda second", 2},
               {"tercer tercero tercera third", 3},
               {"cuarto cuarta fourth", 4}});
    // These values count from the end and reach the rule with their sign turned: 2 becomes ordinal
    // -2. Plain "last" words have a table of their own and give -1.
    expectMap(DueRepeatParser::fromEndWords(), 6,
              {{"penultimo penultima penultimate", 2}, {"antepenultimo antepenultima antepenultimate", 3}});
    expectMap(DueRepeatParser::weekdayWords(), 33,
              {{"domingo domingos sunday sundays sun", 1},
               {"lunes monday mondays mon", 2},
               {"martes tuesday tuesdays tue tues", 3},
               {"miercoles wednesday wednesdays wed", 4},
               {"jueves thursday thursdays thu thur thurs", 5},
               {"viernes friday fridays fri", 6},
               {"sabado sabados saturday saturdays sat", 7}});
    expectMap(DueRepeatParser::monthWords(), 42,
              {{"enero ene january jan", 1},
               {"febrero feb february", 2},
               {"marzo mar march", 3},
               {"abril abr april apr", 4},
               {"mayo may", 5},
               {"junio jun june", 6},
               {"julio jul july", 7},
               {"agosto ago august aug", 8},
               {"septiembre setiembre sep sept set september", 9},
               {"octubre oct october", 10},
               {"noviembre nov november", 11},
               {"diciembre dic december dec", 12}});
    expectMap(DueRepeatParser::unitWords(), 25,
              {{"minuto minutos min minute minutes", static_cast<std::int64_t>(Unit::minute)},
               {"hora horas hour hours", static_cast<std::int64_t>(Unit::hour)},
               {"dia dias day days", static_cast<std::int64_t>(Unit::day)},
               {"semana semanas week weeks", static_cast<std::int64_t>(Unit::week)},
               {"mes meses month months", static_cast<std::int64_t>(Unit::month)},
               {"ano anos year years", static_cast<std::int64_t>(Unit::year)}});

    const auto& groups = DueRepeatParser::weekdayGroupWords();
    EXPECT_EQ(groups.size(), 6u);
    // The four words here and the two below make up the size of 6, so the table has no others. A
    // missing word makes at throw, which fails the test.
    for (const auto& w : words("laborables habiles weekdays weekday")) {
        EXPECT_EQ(groups.at(w), (Days{2, 3, 4, 5, 6})) << w;
    }
    for (const auto& w : words("weekends weekend")) {
        EXPECT_EQ(groups.at(w), (Days{1, 7})) << w;
    }

    using Adverb = DueRepeatParser::Adverb;
    const auto& adverbs = DueRepeatParser::adverbWords();
    // Adverbs carry their own interval: "quincenal" is weekly with 2, and "trimestral" is monthly
    // with 3. The groups below add up to 26 words, so the size check rules out unlisted ones.
    EXPECT_EQ(adverbs.size(), 26u);
    const std::pair<std::string_view, Adverb> adverbGroups[] = {
        {"diariamente diario daily", {Freq::daily, 1}},
        {"semanalmente semanal weekly", {Freq::weekly, 1}},
        {"quincenalmente quincenal biweekly fortnightly", {Freq::weekly, 2}},
        {"mensualmente mensual monthly", {Freq::monthly, 1}},
        {"bimestralmente bimestral bimonthly", {Freq::monthly, 2}},
        {"trimestralmente trimestral quarterly", {Freq::monthly, 3}},
        {"semestralmente semestral", {Freq::monthly, 6}},
        {"anualmente anual yearly annually", {Freq::yearly, 1}},
        {"hourly", {Freq::hourly, 1}},
    };
    for (const auto& [list, adverb] : adverbGroups) {
        for (const auto& w : words(list)) {
            EXPECT_EQ(adverbs.at(w), adverb) << w;
        }
    }
}

// The worked examples for a due date of Tuesday 10 March 2026 at 08:15.
TEST(DueRepeatParser, workedExamples) {
    struct Case {
        const char* phrase;
        std::optional<RepeatRule> rule; // nullopt: not recognised
    };
    // Weekday names without a month word give a weekly rule, while an ordinal and one weekday with
    // a month word give the n-th weekday. Naming all seven days at interval 1 collapses to daily,
    // as "laborables y fines de semana" shows. The last day of the month is stored as day 31 with
    // the flag set. "en punto" changes only the minute, so 8:15 becomes 8:00. Minutes are no
    // frequency, so "cada 30 minutos" gives no rule.
    const Case cases[] = {
        {"Cada lunes a las 9:30", rule(Freq::weekly, 1, 9, 30, {2})},
        {"todos los días", rule(Freq::daily, 1, 8, 15)},
        {"diario a las 7:00 pm", rule(Freq::daily, 1, 19, 0)},
        {"cada 3 días", rule(Freq::daily, 3, 8, 15)},
        {"cada 2 semanas", rule(Freq::weekly, 2, 8, 15, {3})},
        {"quincenal", rule(Freq::weekly, 2, 8, 15, {3})},
        {"every other week on Monday and Thursday", rule(Freq::weekly, 2, 8, 15, {2, 5})},
        {"lunes, miércoles y viernes 18:00", rule(Freq::weekly, 1, 18, 0, {2, 4, 6})},
        {"entre semana", rule(Freq::weekly, 1, 8, 15, {2, 3, 4, 5, 6})},
        {"fines de semana a las 10:00", rule(Freq::weekly, 1, 10, 0, {1, 7})},
        {"laborables y fines de semana", rule(Freq::daily, 1, 8, 15)},
        {"cada hora", rule(Freq::hourly, 1, 8, 15)},
        {"cada 2 horas en punto", rule(Freq::hourly, 2, 8, 0)},
        {"cada hora al minuto 20", rule(Freq::hourly, 1, 8, 20)},
        {"cada mes", rule(Freq::monthly, 1, 8, 15, {}, 10)},
        {"el 15 de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 15)},
        {"cada 3 meses el día 5", rule(Freq::monthly, 3, 8, 15, {}, 5)},
        {"trimestral", rule(Freq::monthly, 3, 8, 15, {}, 10)},
        {"el último día de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 31, true)},
        {"el primer lunes de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 1, false, 1, 2)},
        {"the 2nd tuesday of every month", rule(Freq::monthly, 1, 8, 15, {}, 1, false, 2, 3)},
        {"el último viernes de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 1, false, -1, 6)},
        {"penúltimo jueves del mes", rule(Freq::monthly, 1, 8, 15, {}, 1, false, -2, 5)},
        {"cada año", rule(Freq::yearly, 1, 8, 15, {}, 10, false, 0, 1, 3)},
        {"cada 2 años", rule(Freq::yearly, 2, 8, 15, {}, 10, false, 0, 1, 3)},
        {"cada 25 de diciembre", rule(Freq::yearly, 1, 8, 15, {}, 25, false, 0, 1, 12)},
        {"anual en julio", rule(Freq::yearly, 1, 8, 15, {}, 10, false, 0, 1, 7)},
        {"cada 30 minutos", std::nullopt},
        {"por favor", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto outcome = parse(c.phrase);
        // Rows without a rule expect notRecognized, which differs from noRepeat: the phrase said
        // something, but nothing that makes a rule.
        if (c.rule) {
            EXPECT_EQ(outcome, DueRepeatParser::Outcome::of(*c.rule)) << c.phrase;
        } else {
            EXPECT_EQ(outcome, DueRepeatParser::Outcome::notRecognized()) << c.phrase;
        }
    }
}

// Only a blank phrase or a single never word means no repeat, with surrounding blanks, no-break
// spaces included, ignored and case folded.
TEST(DueRepeatParser, phrasesMeaningNoRepeat) {
    for (const char* phrase :
         {"", "   ", "\n", "Nunca", " NONE ", "Ninguna", "No", " nunca ", "\u00A0never\t"}) {
        EXPECT_EQ(parse(phrase), DueRepeatParser::Outcome::noRepeat()) << phrase;
    }
    // "a las" and "9:30" leave no tokens once fillers and time are gone, yet they are not blank.
    // The decision must therefore rest on the phrase itself and not on an empty token list. A
    // never word with company, as in "no gracias", does not count either.
    for (const char* phrase : {"no gracias", "a las", "9:30", "nunca jamás"}) {
        EXPECT_EQ(parse(phrase), DueRepeatParser::Outcome::notRecognized()) << phrase;
    }
}

TEST(DueRepeatParser, interpretationEdgeCases) {
    struct Case {
        const char* phrase;
        RepeatRule rule;
    };
    // "a" is a filler, so "lunes a viernes" names two days, {2, 6}, and no range. Adverbs win over
    // weekday names, and weekday names win over a day unit: "cada 2 días los lunes" is weekly with
    // interval 1. Seven days become daily only at interval 1; with "cada 2 semanas" they stay
    // weekly. An interval of 0 is raised to 1. "el 5º lunes de cada mes" falls back to day 5,
    // because 5 is no usable ordinal, and "penúltimo" beats "último" when both occur.
    const Case cases[] = {
        // A bare number is a day of the month, never an hour.
        {"cada mes a las 9", rule(Freq::monthly, 1, 8, 15, {}, 9)},
        {"cada día a las 9", rule(Freq::daily, 1, 8, 15)},
        {"lunes a viernes", rule(Freq::weekly, 1, 8, 15, {2, 6})},
        {"el último viernes", rule(Freq::weekly, 1, 8, 15, {6})},
        {"el lunes y el martes de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 10)},
        {"el 5º lunes de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 5)},
        {"el último 15 de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 15)},
        {"el último de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 31, true)},
        {"semanal cada 3 semanas", rule(Freq::weekly, 1, 8, 15, {3})},
        {"cada 2 días los lunes", rule(Freq::weekly, 1, 8, 15, {2})},
        {"lunes martes miércoles jueves viernes sábado domingo", rule(Freq::daily, 1, 8, 15)},
        {"cada 2 semanas lunes martes miércoles jueves viernes sábado domingo",
         rule(Freq::weekly, 2, 8, 15, {1, 2, 3, 4, 5, 6, 7})},
        {"cada 1 semana", rule(Freq::weekly, 1, 8, 15, {3})},
        {"cada 0 días", rule(Freq::daily, 1, 8, 15)},
        {"diario los lunes", rule(Freq::daily, 1, 8, 15)},
        {"cada año en marzo", rule(Freq::yearly, 1, 8, 15, {}, 10, false, 0, 1, 3)},
        {"marzo", rule(Freq::yearly, 1, 8, 15, {}, 10, false, 0, 1, 3)},
        {"el 31 de febrero", rule(Freq::yearly, 1, 8, 15, {}, 31, false, 0, 1, 2)},
        {"el último día de febrero", rule(Freq::yearly, 1, 8, 15, {}, 10, false, 0, 1, 2)},
        {"antepenúltimo lunes de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 1, false, -3, 2)},
        {"último penúltimo lunes de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 1, false, -2, 2)},
        // Ordinals outside 1...4 are passed over for the n-th weekday.
        {"el 7º 3er lunes de cada mes", rule(Freq::monthly, 1, 8, 15, {}, 1, false, 3, 2)},
        // The interval number is the first number before a unit other than minutes; the number after a
        // minute unit is the minute, and one number may serve both.
        {"cada 2 minutos 3 horas", rule(Freq::hourly, 3, 8, 3)},
        {"cada 3 días 2 semanas", rule(Freq::weekly, 1, 8, 15, {3})},
        // A minute number beyond 59 is clamped; a later minute pair replaces an earlier one.
        {"cada hora minuto 75", rule(Freq::hourly, 1, 8, 59)},
        {"hourly minuto 10 minuto 40", rule(Freq::hourly, 1, 8, 40)},
        {"hourly oclock", rule(Freq::hourly, 1, 8, 0)},
        // An adverb's interval wins over the interval number; a yearly adverb takes the first month named.
        {"bimestral cada 5 meses el 3", rule(Freq::monthly, 2, 8, 15, {}, 3)},
        {"anual 4 de agosto y septiembre", rule(Freq::yearly, 1, 8, 15, {}, 4, false, 0, 1, 8)},
        // Without a month, a yearly adverb takes the due date's month and day.
        {"anualmente", rule(Freq::yearly, 1, 8, 15, {}, 10, false, 0, 1, 3)},
        // The spanish "once" is eleven, in English phrases too.
        {"once a week", rule(Freq::weekly, 11, 8, 15, {3})},
        {"every 3 weeks at 7:05 pm", rule(Freq::weekly, 3, 19, 5, {3})},
        {"mensual el último viernes 21:00", rule(Freq::monthly, 1, 21, 0, {}, 1, false, -1, 6)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.phrase), DueRepeatParser::Outcome::of(c.rule)) << c.phrase;
    }
}

TEST(DueRepeatParser, componentsComeFromTheCalendarZone) {
    // 23:30 UTC on Monday 9 March is 00:30 on Tuesday 10 March in Madrid.
    const Date late = utcDate(2026, 3, 9, 23, 30);
    // "semanal" names neither day nor time, so weekday 3 and 0:30 can only come from the due date
    // as read in Madrid.
    EXPECT_EQ(DueRepeatParser::parse("semanal", late, madrid()),
              DueRepeatParser::Outcome::of(rule(Freq::weekly, 1, 0, 30, {3})));
    // Differs from madrid() in the zone alone, so the earlier weekday and hour below are due to
    // the zone and nothing else.
    const Calendar utc("UTC", "es_ES", 2);
    EXPECT_EQ(DueRepeatParser::parse("semanal", late, utc),
              DueRepeatParser::Outcome::of(rule(Freq::weekly, 1, 23, 30, {2})));
}

TEST(DueRepeatParser, hugeIntervalsAreKeptAndGiveNoNextOccurrence) {
    const auto outcome = parse("cada 9223372036854775807 días");
    // The rule is read through an optional on the next lines, so the test must stop here if the
    // phrase gave none.
    ASSERT_EQ(outcome.kind, DueRepeatParser::Outcome::Kind::rule);
    EXPECT_EQ(outcome.rule->interval, std::numeric_limits<std::int64_t>::max());
    // Adding so many days has no representable result, and the answer has to be no date at all
    // instead of a wrapped one.
    EXPECT_EQ(outcome.rule->nextOccurrence(kDue, madrid()), std::nullopt);
    // A number too long for 64 bits is an ordinary word: the phrase is daily with interval 1.
    EXPECT_EQ(parse("cada 99999999999999999999 días"),
              DueRepeatParser::Outcome::of(rule(Freq::daily, 1, 8, 15)));
}

} // namespace duerepeatparser_test
