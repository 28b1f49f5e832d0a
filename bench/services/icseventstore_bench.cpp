// Reading a calendar folder of 5,000 events, one tenth of them recurring, for a window of 7 days, as
// each sync pass does: the first read of a new process (a child process started for every sample, which
// builds the store and reads once, as the app does at start), the first read of a new store in a warm
// process, and the reads after it (nothing changed; the window moved on as the clock does; one file
// edited since the last read). Every read must find what parsing every file of the folder finds.
#include "platform/calendar/icseventstore.h"
#include "platform/foundation/logger.h"
#include "platform/ical/icsdocument.h"
#include "platform/stores/userdefaults.h"
#include "services/memorydefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <time.h>

using namespace brisvel;
using namespace brisvel::platform;
using brisvel::bench::MemoryDefaults;

namespace {

constexpr int kEvents = 5000;
constexpr int kRecurringEvery = 10; // one event in ten recurs
constexpr double kWeek = 7 * 86400.0;
// Starts the child process that measures a first read.
constexpr const char* kChildOption = "--first-read-in";
bool wrongCount = false; // the program then fails

class SilentLogger final : public Logger {
public:
    SilentLogger() : Logger(QStringLiteral("BrisvelReminders"), QStringLiteral("calendar")) {}

protected:
    void write(Level, const QString&) override {}
};

class YesPrompt final : public EventAccessPrompt {
public:
    QCoro::Task<bool> askForFullAccess() override { co_return true; }
};

const char* kZone = "BEGIN:VTIMEZONE\r\nTZID:Europe/Madrid\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n"
                    "TZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
                    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
                    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
                    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

IcsCalendarRoots rootsIn(const QString& dir) {
    return {dir + QStringLiteral("/calendars"), dir + QStringLiteral("/evolution/calendar"),
            dir + QStringLiteral("/evolution/sources")};
}

// Events spread over 2024 and 2025, in Madrid time with the zone in each file as calendar programs
// write them; the recurring ones weekly, daily on weekdays or monthly, some ended, some with an
// exception date.
struct CalendarFolder {
    QTemporaryDir dir;
    IcsCalendarRoots roots = rootsIn(dir.path());
    std::vector<QByteArray> texts;

    QString eventPath(int i) const { return roots.vdir + QStringLiteral("/personal/event-%1.ics").arg(i); }

    CalendarFolder() {
        QDir().mkpath(roots.vdir + QStringLiteral("/personal"));
        std::uint32_t seed = 12345;
        auto next = [&seed](std::uint32_t bound) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % bound;
        };
        static const char* kRules[] = {"FREQ=WEEKLY", "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR",
                                       "FREQ=MONTHLY;BYMONTHDAY=15", "FREQ=WEEKLY;UNTIL=20241231T230000Z",
                                       "FREQ=WEEKLY;INTERVAL=2;COUNT=40"};
        for (int i = 0; i < kEvents; ++i) {
            const int dayOfYear = static_cast<int>(next(700));
            const int month = 1 + (dayOfYear / 28) % 12;
            const int day = 1 + dayOfYear % 28;
            const int year = dayOfYear < 350 ? 2024 : 2025;
            const int hour = 8 + static_cast<int>(next(11));
            char start[32];
            std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d00", year, month, day, hour,
                          30 * (i % 2));
            char end[32];
            std::snprintf(end, sizeof end, "%04d%02d%02dT%02d%02d00", year, month, day, hour + 1,
                          30 * (i % 2));
            QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
            text += kZone;
            text += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) +
                    "@bench\r\nDTSTAMP:20240101T000000Z\r\n";
            text += QByteArray("SUMMARY:Evento ") + QByteArray::number(i) + "\r\nLOCATION:Sala " +
                    QByteArray::number(i % 7) + "\r\nDESCRIPTION:Notas del evento número " +
                    QByteArray::number(i) + "\r\n";
            text += QByteArray("DTSTART;TZID=Europe/Madrid:") + start +
                    "\r\nDTEND;TZID=Europe/Madrid:" + end + "\r\n";
            if (i % kRecurringEvery == 0) {
                text += QByteArray("RRULE:") + kRules[next(5)] + "\r\n";
                if (i % 3 == 0) {
                    text += QByteArray("EXDATE;TZID=Europe/Madrid:") + start + "\r\n";
                }
            }
            if (i % 5 == 0) {
                text += "ATTENDEE;PARTSTAT=ACCEPTED:mailto:ana@example.com\r\n"
                        "ATTENDEE;PARTSTAT=NEEDS-ACTION:mailto:luis@example.com\r\n";
            }
            text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
            write(i, text);
            texts.push_back(std::move(text));
        }
    }

    void write(int i, const QByteArray& text) const {
        QFile file(eventPath(i));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
            throw std::runtime_error("cannot write the calendar folder");
        }
    }

    // The occurrences touching [from, to], as parsing every file gives them.
    std::size_t occurrences(core::Date from, core::Date to) const {
        const core::Calendar madrid("Europe/Madrid", "es_ES");
        std::size_t count = 0;
        for (const QByteArray& text : texts) {
            std::string error;
            if (const auto document = IcsDocument::parse(
                    std::string_view(text.constData(), static_cast<std::size_t>(text.size())), error)) {
                count += document->occurrences(from, to, madrid).size();
            }
        }
        return count;
    }
};

