// The CSV parser on a 20 MB file of 200,000 reminders (quoted fields, embedded commas, quotes and line
// breaks, accents), side by side with Python's csv module reading the same file (bench/csv_python.py,
// run as a child process; it times only its own parsing). Also the whole import of that file.
#include "core/foundation/calendar.h"
#include "core/importing/csvimportresult.h"
#include "core/importing/csvparser.h"
#include "core/importing/remindercsvimporter.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

using namespace brisvel::core;

namespace {

constexpr std::size_t kRows = 200000;

// A deterministic file in the export's layout, with the awkward cases spread through it.
const std::string& fileBytes() {
    // Built on the first call and kept for the whole process. The benchmarks fetch it before their
    // timed loops, so generating it never counts as parsing.
    static const std::string bytes = [] {
        std::mt19937_64 random(20260310);
        // The entries with quotes and with a comma make quoting necessary; the accented ones take
        // more than one byte per letter in UTF-8.
        const std::array<const char*, 12> words{"Pagar",   "la",    "luz",      "cita",
                                                "médico",  "año",   "reunión",  "\"urgente\"",
                                                "compras", "señal", "café, té", "niños"};
        const std::array<const char*, 8> repeats{"",
                                                 "Cada día 9:00",
                                                 "Cada semana el lunes 8:30",
                                                 "",
                                                 "Cada mes el día 15",
                                                 "Cada 2 semanas los martes y jueves",
                                                 "Nunca",
                                                 "Cada año el 25 de diciembre"};
        std::string out = "\xEF\xBB\xBF\"Recordatorio\",\"Fecha límite\",\"Repetir\",\"Completado\"\r\n";
        // Reserved up front so that appending the rows does not keep reallocating and copying a
        // growing string.
        out.reserve(21 * 1024 * 1024);
        char date[64];
        for (std::size_t i = 0; i < kRows; ++i) {
            std::string title;
            // From 4 to 12 words a title.
            const std::size_t count = 4 + random() % 9;
            for (std::size_t w = 0; w < count; ++w) {
                // The first word has no separator and draws no number for one. Later, about one
                // separator in 23 is a bare line feed, which stays inside the quoted field, while
                // records end in CR LF.
                title += w == 0 ? "" : (random() % 23 == 0 ? "\n" : " ");
                title += words[random() % words.size()];
            }
            // Stopping at 28 keeps the day valid in every month, February included.
            const auto day = 1 + random() % 28;
            const auto month = 1 + random() % 12;
            const auto hour = random() % 24;
            const auto minute = random() % 60;
            // About a quarter of the rows use the day-first form without a zone, the rest the ISO
            // form in UTC, so an import meets both date layouts.
            if (random() % 4 == 0) {
                std::snprintf(date, sizeof date, "%02d/%02d/2026 %02d:%02d", static_cast<int>(day),
                              static_cast<int>(month), static_cast<int>(hour), static_cast<int>(minute));
            } else {
                std::snprintf(date, sizeof date, "2026-%02d-%02dT%02d:%02d:00Z", static_cast<int>(month),
                              static_cast<int>(day), static_cast<int>(hour), static_cast<int>(minute));
            }
            std::string quotedTitle;
            for (const char c : title) {
                // A quote inside a quoted field is written twice: the word "urgente" with its own
                // quotes comes out as ""urgente"", and a reader must halve them again.
                quotedTitle += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            out += "\"" + quotedTitle + "\",\"" + date + "\",\"" + repeats[random() % repeats.size()] +
                   "\",\"" + (random() % 5 == 0 ? "2026-01-02T03:04:05Z" : "") + "\"\r\n";
        }
        return out;
    }();
    return bytes;
}

const std::string& fileText() {
    // Relies on decodeText accepting the generated bytes, since the result is dereferenced
    // directly. Whichever benchmark asks first pays for the decoding, outside its timed loop.
    static const std::string text = *ReminderCSVImporter::decodeText(fileBytes());
    return text;
}

std::filesystem::path writtenFile() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / "brisvel_csvparser_bench.csv";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before another process opens it. Binary mode keeps the CR LF pairs as
        // generated.
        std::ofstream(p, std::ios::binary) << fileBytes();
        return p;
    }();
    return path;
}

