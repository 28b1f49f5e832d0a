/*
 * Reads reminders from CSV text and writes them back. On the way in, decodeText turns raw bytes
 * into UTF-8, importRows has the parser hand over one record at a time, the first record settles
 * the columns, and each later one becomes an entry, an issue, both or nothing. Dates go through
 * the internet form first and then a list of fixed patterns, whose readers are cached per thread
 * and zone. On the way out, dates are written in the internet form and under headings whose words
 * the column detection looks for, so the two halves must be changed together.
 */
#include "core/importing/remindercsvimporter.h"

#include "core/foundation/text.h"
#include "core/importing/csvimportresult.h"
#include "core/importing/csvparser.h"
#include "core/importing/duerepeatparser.h"
#include "core/importing/internetdate.h"
#include "core/models/timeamount.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace brisvel::core {

namespace {

using text::appendUtf8;

// UTF-16 after its byte order mark; nothing for an odd byte count or an unpaired surrogate.
std::optional<std::string> decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate is valid only as the second half of a pair, and the branch below
        // consumes those, so one met here is unpaired.
        if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs two more bytes after its own; this keeps the next read inside
            // the text.
            if (i + 4 > bytes.size()) {
                return std::nullopt;
            }
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of two then skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Windows-1252: bytes 80...9F per the code page, the rest as Latin-1; the five undefined bytes fail.
std::optional<std::string> decodeWindows1252(std::string_view bytes) {
    static constexpr std::array<char32_t, 32> high{
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        char32_t c = b;
        if (b >= 0x80 && b <= 0x9F) {
            c = high[b - 0x80];
            // Zero in the table marks an undefined byte, and one such byte fails the whole text.
            if (c == 0) {
                return std::nullopt;
            }
        }
        appendUtf8(out, c);
    }
    return out;
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

// Tried in this order, and the first that reads the whole text wins. With slashes the day comes
// first, so "03/04/2025" is 3 April. isDateOnly refers to these patterns by index, so adding or
// reordering any means updating it.
constexpr std::array<const char*, 9> kDatePatterns{
    "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
    "dd/MM/yyyy HH:mm",      "d/M/yyyy H:mm",      "dd/MM/yyyy",          "d/M/yyyy"};

// The patterns without a time. Their text names a day, not a wall time: they are read in UTC and the day
// they name starts where the calendar says, so a day whose midnight a clock change skips still starts.
constexpr bool isDateOnly(std::size_t pattern) {
    return pattern == 4 || pattern == 7 || pattern == 8;
}

// The fixed-format readers of one time zone. Building them is what costs, and a reader keeps no state
// between parses, so each thread keeps them per zone.
using Readers = std::array<std::unique_ptr<icu::SimpleDateFormat>, kDatePatterns.size()>;

// The reference points into this thread's cache and holds until a later call on the same thread
// empties it, so it should be used at once and not kept.
const Readers& readersFor(const std::string& zoneId) {
    thread_local std::map<std::string, Readers> cache;
    if (const auto it = cache.find(zoneId); it != cache.end()) {
        return it->second;
    }
    // Bounds the cache: when a seventeenth zone arrives all sixteen are dropped and rebuilt as
    // they are needed.
    if (cache.size() >= 16) {
        cache.clear();
    }
    Readers readers;
    const icu::Locale posix("en_US_POSIX");
    for (std::size_t i = 0; i < kDatePatterns.size(); ++i) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(kDatePatterns[i], -1, US_INV), posix, status);
        const std::string readerZone = isDateOnly(i) ? std::string("Etc/UTC") : zoneId;
        auto calendar = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(readerZone)), posix, status);
        // The slot stays null when ICU cannot build this reader; parseDate skips it and the other
        // patterns still work.
        if (U_FAILURE(status)) {
            continue;
        }
        // When clocks go back, a wall time such as 02:30 can occur twice; the earlier of the two
        // is taken.
        calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        // The format takes ownership of the calendar, hence the release. It is adopted before the
        // strict setting because that setting is applied to the calendar the format holds at that
        // moment.
        format->adoptCalendar(calendar.release());
        // Strict: no impossible fields, no extra whitespace, no partial numbers.
        format->setLenient(false);
        readers[i] = std::move(format);
    }
    return cache.emplace(zoneId, std::move(readers)).first->second;
}

} // namespace