CalendarFolder& folder() {
    static CalendarFolder instance;
    return instance;
}

const core::Date kWindowStart = core::Date::fromUnix(1742774400.0); // Monday 24 March 2025
const QStringList kChosen = {QStringLiteral("vdir:personal")};

std::unique_ptr<IcsEventStore> makeStore(MemoryDefaults& defaults, SilentLogger& logger, YesPrompt& prompt,
                                         const IcsCalendarRoots& roots) {
    defaults.setData(IcsEventStore::accessKey, "fullAccess");
    // The machine's clock, as the app's; the user in Madrid.
    static const core::SystemClock clock;
    static const core::FixedCalendarContext time(clock, core::Calendar("Europe/Madrid", "es_ES"));
    return std::make_unique<IcsEventStore>(defaults, logger, prompt, time, roots);
}

// Fails the run when a read found other occurrences than a full parse finds.
void check(benchmark::State& state, std::size_t found, std::size_t expected) {
    state.counters["occurrences"] = static_cast<double>(found);
    if (found != expected) {
        std::fprintf(stderr, "%zu occurrences found, %zu expected\n", found, expected);
        wrongCount = true;
        state.SkipWithError("wrong number of occurrences");
    }
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::int64_t cpuNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// The child process: builds a store over the folder and reads the week once; prints the time that took, in
// nanoseconds, the occurrences found, the processor time spent by all threads and by the reading one, and the
// page faults the read took.
int firstReadChild(const char* dir) {
    MemoryDefaults defaults;
    SilentLogger logger;
    YesPrompt prompt;
    QElapsedTimer timer;
    const long faultsStart = minorFaults();
    const std::int64_t processStart = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    const std::int64_t threadStart = cpuNs(CLOCK_THREAD_CPUTIME_ID);
    timer.start();
    auto store = makeStore(defaults, logger, prompt, rootsIn(QString::fromLocal8Bit(dir)));
    const auto events = store->events(kWindowStart, kWindowStart.adding(kWeek), kChosen);
    const qint64 elapsed = timer.nsecsElapsed();
    std::printf(
        "%lld %lld %lld %lld %ld\n", static_cast<long long>(elapsed), static_cast<long long>(events.size()),
        static_cast<long long>(cpuNs(CLOCK_PROCESS_CPUTIME_ID) - processStart),
        static_cast<long long>(cpuNs(CLOCK_THREAD_CPUTIME_ID) - threadStart), minorFaults() - faultsStart);
    return 0;
}

// The first read of a process, as the app makes it at start: libical's and ICU's zone data and everything
// else loaded once per process are in it. The store's construction is counted (it sets up the watches).
void firstReadOfProcess(benchmark::State& state) {
    const std::size_t expected = folder().occurrences(kWindowStart, kWindowStart.adding(kWeek));
    std::size_t found = 0;
    double processorNs = 0;
    double readingThreadNs = 0;
    double faults = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildOption), folder().dir.path()});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 5) {
            state.SkipWithError("the child process said nothing");
            break;
        }
        state.SetIterationTime(static_cast<double>(figures[0].toLongLong()) / 1e9);
        found = static_cast<std::size_t>(figures[1].toLongLong());
        processorNs += static_cast<double>(figures[2].toLongLong());
        readingThreadNs += static_cast<double>(figures[3].toLongLong());
        faults += static_cast<double>(figures[4].toLongLong());
    }
    // Processor time per read, in milliseconds: less sensitive to the load than the time that passed.
    const double reads = static_cast<double>(state.iterations());
    state.counters["cpu_all_threads_ms"] = processorNs / reads / 1e6;
    state.counters["cpu_reading_thread_ms"] = readingThreadNs / reads / 1e6;
    state.counters["page_faults"] = faults / reads;
    check(state, found, expected);
}

