// What one large calendar file costs the app's process when it is read: the process's peak memory and the
// time of the read, and the peak memory of the calendar reader program that reads files past the in-process
// limit. Each sample runs in a child process of its own (peak memory only grows), which builds a store over
// one file and reads a week once, with files of every size read in the process (before the reader program)
// or with the store's own limit (after). Shapes: many weekly series, many single events, lines of lists
// (one-letter categories, dates of exceptions).
#include "platform/calendar/icseventstore.h"
#include "platform/foundation/logger.h"
#include "platform/stores/userdefaults.h"
#include "services/memorydefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

using namespace brisvel;
using namespace brisvel::platform;
using brisvel::bench::MemoryDefaults;

namespace {

constexpr const char* kChildOption = "--read-in";
constexpr double kWeek = 7 * 86400.0;
const core::Date kWindowStart = core::Date::fromUnix(1742774400.0); // Monday 24 March 2025
const QStringList kChosen = {QStringLiteral("vdir:personal")};
bool failed = false;

// Counts the files skipped.
class CountingLogger final : public Logger {
public:
    CountingLogger() : Logger(QStringLiteral("BrisvelReminders"), QStringLiteral("calendar")) {}
    int skipped = 0;
    QString last;

protected:
    void write(Level, const QString& message) override {
        ++skipped;
        last = message;
    }
};

class YesPrompt final : public EventAccessPrompt {
public:
    QCoro::Task<bool> askForFullAccess() override { co_return true; }
};

enum Shape { weeklySeries, singleEvents, lists, exceptionLists };

// Writes a calendar of about `bytes` bytes of the shape, a piece at a time (the bench's own memory stays
// small).
void writeCalendar(const QString& path, Shape shape, qint64 bytes, int listValues) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write the calendar");
    }
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//ES\r\n");
    for (int i = 0; file.size() < bytes; ++i) {
        QByteArray event = "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@example.com\r\n";
        event += "SUMMARY:Reunión de seguimiento del proyecto " + QByteArray::number(i) + "\r\n";
        event += "DESCRIPTION:Revisar el estado de las tareas abiertas\\, los riesgos y los próximos pasos "
                 "del equipo con los responsables de cada área.\r\n";
        event += "LOCATION:Sala de reuniones " + QByteArray::number(i % 40) + "\r\n";
        event += "ORGANIZER;CN=Ana Pérez:mailto:ana@example.com\r\n";
        event += "ATTENDEE;CN=Luis Gómez;PARTSTAT=ACCEPTED:mailto:luis@example.com\r\n";
        if (shape == weeklySeries) {
            const int day = 1 + i % 28;
            event += "DTSTART;TZID=Europe/Madrid:202501" + QByteArray::number(day).rightJustified(2, '0') +
                     "T" + QByteArray::number(8 + i % 10).rightJustified(2, '0') + "0000\r\n";
            event += "DTEND;TZID=Europe/Madrid:202501" + QByteArray::number(day).rightJustified(2, '0') +
                     "T" + QByteArray::number(9 + i % 10).rightJustified(2, '0') + "0000\r\n";
            event += "RRULE:FREQ=WEEKLY\r\n";
        } else {
            // One event a day back from the week read, each an hour long.
            const qint64 start = 1742979600 - qint64{i} * 86400;
            const QByteArray when = QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc())
                                        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                        .toLatin1();
            event += "DTSTART:" + when + "\r\nDURATION:PT1H\r\n";
            if (shape == exceptionLists) {
                QByteArray dates = "RRULE:FREQ=DAILY\r\nEXDATE:";
                for (int v = 0; v < listValues; ++v) {
                    dates += (v == 0 ? "" : ",") +
                             QByteArray::number(20000101 + (v / 28 % 12) * 100 + v % 28) + "T090000Z";
                }
                event += dates + "\r\n";
            }
            if (shape == lists) {
                QByteArray values;
                for (int v = 0; v < listValues; ++v) {
                    values += v == 0 ? "a" : ",a";
                }
                event += "CATEGORIES:" + values + "\r\n";
            }
        }
        event += "END:VEVENT\r\n";
        file.write(event);
    }
    file.write("END:VCALENDAR\r\n");
}

