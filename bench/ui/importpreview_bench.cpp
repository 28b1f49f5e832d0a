// The import preview with a file of 50,000 rows, most of them hourly reminders up to two years past due
// (see importfile.h), on the offscreen platform:
// - reading and importing the file after it was chosen (a worker thread), until the preview is ready;
// - opening the preview: building the sheet and showing it, on the main thread, then the first plan
//   (a worker thread) until it is shown;
// - toggling "Pasar repetitivos vencidos a su próxima fecha": the click on the main thread, then the
//   new plan until it is shown.
// Each reports, as "maxStallMs", the longest time the main thread did not get back to its event loop
// meanwhile (a 1 ms timer measures the gaps): what the user would feel as a frozen window.
#include "importfile.h"
#include "platform/foundation/logger.h"
#include "services/stores/reminderstore.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/importing/csvactions.h"
#include "ui/importing/importpreviewlist.h"
#include "ui/importing/importpreviewview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace brisvel;

namespace {

const core::Calendar& madrid() {
    static const core::Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

const core::FixedClock& clock() {
    static const core::FixedClock fixed(*madrid().date(2025, 6, 10, 12, 0));
    return fixed;
}

// Runs the event loop until the condition holds; gives the longest gap between two turns of the loop.
double runUntil(const std::function<bool()>& condition) {
    QElapsedTimer sinceTick;
    sinceTick.start();
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticker.start();
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    return longest;
}

struct Fixture {
    const core::FixedCalendarContext time{clock(), madrid()};
    QTemporaryDir dir;
    std::unique_ptr<services::ReminderStore> store;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ui::CSVActions> actions;
    QString path;

    Fixture() {
        store = std::make_unique<services::ReminderStore>(services::ReminderStore::Dependencies{
            .filePath = dir.filePath(QStringLiteral("reminders.json")),
            .logger = std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"),
                                                           QStringLiteral("store")),
            .time = time,
            .followUp = [] { return core::FollowUpSettings(); },
        });
        window = std::make_unique<QWidget>();
        window->resize(440, 760);
        window->show();
        actions = std::make_unique<ui::CSVActions>(*store, window.get(),
                                                   ui::CSVActions::Dependencies{.time = time});
        path = dir.filePath(QStringLiteral("Recordatorios.csv"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(bench::makeImportFile(clock().now(), madrid())));
    }

    // Imports the file; gives the preview's id.
    core::Uuid importFile(double* stall) {
        std::optional<core::Uuid> ready;
        const auto connection = QObject::connect(actions.get(), &ui::CSVActions::previewReady,
                                                 [&](core::Uuid id) { ready = id; });
        actions->importFile(path);
        *stall = runUntil([&] { return ready.has_value(); });
        QObject::disconnect(connection);
        return *ready;
    }
};

void BM_ImportPreview_importFile(benchmark::State& state) {
    Fixture fixture;
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        double iterationStall = 0;
        fixture.actions->makePreview(fixture.importFile(&iterationStall), nullptr)->deleteLater();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        stall = std::max(stall, iterationStall);
    }
    state.counters["maxStallMs"] = stall;
}

void BM_ImportPreview_open(benchmark::State& state) {
    Fixture fixture;
    double openMs = 0;
    double planMs = 0;
    double stall = 0;
    for (auto _ : state) {
        double ignored = 0;
        const core::Uuid id = fixture.importFile(&ignored);
        QElapsedTimer timer;
        timer.start();
        ui::ImportPreviewView* view = fixture.actions->openPreview(id);
        view->repaint();
        const double opened = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const double iterationStall = runUntil([&] { return view->planner()->isCurrent(); });
        view->repaint();
        const double planned = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(opened / 1e3);
        openMs = std::max(openMs, opened);
        planMs = std::max(planMs, planned);
        stall = std::max(stall, std::max(opened, iterationStall));
        view->reject();
        QCoreApplication::processEvents();
    }
    state.counters["openMs"] = openMs;
    state.counters["planShownMs"] = planMs;
    state.counters["maxStallMs"] = stall;
}

void BM_ImportPreview_toggleAdvancePastDue(benchmark::State& state) {
    Fixture fixture;
    double ignored = 0;
    ui::ImportPreviewView* view = fixture.actions->openPreview(fixture.importFile(&ignored));
    runUntil([&] { return view->planner()->isCurrent(); });
    double clickMs = 0;
    double planMs = 0;
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view->advancePastDueSwitch()->click();
        view->repaint();
        const double clicked = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const double iterationStall = runUntil([&] { return view->planner()->isCurrent(); });
        view->repaint();
        const double planned = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(clicked / 1e3);
        clickMs = std::max(clickMs, clicked);
        planMs = std::max(planMs, planned);
        stall = std::max(stall, std::max(clicked, iterationStall));
    }
    state.counters["clickMs"] = clickMs;
    state.counters["planShownMs"] = planMs;
    state.counters["maxStallMs"] = stall;
    view->reject();
}

} // namespace

BENCHMARK(BM_ImportPreview_importFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportPreview_open)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportPreview_toggleAdvancePastDue)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
