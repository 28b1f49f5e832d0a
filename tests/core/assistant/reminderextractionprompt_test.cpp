/*
 * Checks the texts sent to the model: the system prompt, which states the current time, the zone
 * and the coming days, and the user prompt, which wraps the note or the photo instructions. One
 * test compares the whole system prompt with a stored text, and the photo variant is then checked
 * as an edit of the plain one. The rest pick out single lines or phrases for chosen zones and
 * moments. Since the instant and calendar are arguments, the results do not depend on the
 * machine's clock.
 */
#include "core/assistant/reminderextraction.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

using namespace brisvel::core;
using brisvel::test::utcDate;

namespace reminderextractionprompt_test {

namespace {

#include "systemprompt_golden.inc"

// Splits at newlines and drops them; a final newline does not add an empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        out.push_back(line);
    }
    return out;
}

// The lines of the prompt that list the days.
std::vector<std::string> dayLines(const std::string& prompt) {
    // Filters by the shape of a whole line, so other bullet points in the prompt do not disturb
    // the day count.
    std::vector<std::string> out;
    for (const std::string& line : lines(prompt)) {
        // Static, so the pattern is compiled once rather than for each line. \S+ takes the weekday
        // because names such as "sábado" contain bytes outside a-z, while the Spanish month names
        // fit [a-z]+.
        static const std::regex day("- (hoy |mañana )?\\S+ [0-9]+ de [a-z]+ = [0-9]{4}-[0-9]{2}-[0-9]{2}");
        if (std::regex_match(line, day)) {
            out.push_back(line);
        }
    }
    return out;
}

const Calendar madrid("Europe/Madrid", "es_ES");

} // namespace

TEST(ExtractionPrompt, systemPromptWithoutPhotosMatchesGoldenText) {
    // Monday 14 December 2026, 20:06 in Madrid (UTC+1).
    EXPECT_EQ(ReminderExtraction::systemPrompt(utcDate(2026, 12, 14, 19, 6), madrid, false),
              kSystemPromptMadrid);
}

TEST(ExtractionPrompt, photosChangeTheSourcePhraseAndAddOneRule) {
    const Date now = utcDate(2026, 12, 14, 19, 6);
    // Starting from the plain prompt proves that photos change these two places and nothing else.
    // If the source phrase were reworded, find would return npos and replace would throw
    // out_of_range, so the text here must follow the prompt.
    std::string expected = ReminderExtraction::systemPrompt(now, madrid, false);
    const std::string text = "notas dictadas o escritas";
    expected.replace(
        expected.find(text), text.size(),
        "fotos (listas, notas a mano, citas, recibos, invitaciones o capturas de pantalla) y las "
        "indicaciones opcionales del usuario");
    const std::string last = "- Si no hay nada que recordar";
    // The extra rule goes directly before the last occurrence of the closing rule, and its own
    // newline keeps the two on separate lines.
    expected.insert(
        expected.rfind(last),
        "- Las indicaciones del usuario mandan sobre lo que se ve en las fotos. Sin indicaciones, crea un "
        "recordatorio por cada tarea, cita o fecha límite que aparezca (p. ej. un recibo con fecha de "
        "pago: «Pagar …» ese día).\n");
    EXPECT_EQ(ReminderExtraction::systemPrompt(now, madrid, true), expected);
}

TEST(ExtractionPrompt, timeAndZoneTexts) {
    struct Case {
        const char* zone;
        Date now;
        const char* expected; // "<time> (hora local; zona horaria <zone>, <offset>)"
    };
    // The hour has no leading zero but the minutes do: 23:00 UTC is 0:00 in Madrid, and 08:05 UTC
    // is 9:05. Negative offsets use the minus sign U+2212, not a hyphen. Offsets may include
    // minutes and follow summer time, as in St John's, where 12:00 UTC in July is 9:30.
    const Case cases[] = {
        {"Europe/Madrid", utcDate(2026, 12, 14, 23, 0),
         "0:00 (hora local; zona horaria Europe/Madrid, UTC+01:00)"},
        {"Europe/Madrid", utcDate(2026, 12, 14, 8, 5),
         "9:05 (hora local; zona horaria Europe/Madrid, UTC+01:00)"},
        {"America/Mexico_City", utcDate(2026, 12, 14, 18, 30),
         "12:30 (hora local; zona horaria America/Mexico_City, UTC\u221206:00)"},
        {"Asia/Kolkata", utcDate(2026, 12, 14, 0, 0),
         "5:30 (hora local; zona horaria Asia/Kolkata, UTC+05:30)"},
        {"GMT", utcDate(2026, 12, 14, 20, 6), "20:06 (hora local; zona horaria GMT, UTC+00:00)"},
        {"America/St_Johns", utcDate(2026, 7, 1, 12, 0),
         "9:30 (hora local; zona horaria America/St_Johns, UTC\u221202:30)"},
    };
    for (const Case& c : cases) {
        const std::string prompt = ReminderExtraction::systemPrompt(c.now, Calendar(c.zone, "es_ES"), false);
        // The leading ", " anchors the hour, so an expected "0:00" cannot match the end of
        // "20:00". The day heading after it checks that nothing comes between.
        EXPECT_NE(prompt.find(std::string(", ") + c.expected + ".\nPróximos días:\n"), std::string::npos)
            << c.zone << "\n"
            << prompt.substr(0, 300);
    }
}

