// A fireworks frame at the peak of a busy show, at 1280 x 800: the simulation step, the paint into the
// window's pixels, and both together (the budget: 8 ms a frame, half a 60 Hz frame). The show is five
// completions in a row (five plans on top of each other), replayed with a fixed seed to the frame with
// the most live stars (the ember cap of 2,600 is reached there).
#include "core/celebration/fireworksscene.h"
#include "ui/celebration/celebrationrenderer.h"
#include "ui/celebration/celebrationtextures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <deque>

using namespace brisvel;

namespace {

struct PeakShow {
    core::SeededRandomSource random{31};
    std::deque<std::function<void()>> posted;
    std::shared_ptr<core::FireworksScene> scene;
    double time = 0;

    void step() {
        time += 1.0 / 60;
        scene->frame(time);
        posted.clear(); // the finish hop is not needed here
    }

    // Replays the show to `frames` frames (or, with -1, to the first frame with the most stars).
    explicit PeakShow(int frames) {
        core::CelebrationEnvironment environment;
        environment.random = &random;
        environment.post = [this](std::function<void()> block) { posted.push_back(std::move(block)); };
        scene = std::make_shared<core::FireworksScene>(core::Vec2{1280, 800}, environment);
        scene->configure(false, true);
        for (int i = 0; i < frames; ++i) {
            if (i == 12 || i == 24 || i == 36 || i == 48) {
                scene->configure(false, true);
            }
            step();
        }
    }

    std::size_t live() const { return scene->stars().size(); }
};

int peakFrame() {
    static const int frame = [] {
        PeakShow show(0);
        std::size_t best = 0;
        int bestFrame = 0;
        for (int i = 0; i < 60 * 12; ++i) {
            if (i == 12 || i == 24 || i == 36 || i == 48) {
                show.scene->configure(false, true);
            }
            show.step();
            if (show.live() > best) {
                best = show.live();
                bestFrame = i + 1;
            }
        }
        return bestFrame;
    }();
    return frame;
}

// The textures, kept warm across the benchmarks as the app keeps them across shows.
ui::CelebrationTextures& textures() {
    static ui::CelebrationTextures kept;
    return kept;
}

QImage backdrop() {
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(242, 242, 247));
    return image;
}

// Runs `body` on a show held near its peak: replayed again whenever it has moved 12 frames on.
template <typename Body> void atPeak(benchmark::State& state, Body body) {
    const int frames = peakFrame();
    auto show = std::make_unique<PeakShow>(frames);
    int moved = 0;
    std::size_t stars = 0;
    std::int64_t measured = 0;
    for (auto _ : state) {
        if (moved == 12) {
            state.PauseTiming();
            show = std::make_unique<PeakShow>(frames);
            moved = 0;
            state.ResumeTiming();
        }
        stars += show->live();
        ++measured;
        body(*show);
        ++moved;
    }
    state.counters["stars"] =
        static_cast<double>(stars) / static_cast<double>(std::max<std::int64_t>(measured, 1));
}

void BM_FireworksPeakSimulation(benchmark::State& state) {
    atPeak(state, [](PeakShow& show) { show.step(); });
}

void BM_FireworksPeakPaint(benchmark::State& state) {
    QImage image = backdrop();
    atPeak(state, [&](PeakShow& show) {
        QPainter painter(&image);
        ui::paintCelebrationScene(painter, *show.scene, textures());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        // Hold the state: the paint is measured on the same frame again.
    });
}

void BM_FireworksPeakFrame(benchmark::State& state) {
    QImage image = backdrop();
    const QImage clean = backdrop();
    atPeak(state, [&](PeakShow& show) {
        show.step();
        image = clean; // the window's pixels before the overlay paints (shared, copied on write)
        QPainter painter(&image);
        ui::paintCelebrationScene(painter, *show.scene, textures());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    });
}

} // namespace

BENCHMARK(BM_FireworksPeakSimulation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FireworksPeakPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FireworksPeakFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