void BM_CSVParser_parse(benchmark::State& state) {
    const std::string& text = fileText();
    benchmark::DoNotOptimize(CSVParser::parse(text).size()); // warm-up, untimed
    std::size_t rows = 0;
    for (auto _ : state) {
        // The result lives inside the loop body, so each iteration also pays for destroying it,
        // not just for building it.
        const auto parsed = CSVParser::parse(text);
        rows = parsed.size();
        // Touching the last record keeps the parse from being optimised away. It needs at least
        // one record: with none, rows - 1 would wrap round.
        benchmark::DoNotOptimize(parsed[rows - 1].field(0).data());
    }
    // Total bytes over all iterations, from which the library derives the throughput. The size is
    // that of the decoded text the parser receives.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_CSVParser_parse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The records as the importer reads them: every field a view, no string per field.
void BM_CSVParser_parseTable(benchmark::State& state) {
    const std::string& text = fileText();
    benchmark::DoNotOptimize(CSVParser::parseTable(text).size()); // warm-up, untimed
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto table = CSVParser::parseTable(text);
        rows = table.size();
        benchmark::DoNotOptimize(table.field(rows - 1, 0).data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CSVParser_parseTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The records as the importer reads them now: one at a time, every field a view, nothing kept.
void BM_CSVParser_forEachRecord(benchmark::State& state) {
    const std::string& text = fileText();
    std::size_t rows = 0;
    std::size_t bytes = 0;
    // The sum is only a sink that gives the visitor visible work. It keeps growing through the
    // warm-up and every iteration, so it is not the size of one pass.
    const auto visit = [&bytes](const CSVParser::RecordView& record) { bytes += record.field(0).size(); };
    CSVParser::forEachRecord(text, std::nullopt, visit); // warm-up, untimed
    for (auto _ : state) {
        // The returned count stands in for the size of a result, as no table remains to be asked.
        rows = CSVParser::forEachRecord(text, std::nullopt, visit);
    }
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CSVParser_forEachRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Python's csv module over the same decoded text; the iteration time is the script's own measurement,
// the mean of three passes after an untimed warm-up pass, as the parser's iterations above.
void BM_PythonCsv_reader(benchmark::State& state) {
    // The script is looked up beside this source through the path the compiler saw, so the source
    // tree must still be there at run time. Building the command also writes the CSV file, before
    // the loop starts.
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "csv_python.py").string();
    const std::string command = "python3 '" + script + "' '" + writtenFile().string() + "' 3";
    double rows = 0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            // SkipWithError only marks the run as failed; the return is what leaves the loop.
            state.SkipWithError("python3 could not be started");
            return;
        }
        double seconds = 0;
        const int read = std::fscanf(pipe, "%lf %lf", &seconds, &rows);
        // pclose comes first in the condition so that the child is waited for even when its output
        // could not be read. Both a clean exit and two parsed numbers are required before the time
        // is used.
        if (pclose(pipe) != 0 || read != 2) {
            state.SkipWithError("csv_python.py failed");
            return;
        }
        // Takes effect through UseManualTime in the registration below; starting the interpreter
        // and reading the pipe stay out of the figure.
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileText().size()));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PythonCsv_reader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Works on the raw bytes, byte order mark included, so its throughput is counted over them and not
// over the decoded text. The iteration count is left to the library here.
void BM_ReminderCSVImporter_decodeText(benchmark::State& state) {
    const std::string& bytes = fileBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReminderCSVImporter::decodeText(bytes));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReminderCSVImporter_decodeText)->Unit(benchmark::kMillisecond);

// The whole import of the file: parsing, header detection, dates, repeat phrases, reminders.
void BM_ReminderCSVImporter_importRows(benchmark::State& state) {
    // Made once outside the loop, so its construction is not timed.
    const Calendar calendar("Europe/Madrid", "es_ES", 2);
    const std::string& text = fileText();
    std::size_t entries = 0;
    for (auto _ : state) {
        // A constant date in place of the clock's keeps the work equal from run to run.
        const auto result = ReminderCSVImporter::importRows(text, Date{0}, calendar);
        entries = result.entries.size();
        benchmark::DoNotOptimize(result.entries.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReminderCSVImporter_importRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

// The registrations above run before main, which then executes those chosen on the command line;
// the shared inputs are built only if a chosen benchmark asks for them.
BENCHMARK_MAIN();