// A new store in a warm process: construction and first read.
void firstRead(benchmark::State& state) {
    const std::size_t expected = folder().occurrences(kWindowStart, kWindowStart.adding(kWeek));
    MemoryDefaults defaults;
    SilentLogger logger;
    YesPrompt prompt;
    std::size_t found = 0;
    for (auto _ : state) {
        auto store = makeStore(defaults, logger, prompt, folder().roots);
        const auto events = store->events(kWindowStart, kWindowStart.adding(kWeek), kChosen);
        found = static_cast<std::size_t>(events.size());
        benchmark::DoNotOptimize(events);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    check(state, found, expected);
}

// Reads after the first: the same week again (range(0) == 0); a week starting ten minutes later each time,
// as the sync passes read it (1); the same week after one file was edited (2).
void laterRead(benchmark::State& state) {
    const auto kind = state.range(0);
    MemoryDefaults defaults;
    SilentLogger logger;
    YesPrompt prompt;
    auto store = makeStore(defaults, logger, prompt, folder().roots);
    store->events(kWindowStart, kWindowStart.adding(kWeek), kChosen);
    constexpr int kEdited = 10; // a recurring event with occurrences in the week
    const QByteArray original = folder().texts[kEdited];
    QByteArray edited = original;
    edited.replace("SUMMARY:Evento", "SUMMARY:Evento cambiado");
    std::size_t found = 0;
    std::size_t expected = folder().occurrences(kWindowStart, kWindowStart.adding(kWeek));
    core::Date start = kWindowStart;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (kind == 1) {
            start = kWindowStart.adding(600.0 * static_cast<double>(iteration % 144)); // a day of passes
        } else if (kind == 2) {
            state.PauseTiming();
            folder().write(kEdited, iteration % 2 == 0 ? edited : original);
            state.ResumeTiming();
        }
        const auto events = store->events(start, start.adding(kWeek), kChosen);
        found = static_cast<std::size_t>(events.size());
        benchmark::DoNotOptimize(events);
        ++iteration;
    }
    if (kind == 1) {
        expected = folder().occurrences(start, start.adding(kWeek));
    }
    folder().write(kEdited, original);
    check(state, found, expected);
}

} // namespace

BENCHMARK(firstReadOfProcess)
    ->Name("IcsEventStore_events_5000_files_first_read_of_process")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstRead)->Name("IcsEventStore_events_5000_files_first_read")->Unit(benchmark::kMillisecond);
BENCHMARK(laterRead)
    ->Name("IcsEventStore_events_5000_files_later_read")
    ->ArgName("same0_moved1_edited2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kChildOption) == 0) {
        return firstReadChild(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return wrongCount ? 1 : 0;
}