TEST(ExtractionPrompt, dayLinesCrossMonthAndYear) {
    // Friday 25 December 2026, 10:00 in Madrid.
    const std::string prompt = ReminderExtraction::systemPrompt(utcDate(2026, 12, 25, 9, 0), madrid, false);
    const std::vector<std::string> days = dayLines(prompt);
    // Today counts as the first of the fourteen days, so the last is today plus 13: 25 December
    // gives 7 January. It is an ASSERT because fixed positions are read next.
    ASSERT_EQ(days.size(), 14u);
    EXPECT_EQ(days[0], "- hoy viernes 25 de diciembre = 2026-12-25");
    EXPECT_EQ(days[1], "- mañana sábado 26 de diciembre = 2026-12-26");
    EXPECT_EQ(days[6], "- jueves 31 de diciembre = 2026-12-31");
    EXPECT_EQ(days[7], "- viernes 1 de enero = 2027-01-01");
    EXPECT_EQ(days[13], "- jueves 7 de enero = 2027-01-07");
    EXPECT_NE(prompt.find("Ahora es viernes 25 de diciembre de 2026, 10:00"), std::string::npos);
    // The sample reply inside the prompt is dated tomorrow relative to now, so it changes with the
    // clock too.
    EXPECT_NE(prompt.find(R"("due":"2026-12-26T09:00","repeat":null}]})"), std::string::npos);
}

TEST(ExtractionPrompt, daylightSavingDaysStayConsecutive) {
    // Spring forward in Madrid on Sunday 28 March 2027 (02:00 → 03:00), and in Havana at midnight on
    // Sunday 14 March 2027 (00:00 → 01:00), where the day itself starts at 01:00.
    struct Case {
        const char* zone;
        Date now;
        const char* first;
        const char* second;
        const char* third;
        const char* offset;
    };
    // 22:30 UTC is 23:30 in Madrid on the eve of the change. Stepping by 24 hours from there would
    // land at 00:30 on the 29th and skip the 28th, so the list has to advance by calendar days.
    const Case cases[] = {
        {"Europe/Madrid", utcDate(2027, 3, 27, 22, 30), "- hoy sábado 27 de marzo = 2027-03-27",
         "- mañana domingo 28 de marzo = 2027-03-28", "- lunes 29 de marzo = 2027-03-29", "UTC+01:00"},
        {"America/Havana", utcDate(2027, 3, 14, 12, 0), "- hoy domingo 14 de marzo = 2027-03-14",
         "- mañana lunes 15 de marzo = 2027-03-15", "- martes 16 de marzo = 2027-03-16", "UTC\u221204:00"},
    };
    for (const Case& c : cases) {
        const std::string prompt = ReminderExtraction::systemPrompt(c.now, Calendar(c.zone, "es_ES"), false);
        const std::vector<std::string> days = dayLines(prompt);
        ASSERT_EQ(days.size(), 14u) << c.zone;
        EXPECT_EQ(days[0], c.first);
        EXPECT_EQ(days[1], c.second);
        EXPECT_EQ(days[2], c.third);
        // The offset is the one in force at now: Madrid is still on winter time, while Havana has
        // already changed.
        EXPECT_NE(prompt.find(c.offset), std::string::npos) << c.zone;
    }
}

TEST(ExtractionPrompt, helperTexts) {
    EXPECT_EQ(ReminderExtraction::isoDate(utcDate(2027, 1, 5, 12), madrid), "2027-01-05");
    // Both tables are indexed from 1 and the week starts on Sunday, so 4 is Wednesday and 9 is
    // September.
    EXPECT_EQ(ReminderExtraction::weekdayNames[4], "miércoles");
    EXPECT_EQ(ReminderExtraction::monthNames[9], "septiembre");
}

TEST(ExtractionPrompt, userPrompt) {
    // The text is trimmed before it goes under its heading. A blank note keeps the bare heading,
    // but with photos a blank text is replaced by a sentence telling the model to work from the
    // photos alone.
    EXPECT_EQ(ReminderExtraction::userPrompt("  comprar pan \n", false), "Nota:\ncomprar pan");
    EXPECT_EQ(ReminderExtraction::userPrompt(" \n ", false), "Nota:\n");
    EXPECT_EQ(ReminderExtraction::userPrompt(" \t", true),
              "Sin indicaciones: crea los recordatorios a partir de las fotos.");
    EXPECT_EQ(ReminderExtraction::userPrompt(" solo el recibo\n", true), "Indicaciones:\nsolo el recibo");
}

} // namespace reminderextractionprompt_test
