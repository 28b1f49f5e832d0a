// The editing screens with 10,000 reminders in the store, offscreen: opening the editor of a reminder
// with a checklist up to its first painted frame, opening the checklist picker (its candidates filtered
// out of the store and listed) up to its first painted frame, and the picker's filter alone. Goal: each
// under 8 ms.
#include "benchreminders.h"
#include "core/editing/actionsheetrules.h"
#include "support/listenvironment.h"
#include "ui/editing/checklistpickerview.h"
#include "ui/editing/remindereditorview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace brisvel;

namespace {

const core::Date kNow{764500000.0}; // the middle of the benchmark reminders' due dates

// Each benchmark builds its own World before its timed loop, so filling the store with 10,000
// reminders is not measured. The views take references into `env`, so the World has to outlive
// them.
struct World {
    World() : env(kNow) { env.store->setReminders(bench::makeReminders(10000)); }
    // Returns a reference into the store's own list, so it must not be used after that list is
    // changed or replaced. The first reminder with three or more checklist items wins; one with
    // two items is passed over.
    const core::Reminder& withChecklist() const {
        for (const core::Reminder& reminder : env.store->reminders()) {
            if (reminder.checklist && reminder.checklist->size() >= 3) {
                return reminder;
            }
        }
        throw std::runtime_error("no reminder with a checklist");
    }
    testing::ListEnvironment env;
};

void openEditorToFirstFrame(benchmark::State& state) {
    World world;
    const core::Reminder& reminder = world.withChecklist();
    for (auto _ : state) {
        ui::ReminderEditorView editor(core::EditorTarget::edit(reminder.id), reminder,
                                      {.store = *world.env.store,
                                       .settings = *world.env.settings,
                                       .time = world.env.time,
                                       .note = world.env.noteDependencies()});
        editor.resize(480, 900);
        editor.show();
        // grab() renders the widget into a pixmap before it returns, so a full frame is painted
        // without running the event loop.
        const QPixmap frame = editor.grab();
        benchmark::DoNotOptimize(frame);
        // Hiding stays out of the measured time. The editor's destructor runs at the end of the
        // iteration, after the clock has resumed, so it is counted.
        state.PauseTiming();
        editor.hide();
        state.ResumeTiming();
    }
}

// The same opening split into its phases: construction, show (layout) and the first frame.
void openEditorPhases(benchmark::State& state) {
    World world;
    const core::Reminder& reminder = world.withChecklist();
    // Nanoseconds summed over all iterations; turned into averages after the loop.
    double construct = 0, show = 0, grab = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ui::ReminderEditorView editor(core::EditorTarget::edit(reminder.id), reminder,
                                      {.store = *world.env.store,
                                       .settings = *world.env.settings,
                                       .time = world.env.time,
                                       .note = world.env.noteDependencies()});
        editor.resize(480, 900);
        construct += static_cast<double>(t.nsecsElapsed());
        // Restarting between the phases keeps them from overlapping; the first one also holds the
        // resize.
        t.restart();
        editor.show();
        show += static_cast<double>(t.nsecsElapsed());
        t.restart();
        const QPixmap frame = editor.grab();
        grab += static_cast<double>(t.nsecsElapsed());
        benchmark::DoNotOptimize(frame);
    }
    // Total nanoseconds to mean milliseconds: 30,000,000 ns over 10 iterations gives 30 / 10 = 3
    // ms.
    state.counters["construct_ms"] = construct / 1e6 / static_cast<double>(state.iterations());
    state.counters["show_ms"] = show / 1e6 / static_cast<double>(state.iterations());
    state.counters["grab_ms"] = grab / 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(openEditorPhases)->Unit(benchmark::kMillisecond);

void openChecklistPickerToFirstFrame(benchmark::State& state) {
    World world;
    // The first reminder stands in for the one being edited, whose id the picker needs to work out
    // its candidates.
    const core::Uuid edited = world.env.store->reminders().front().id;
    int rows = 0;
    for (auto _ : state) {
        ui::ChecklistPickerView picker(*world.env.store, edited, world.env.time, {});
        picker.show();
        const QPixmap frame = picker.grab();
        benchmark::DoNotOptimize(frame);
        rows = picker.rowCount();
        state.PauseTiming();
        picker.hide();
        state.ResumeTiming();
    }
    // Guards against timing a nearly empty list: 999 rows throw, 1,000 pass.
    if (rows < 1000) {
        throw std::runtime_error("the picker did not list the candidates");
    }
    state.counters["candidates"] = rows;
}

// The filtering step without any widget, to compare with the picker's whole opening.
void checklistCandidatesFilter(benchmark::State& state) {
    World world;
    const core::Uuid edited = world.env.store->reminders().front().id;
    for (auto _ : state) {
        const auto candidates = core::checklistCandidates(world.env.store->reminders(), edited);
        benchmark::DoNotOptimize(candidates.data());
    }
}

} // namespace

BENCHMARK(openEditorToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(openChecklistPickerToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(checklistCandidatesFilter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while being constructed. This
    // replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the benchmarks run, since their bodies create widgets.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
