// Reading a calendar folder of 5,000 events, one tenth of them recurring, for a window of 7 days, as
// each sync pass does: the first read of a store (every file read; those that may have occurrences in the
// window parsed) and the reads after it (files unchanged, parses kept). Every read must find the fixture's
// occurrences.
#include "platform/calendar/icseventstore.h"
#include "platform/foundation/logger.h"
#include "platform/stores/userdefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

using namespace brisvel;
using namespace brisvel::platform;

namespace {

constexpr int kEvents = 5000;
constexpr int kRecurringEvery = 10; // one event in ten recurs
// The occurrences of the fixture in the week read, as a full parse of every file gives them: a faster read
// that finds a different number is wrong, and the run fails.
constexpr std::size_t kExpectedOccurrences = 459;
bool wrongCount = false; // the program then fails

class MemoryDefaults final : public UserDefaults {
public:
    std::optional<QByteArray> data(const QString& key) const override {
        const auto it = m_data.constFind(key);
        return it == m_data.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    void setData(const QString& key, const QByteArray& value) override { m_data.insert(key, value); }
    std::optional<double> number(const QString&) const override { return std::nullopt; }
    void setNumber(const QString&, double) override {}
    void removeValue(const QString& key) override { m_data.remove(key); }

private:
    QHash<QString, QByteArray> m_data;
};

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

// Events spread over 2024 and 2025, in Madrid time with the zone in each file as calendar programs
// write them; the recurring ones weekly, daily on weekdays or monthly, some ended, some with an
// exception date.
struct CalendarFolder {
    QTemporaryDir dir;
    IcsCalendarRoots roots;

    CalendarFolder() {
        roots = {dir.filePath(QStringLiteral("calendars")),
                 dir.filePath(QStringLiteral("evolution/calendar")),
                 dir.filePath(QStringLiteral("evolution/sources"))};
        const QString folder = roots.vdir + QStringLiteral("/personal");
        QDir().mkpath(folder);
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
            QFile file(folder + QStringLiteral("/event-%1.ics").arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
                throw std::runtime_error("cannot write the calendar folder");
            }
        }
    }
};

CalendarFolder& folder() {
    static CalendarFolder instance;
    return instance;
}

const core::Date kWindowStart = core::Date::fromUnix(1742774400.0); // Monday 24 March 2025
const QStringList kChosen = {QStringLiteral("vdir:personal")};

std::unique_ptr<IcsEventStore> makeStore(MemoryDefaults& defaults, SilentLogger& logger, YesPrompt& prompt) {
    defaults.setData(IcsEventStore::accessKey, "fullAccess");
    return std::make_unique<IcsEventStore>(defaults, logger, prompt, folder().roots,
                                           [] { return core::Calendar("Europe/Madrid", "es_ES"); });
}

void firstRead(benchmark::State& state) {
    MemoryDefaults defaults;
    SilentLogger logger;
    YesPrompt prompt;
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = makeStore(defaults, logger, prompt);
        state.ResumeTiming();
        const auto events = store->events(kWindowStart, kWindowStart.adding(7 * 86400.0), kChosen);
        found = static_cast<std::size_t>(events.size());
        benchmark::DoNotOptimize(events);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["occurrences"] = static_cast<double>(found);
    if (found != kExpectedOccurrences) {
        wrongCount = true;
        state.SkipWithError("wrong number of occurrences");
    }
}

void laterRead(benchmark::State& state) {
    MemoryDefaults defaults;
    SilentLogger logger;
    YesPrompt prompt;
    auto store = makeStore(defaults, logger, prompt);
    store->events(kWindowStart, kWindowStart.adding(7 * 86400.0), kChosen);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto events = store->events(kWindowStart, kWindowStart.adding(7 * 86400.0), kChosen);
        found = static_cast<std::size_t>(events.size());
        benchmark::DoNotOptimize(events);
    }
    state.counters["occurrences"] = static_cast<double>(found);
    if (found != kExpectedOccurrences) {
        wrongCount = true;
        state.SkipWithError("wrong number of occurrences");
    }
}

} // namespace

// One read only, and the first of the process when it runs first (as it does unfiltered): libical's and
// ICU's zone data and everything else loaded once per process are in it. Sample it by running the program
// several times.
BENCHMARK(firstRead)
    ->Name("IcsEventStore_events_5000_files_first_read_of_process")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstRead)->Name("IcsEventStore_events_5000_files_first_read")->Unit(benchmark::kMillisecond);
BENCHMARK(laterRead)->Name("IcsEventStore_events_5000_files_later_read")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return wrongCount ? 1 : 0;
}
