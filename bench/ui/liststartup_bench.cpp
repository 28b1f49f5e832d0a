// The list window with 1,000, 10,000 and 100,000 reminders, offscreen:
//   - start-up: from loading the reminders file to the first frame that shows rows (store, settings,
//     alarm state, model, window, the layout and paint of the first screen); the grabbed frame must hold
//     a row painted inside the list's viewport, or the bench fails;
//   - one search keystroke: the model's rebuild alone, and the rebuild up to the next painted frame;
//   - a ringing reminder in view with 1,000 reminders: the share of a core and the growth of the resident
//     memory over 2.8 s (two bursts of the badge's wiggle and their rests).
// Goals: start-up that does not grow with the list; a keystroke at 100,000 under 8 ms for the model and
// under 16 ms to the painted frame; a ringing alarm under 1 % of a core, its memory flat.
#include "benchreminders.h"
#include "core/models/reminderarray.h"
#include "support/listenvironment.h"
#include "support/runtask.h"
#include "ui/list/reminderrowsview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fstream>
#include <map>
#include <stdexcept>

using namespace brisvel;

namespace {

const core::Date kNow{764500000.0}; // the middle of the benchmark reminders' due dates

QString writeFile(const QString& folder, std::size_t count) {
    static std::map<std::size_t, std::string> texts;
    auto it = texts.find(count);
    if (it == texts.end()) {
        it = texts.emplace(count, core::encodeReminderArray(bench::makeReminders(count))).first;
    }
    const std::string& text = it->second;
    const QString path = folder + QStringLiteral("/reminders.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        throw std::runtime_error("cannot write the reminders file");
    }
    return path;
}

// A list world whose store reads a file of `count` reminders.
struct World {
    explicit World(std::size_t count) : env(kNow), path(writeFile(env.dir.path(), count)) {}
    // What each store of the measure is built over: the file above, in the environment's time.
    services::ReminderStore::Dependencies storeDependencies() {
        return {
            .filePath = path,
            .logger =
                std::make_shared<testing::RecordingLogger>(QStringLiteral("B"), QStringLiteral("store")),
            .time = env.time,
            .followUp = [] { return core::FollowUpSettings{}; },
            .sync = &env.sync,
        };
    }
    testing::ListEnvironment env;
    QString path;
};

// Runs the event loop until the list's viewport has been painted with a row in it.
void untilRowsPainted(ui::ReminderListView& view) {
    for (int round = 0; round < 100000 && view.rowsView()->paintedRows() == 0; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (view.rowsView()->paintedRows() == 0) {
        throw std::runtime_error("the list painted no row");
    }
}

// Grabs the window and checks that the frame holds a row.
void grabWithRows(ui::ReminderListView& view) {
    const QPixmap frame = view.grab();
    benchmark::DoNotOptimize(frame);
    if (view.rowsView()->paintedRows() == 0) {
        throw std::runtime_error("the grabbed frame holds no row");
    }
}

void startupToFirstRows(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    World world(count);
    std::size_t rows = 0;
    for (auto _ : state) {
        services::ReminderStore store(world.storeDependencies());
        ui::ReminderListView view(store, *world.env.settings, *world.env.alarms, world.env.hooks());
        view.resize(430, 880);
        view.show();
        untilRowsPainted(view);
        state.PauseTiming();
        grabWithRows(view);
        rows = static_cast<std::size_t>(view.model()->rowCount());
        view.hide();
        state.ResumeTiming();
    }
    if (rows < count * 85 / 100) { // the open reminders, their headers and the completed toggle
        throw std::runtime_error("the list did not show the reminders");
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// One keystroke at a time, alternating two search texts that each match a part of the list.
void searchKeystroke(benchmark::State& state, bool painted) {
    const auto count = static_cast<std::size_t>(state.range(0));
    World world(count);
    services::ReminderStore store(world.storeDependencies());
    ui::ReminderListView view(store, *world.env.settings, *world.env.alarms, world.env.hooks());
    view.resize(430, 880);
    view.show();
    untilRowsPainted(view);
    bool longer = false;
    for (auto _ : state) {
        view.model()->setSearchText(longer ? QStringLiteral("nun") : QStringLiteral("nu"));
        if (painted) {
            grabWithRows(view);
        } else {
            benchmark::DoNotOptimize(view.model()->rowCount());
        }
        longer = !longer;
        state.PauseTiming();
        // What the list does between keystrokes (the rest of a batched layout, say) is not the keystroke's.
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(view.model()->rowCount());
}

void searchKeystrokeModel(benchmark::State& state) {
    searchKeystroke(state, false);
}

void searchKeystrokeToFrame(benchmark::State& state) {
    searchKeystroke(state, true);
}

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

void ringingInView(benchmark::State& state) {
    World world(1000);
    services::ReminderStore store(world.storeDependencies());
    ui::ReminderListView view(store, *world.env.settings, *world.env.alarms, world.env.hooks());
    view.resize(430, 880);
    view.show();
    untilRowsPainted(view);
    testing::runTask(world.env.alarms->startObserving());
    // The first reminder with an alarm rings, scrolled to the top of the view.
    const ui::ReminderListModel& model = *view.model();
    std::optional<core::Uuid> ringing;
    for (int row = 0; row < model.rowCount() && !ringing; ++row) {
        const core::Reminder* reminder = model.reminderAt(row);
        if (reminder != nullptr && !reminder->scheduledAlarms.empty()) {
            ringing = reminder->scheduledAlarms.front().id;
            view.rowsView()->scrollTo(model.index(row), QAbstractItemView::PositionAtTop);
        }
    }
    if (!ringing) {
        throw std::runtime_error("no reminder with an alarm in view");
    }
    world.env.alarmService.hold(*ringing, platform::AlarmState::alerting);
    world.env.alarmService.publishAlarms();
    for (int round = 0; round < 1000 && world.env.alarms->alertingAlarmIDs().empty(); ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (world.env.alarms->alertingAlarmIDs().empty()) {
        throw std::runtime_error("the alarm did not ring");
    }
    double share = 0;
    double growth = 0;
    for (auto _ : state) {
        const double rssBefore = residentMiB();
        const double cpuBefore = processSeconds();
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer::singleShot(2800, &loop, &QEventLoop::quit);
        loop.exec();
        share = (processSeconds() - cpuBefore) / (static_cast<double>(clock.elapsed()) / 1000.0) * 100.0;
        growth = residentMiB() - rssBefore;
    }
    state.counters["core_percent"] = share;
    state.counters["rss_growth_MiB"] = growth;
}

} // namespace

BENCHMARK(ringingInView)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(startupToFirstRows)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(searchKeystrokeModel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeystrokeToFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