long peakKb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// The child: a store over the folder, in-process up to `limit` bytes, reads a week once. Prints the time of
// the read in nanoseconds, the events, the lines logged, its own peak memory before and after the read and
// the reader program's peak, in KiB.
int readChild(const char* dir, qint64 limit) {
    MemoryDefaults defaults;
    CountingLogger logger;
    YesPrompt prompt;
    defaults.setData(IcsEventStore::accessKey, "fullAccess");
    const QString root = QString::fromLocal8Bit(dir);
    const core::SystemClock clock;
    const core::FixedCalendarContext time(clock, core::Calendar("Europe/Madrid", "es_ES"));
    IcsEventStore store(defaults, logger, prompt, time,
                        {root + QStringLiteral("/calendars"), root + QStringLiteral("/evolution/calendar"),
                         root + QStringLiteral("/evolution/sources")});
    store.setReader(QStringLiteral(BRISVEL_CALENDAR_READER));
    store.setInProcessLimit(limit);
    const long before = peakKb(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    const auto events = store.events(kWindowStart, kWindowStart.adding(kWeek), kChosen);
    const qint64 elapsed = timer.nsecsElapsed();
    std::printf("%lld %lld %d %ld %ld %ld\n", static_cast<long long>(elapsed),
                static_cast<long long>(events.size()), logger.skipped, before, peakKb(RUSAGE_SELF),
                peakKb(RUSAGE_CHILDREN));
    if (logger.skipped > 0) {
        std::fprintf(stderr, "%s\n", qPrintable(logger.last));
    }
    return 0;
}

// range(0): the shape; range(1): the file's size in KiB; range(2): 0 read in the process whatever its size,
// 1 with the store's limit; range(3): values per list line.
void readLargeFile(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("calendars/personal")));
    writeCalendar(dir.filePath(QStringLiteral("calendars/personal/large.ics")),
                  static_cast<Shape>(state.range(0)), state.range(1) * 1024,
                  static_cast<int>(state.range(3)));
    const qint64 limit = state.range(2) == 0 ? qint64{1} << 40 : qint64{1024} * 1024;
    double events = 0;
    double skipped = 0;
    double before = 0;
    double peak = 0;
    double reader = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildOption), dir.path(), QString::number(limit)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            failed = true;
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 6) {
            state.SkipWithError("the child process said nothing");
            failed = true;
            break;
        }
        state.SetIterationTime(static_cast<double>(figures[0].toLongLong()) / 1e9);
        events = static_cast<double>(figures[1].toLongLong());
        skipped = static_cast<double>(figures[2].toLongLong());
        before = std::max(before, static_cast<double>(figures[3].toLongLong()) / 1024);
        peak = std::max(peak, static_cast<double>(figures[4].toLongLong()) / 1024);
        reader = std::max(reader, static_cast<double>(figures[5].toLongLong()) / 1024);
        const QByteArray reason = child.readAllStandardError().trimmed();
        if (!reason.isEmpty()) {
            state.SetLabel(reason.toStdString());
        }
    }
    state.counters["events"] = events;
    state.counters["skipped"] = skipped;
    state.counters["app_MB_before"] = before;
    state.counters["app_peak_MB"] = peak;
    state.counters["reader_peak_MB"] = reader;
}

} // namespace

BENCHMARK(readLargeFile)
    ->Name("IcsEventStore_read_large_file")
    ->ArgNames({"shape", "KiB", "limited", "list"})
    ->Args({weeklySeries, 12 * 1024, 0, 0})
    ->Args({weeklySeries, 12 * 1024, 1, 0})
    ->Args({singleEvents, 52 * 1024, 0, 0})
    ->Args({singleEvents, 52 * 1024, 1, 0})
    // Files of the in-process limit, read in the process: what the limit lets a file cost.
    ->Args({weeklySeries, 1024, 0, 0})
    ->Args({singleEvents, 1024, 0, 0})
    ->Args({lists, 1024, 0, 20})
    ->Args({lists, 1024, 0, 60})
    ->Args({lists, 1024, 0, 30})
    ->Args({lists, 1024, 0, 45})
    ->Args({exceptionLists, 1024, 0, 100})
    ->Args({exceptionLists, 1024, 0, 500})
    ->Args({exceptionLists, 1024, 0, 2000})
    // Just past it, read by the reader program.
    ->Args({weeklySeries, 1100, 1, 0})
    ->Args({weeklySeries, 4096, 1, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], kChildOption) == 0) {
        return readChild(argv[2], std::atoll(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