std::optional<std::string> ReminderCSVImporter::decodeText(std::string_view bytes) {
    // Neither UTF-16 mark can begin valid UTF-8, so testing for them first takes no UTF-8 text
    // away from the check below. The mark itself is cut off before decoding.
    if (bytes.starts_with("\xFF\xFE")) {
        return decodeUtf16(bytes.substr(2), false);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return decodeUtf16(bytes.substr(2), true);
    }
    // UTF-8 has to be tried before Windows-1252, which accepts almost any bytes: the two bytes C3
    // A9 of "é" would otherwise be read as "Ã©".
    if (text::isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return decodeWindows1252(bytes);
}

std::optional<Date> ReminderCSVImporter::parseDate(std::string_view text, const Calendar& calendar) {
    if (text.empty()) {
        return std::nullopt;
    }
    // This form states its own offset, so the calendar's zone plays no part. The patterns below
    // carry none and depend on it.
    if (const auto date = InternetDate::parse(text)) {
        return date;
    }
    const icu::UnicodeString input = unicode(text);
    const Readers& readers = readersFor(calendar.timeZoneId());
    for (std::size_t i = 0; i < readers.size(); ++i) {
        const auto& reader = readers[i];
        if (!reader) {
            continue;
        }
        icu::ParsePosition position(0);
        const UDate millis = reader->parse(input, position);
        // Success also requires that the whole text was consumed: "2025-03-14 abc" satisfies
        // "yyyy-MM-dd" up to index 10 and is still refused.
        if (position.getErrorIndex() < 0 && position.getIndex() == input.length()) {
            if (!isDateOnly(i)) {
                return Date::fromUnixMillis(millis);
            }
            // The day read (at midnight UTC), started in the calendar's zone.
            std::unique_ptr<icu::Calendar> day(reader->getCalendar()->clone());
            UErrorCode status = U_ZERO_ERROR;
            day->setTime(millis, status);
            const std::int32_t year = day->get(UCAL_YEAR, status);
            // ICU counts months from 0, so March is read as 2 and passed on as 3.
            const std::int32_t month = day->get(UCAL_MONTH, status) + 1;
            const std::int32_t dayOfMonth = day->get(UCAL_DATE, status);
            if (U_FAILURE(status)) {
                return std::nullopt;
            }
            return calendar.date(year, month, dayOfMonth);
        }
    }
    return std::nullopt;
}

// The leftmost column that contains any keyword wins; the order of the keywords does not matter. A
// keyword may sit anywhere in the heading, so "repet" finds both "repetir" and "repeticion".
std::optional<std::size_t> ReminderCSVImporter::firstColumn(const std::vector<std::string_view>& keywords,
                                                            const std::set<std::size_t>& excluded,
                                                            const std::vector<std::string>& foldedHeaders) {
    for (std::size_t column = 0; column < foldedHeaders.size(); ++column) {
        if (excluded.contains(column)) {
            continue;
        }
        for (const auto keyword : keywords) {
            if (foldedHeaders[column].find(keyword) != std::string::npos) {
                return column;
            }
        }
    }
    return std::nullopt;
}

std::optional<ReminderCSVImporter::Columns>
ReminderCSVImporter::detectColumns(const std::vector<std::string>& header) {
    std::vector<std::string> folded;
    folded.reserve(header.size());
    for (const auto& field : header) {
        // The keywords are lower-case, without accents, and compared byte for byte, so a heading
        // can match only once it has been brought to that form.
        folded.push_back(text::trimmed(DueRepeatParser::normalize(field)));
    }
    // The date is chosen first and its column withheld from the title search. With the headings
    // "task date" and "task", the title would otherwise match the first one through "task".
    // Without a date or a title the row is not taken for a header.
    const auto date = firstColumn({"fecha", "due", "date", "vence", "limite", "cuando", "when"}, {}, folded);
    if (!date) {
        return std::nullopt;
    }
    const auto title = firstColumn(
        {"recordatorio", "reminder", "titulo", "title", "nombre", "name", "tarea", "task"}, {*date}, folded);
    if (!title) {
        return std::nullopt;
    }
    std::set<std::size_t> found{*date, *title};
    // Both remaining columns are optional, and each search leaves out the columns already
    // assigned, so no column serves two purposes.
    const auto repeat = firstColumn({"repet", "repeat", "recurren", "frecuencia"}, found, folded);
    if (repeat) {
        found.insert(*repeat);
    }
    const auto completed = firstColumn({"complet", "hecho", "done"}, found, folded);
    return Columns{*title, *date, repeat, completed};
}

// ---- Reading rows ----------------------------------------------------------------------------------

std::string ReminderCSVImporter::Issue::id() const {
    // Joins the line and the message, as in "7-Fila sin título". importRows reports at most one
    // issue per record.
    return std::to_string(line) + "-" + message;
}

std::vector<Reminder> ReminderCSVImporter::Result::reminders() const {
    std::vector<Reminder> out;
    out.reserve(entries.size());
    for (const auto& entry : entries) {
        out.push_back(entry.reminder);
    }
    return out;
}

// The base class is initialised before m_kind, so the message is built from the argument and not
// from the member.
ReminderCSVImporter::ImportError::ImportError(Kind kind)
    : std::runtime_error(description(kind)), m_kind(kind) {}

std::string ReminderCSVImporter::ImportError::description(Kind kind) {
    switch (kind) {
    case Kind::empty:
        return "El archivo está vacío.";
    case Kind::missingColumns:
        return "No se encontraron las columnas de recordatorio y fecha límite.";
    }
    return {};
}

ReminderCSVImporter::Result ReminderCSVImporter::importRows(std::string_view text, Date now,
                                                            const Calendar& calendar) {
    Columns columns;
    bool headerRead = false;
    Result result;
    // Records are read as they are split: no table of the whole file is built.
    const auto readRecord = [&](const CSVParser::RecordView& record) {
        // The first record is either the header, which ends here, or data. If no header is
        // recognised it falls through and is read as a row like the rest.
        if (!headerRead) {
            headerRead = true;
            std::vector<std::string> header;
            header.reserve(record.size());
            for (std::size_t f = 0; f < record.size(); ++f) {
                header.emplace_back(record.field(f));
            }
            if (const auto detected = detectColumns(header)) {
                if (detected->title == detected->date) {
                    throw ImportError(ImportError::Kind::missingColumns);
                }
                columns = *detected;
                return;
            }
            // Without a header the order is title, date and, if the first record has at least
            // three fields, repeat. There is no completion column, so such a file gives only open
            // reminders.
            columns = Columns{0, 1, header.size() >= 3 ? std::optional<std::size_t>(2) : std::nullopt,
                              std::nullopt};
        }
        const auto field = [&](std::optional<std::size_t> column) {
            // A column that was not found and a row too short to reach it both read as empty text,
            // so short rows need no separate handling.
            return column && *column < record.size() ? text::trimmed(record.field(*column)) : std::string();
        };
        const std::int64_t rowLine = record.line();
        std::string title = field(columns.title);
        const std::string dateText = field(columns.date);
        std::string repeatText = field(columns.repeat);
        const std::string completedText = field(columns.completed);

        if (title.empty()) {
            // A row with neither title, date nor repeat is passed over silently, which keeps blank
            // lines out of the issues.
            if (!dateText.empty() || !repeatText.empty()) {
                result.issues.push_back(Issue{rowLine, Issue::Kind::skipped, {}, "Fila sin título"});
            }
            return;
        }
        const auto dueDate = parseDate(dateText, calendar);
        if (!dueDate) {
            result.issues.push_back(
                Issue{rowLine, Issue::Kind::skipped, title,
                      dateText.empty() ? "Sin fecha límite" : "Fecha no reconocida: " + dateText});
            return;
        }
        const DueRepeatParser::Outcome repeat = DueRepeatParser::parse(repeatText, *dueDate, calendar);
        // Unlike the two cases above, this one does not return: the reminder is still imported and
        // the issue only warns about its repeat.
        if (repeat.kind == DueRepeatParser::Outcome::Kind::notRecognized) {
            result.issues.push_back(Issue{rowLine, Issue::Kind::repeatNotRecognized, title,
                                          "Repetición no reconocida: " + repeatText});
        }

        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = std::move(title);
        reminder.dueDate = *dueDate;
        reminder.repeatRule = repeat.rule;
        // An empty completion text gives no date, which leaves the reminder open.
        reminder.completedAt = parseDate(completedText, calendar);
        reminder.createdAt = now;
        // The repeat text is moved last because the parser and the issue message above still need
        // it. The entry keeps it as it was written, apart from the trimmed ends.
        result.entries.push_back(Entry{rowLine, std::move(reminder), std::move(repeatText)});
    };
    // The callback fills result during this call, so everything is in place when it returns. A
    // count of 0 is reported as an empty file.
    if (CSVParser::forEachRecord(text, std::nullopt, readRecord) == 0) {
        throw ImportError(ImportError::Kind::empty);
    }
    return result;
}

// ---- Writing ---------------------------------------------------------------------------------------

std::vector<std::string> ReminderCSVImporter::exportRow(const Reminder& reminder, const Calendar& calendar) {
    // The order must match the headings written by csvText. Dates go out in UTC with their
    // fraction of a second dropped, so a date read back can be up to a second earlier than the one
    // exported.
    return {reminder.title, InternetDate::formatUtc(reminder.dueDate),
            reminder.repeatRule ? reminder.repeatRule->summary(calendar) : std::string(),
            reminder.completedAt ? InternetDate::formatUtc(*reminder.completedAt) : std::string()};
}

std::string ReminderCSVImporter::csvText(const std::vector<Reminder>& reminders, const Calendar& calendar) {
    std::string out;
    const auto writeLine = [&out](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            out += '"';
            for (const char c : fields[i]) {
                // Every field is quoted, so commas and line breaks need no treatment of their own.
                // A quote inside is doubled: 5" pipe is written as "5"" pipe".
                if (c == '"') {
                    out += '"';
                }
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    };
    // These headings contain "recordatorio", "fecha", "repet" and "complet", the words
    // detectColumns searches for once they are normalised, so an exported file is recognised when
    // imported again.
    writeLine({"Recordatorio", "Fecha límite", "Repetir", "Completado"});
    for (const auto& reminder : reminders) {
        writeLine(exportRow(reminder, calendar));
    }
    return out;
}

std::string ReminderCSVImporter::exportCSV(const std::vector<Reminder>& reminders, const Calendar& calendar) {
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding instead of
    // garbling accented letters.
    return "\xEF\xBB\xBF" + csvText(reminders, calendar);
}

// Names the day in the calendar's terms, not in UTC, and adds no extension: 14 March 2025 gives
// "Recordatorios 2025-03-14". A component the calendar leaves out is written as zeros.
std::string ReminderCSVImporter::exportFileName(Date date, const Calendar& calendar) {
    const DateComponents c = calendar.components(date);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Recordatorios %04lld-%02lld-%02lld",
                  static_cast<long long>(c.year.value_or(0)), static_cast<long long>(c.month.value_or(0)),
                  static_cast<long long>(c.day.value_or(0)));
    return buffer;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::ReminderCSVImporter::Entry>::operator()(
    const brisvel::core::ReminderCSVImporter::Entry& entry) const noexcept {
    // Each field is folded into the running seed in a fixed order, so changing that order changes
    // the hashes.
    std::size_t seed = std::hash<std::int64_t>{}(entry.line);
    brisvel::core::hashCombine(seed, std::hash<brisvel::core::Reminder>{}(entry.reminder));
    brisvel::core::hashCombine(seed, std::hash<std::string>{}(entry.repeatText));
    return seed;
}

std::size_t std::hash<brisvel::core::ReminderCSVImporter::Issue>::operator()(
    const brisvel::core::ReminderCSVImporter::Issue& issue) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(issue.line);
    // The kind enters through its numeric value, so issues that differ only in kind normally hash
    // apart.
    brisvel::core::hashCombine(seed, static_cast<std::size_t>(issue.kind));
    brisvel::core::hashCombine(seed, std::hash<std::string>{}(issue.title));
    brisvel::core::hashCombine(seed, std::hash<std::string>{}(issue.message));
    return seed;
}
