// One reminder store operation as the app runs it: ticking a checklist item, then one turn of the event
// loop (where the store hands its write to the writer), at 1,000 and 10,000 reminders. The file lives in
// a temporary folder on the disk of the system's temporary directory.
//
// - ReminderStore_operation: what the UI thread pays per operation, on a quiet disk.
// - ReminderStore_operation_busy_disk: the same while another thread keeps the same disk busy with
//   large synced writes, as other programs do (the UI thread must not wait for the disk).
// - ReminderStore_operation_ram: in a RAM-backed folder, where the disk costs nothing.
// - ReminderStore_durable_save: an operation and then waiting until it is on disk (file and folder
//   synced): how far the file is behind the list at worst, on a quiet disk.
#include "benchreminders.h"
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "core/models/reminderarray.h"
#include "platform/foundation/logger.h"
#include "services/stores/reminderstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace brisvel;

namespace {

// Writes 8 MiB blocks to a file in `folder` and syncs each, until destroyed.
class DiskHog {
public:
    explicit DiskHog(const QString& folder)
        : m_path(QFile::encodeName(QDir(folder).filePath(QStringLiteral("hog.bin")))),
          m_thread([this] { run(); }) {}
    ~DiskHog() {
        m_stop = true;
        m_thread.join();
        ::unlink(m_path.constData());
    }
    DiskHog(const DiskHog&) = delete;
    DiskHog& operator=(const DiskHog&) = delete;

private:
    void run() {
        const std::vector<char> block(8 << 20, 'x');
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            return;
        }
        for (int round = 0; !m_stop; ++round) {
            if (round % 8 == 0 && ::ftruncate(fd, 0) == 0) {
                ::lseek(fd, 0, SEEK_SET);
            }
            if (::write(fd, block.data(), block.size()) < 0) {
                break;
            }
            ::fdatasync(fd);
        }
        ::close(fd);
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

enum class Disk { quiet, busy, ram };

// The stores' clock: the real one, for the life of the benchmark.
const core::SystemClock systemClock;
const core::FixedCalendarContext systemTime{systemClock, core::Calendar("Europe/Madrid", "es_ES")};

std::unique_ptr<services::ReminderStore> makeStore(const QString& path) {
    return std::make_unique<services::ReminderStore>(services::ReminderStore::Dependencies{
        .filePath = path,
        .logger =
            std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store")),
        .time = systemTime,
        .followUp = [] { return core::FollowUpSettings(); },
    });
}

void operation(benchmark::State& state, Disk disk, bool durable) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const QString parent = disk == Disk::ram ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir dir(parent + QStringLiteral("/reminderstore_bench-XXXXXX"));
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto store = makeStore(dir.filePath(QStringLiteral("reminders.json")));
    store->importReminders(bench::makeReminders(count));
    store->flush();

    // The reminder in the middle of the list with a checklist.
    const core::Reminder* target = nullptr;
    for (std::size_t i = count / 2; i < store->reminders().size() && target == nullptr; ++i) {
        if (store->reminders()[i].checklist && !store->reminders()[i].checklist->empty()) {
            target = &store->reminders()[i];
        }
    }
    if (target == nullptr) {
        throw std::runtime_error("no reminder with a checklist");
    }
    const core::Uuid reminderID = target->id;
    const core::Uuid itemID = target->checklist->front().id;
    std::unique_ptr<DiskHog> hog;
    if (disk == Disk::busy) {
        hog = std::make_unique<DiskHog>(dir.path());
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the disk's queue fills
    }
    for (auto _ : state) {
        store->toggleChecklistItem(reminderID, itemID);
        QCoreApplication::processEvents();
        if (durable) {
            store->flush();
        }
    }
    hog.reset();
    store->flush();
    if (store->lastError()) {
        throw std::runtime_error("saving failed");
    }
    // What is on disk is the list in memory.
    QFile file(store->filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("no file");
    }
    const QByteArray bytes = file.readAll();
    const auto decoded = core::decodeReminderArray(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), core::Date{0});
    if (!decoded.succeeded() || decoded.reminders != store->reminders()) {
        throw std::runtime_error("the file is not the list");
    }
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
}

void quiet(benchmark::State& state) {
    operation(state, Disk::quiet, false);
}
void busy(benchmark::State& state) {
    operation(state, Disk::busy, false);
}
void ram(benchmark::State& state) {
    operation(state, Disk::ram, false);
}
void durable(benchmark::State& state) {
    operation(state, Disk::quiet, true);
}

} // namespace

BENCHMARK(quiet)->Name("ReminderStore_operation")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(busy)
    ->Name("ReminderStore_operation_busy_disk")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ram)->Name("ReminderStore_operation_ram")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(durable)->Name("ReminderStore_durable_save")->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
