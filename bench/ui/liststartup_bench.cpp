// The list window with 10,000 reminders, offscreen: from loading the reminders file to the first painted
// frame (store, settings, alarm state, model, window, layout and paint of the first screen), and one
// search keystroke in the window up to its next painted frame. Goals: startup under 300 ms, a keystroke
// under 8 ms for the content (see listcontent_bench) plus the repaint.
#include "benchreminders.h"
#include "core/models/reminderarray.h"
#include "support/listenvironment.h"
#include "ui/list/reminderrowsview.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace brisvel;

namespace {

const core::Date kNow{764500000.0}; // the middle of the benchmark reminders' due dates

QString writeFile(const QString& folder) {
    static const std::string text = core::encodeReminderArray(bench::makeReminders(10000));
    const QString path = folder + QStringLiteral("/reminders.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        throw std::runtime_error("cannot write the reminders file");
    }
    return path;
}

// A list world whose store reads a file of 10,000 reminders.
struct World {
    World() : env(kNow) {
        const QString path = writeFile(env.dir.path());
        services::ReminderStore::Dependencies dependencies;
        dependencies.filePath = path;
        dependencies.logger =
            std::make_shared<testing::RecordingLogger>(QStringLiteral("B"), QStringLiteral("store"));
        dependencies.clock = &env.clock;
        dependencies.calendar = [this] { return env.calendar; };
        dependencies.followUp = [] { return core::FollowUpSettings{}; };
        dependencies.sync = &env.sync;
        filePath = path;
        storeDependencies = std::move(dependencies);
    }
    testing::ListEnvironment env;
    QString filePath;
    services::ReminderStore::Dependencies storeDependencies;
};

void startupToFirstFrame(benchmark::State& state) {
    World world;
    std::size_t rows = 0;
    for (auto _ : state) {
        services::ReminderStore store(world.storeDependencies);
        ui::ReminderListView view(store, *world.env.settings, *world.env.alarms, world.env.hooks());
        view.resize(430, 880);
        view.show();
        const QPixmap frame = view.grab();
        benchmark::DoNotOptimize(frame);
        rows = static_cast<std::size_t>(view.model()->rowCount());
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
    if (rows < 8500) { // the open reminders, their headers and the completed toggle
        throw std::runtime_error("the list did not show the reminders");
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void searchKeystrokeToFrame(benchmark::State& state) {
    World world;
    services::ReminderStore store(world.storeDependencies);
    ui::ReminderListView view(store, *world.env.settings, *world.env.alarms, world.env.hooks());
    view.resize(430, 880);
    view.show();
    view.grab();
    bool longer = false;
    for (auto _ : state) {
        view.model()->setSearchText(longer ? QStringLiteral("nun") : QStringLiteral("nu"));
        const QPixmap frame = view.grab();
        benchmark::DoNotOptimize(frame);
        longer = !longer;
    }
}

} // namespace

BENCHMARK(startupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(searchKeystrokeToFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
