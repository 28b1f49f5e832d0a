// Dictation while recording, offscreen: one frame of the note's waveform with its 200 samples (a
// wide bar, so every sample has a slot, on a 2× display), and the recorder's level tick against a live
// GStreamer pipeline (its level message read off the bus, the level mapped and handed to the meters
// that watch it). Goal: each under 1 ms.
#include "core/foundation/clock.h"
#include "platform/assistant/dictationclipfolder.h"
#include "platform/sound/gstreameraudiorecorderbackend.h"
#include "services/assistant/audiorecorder.h"
#include "ui/assistant/levelindicator.h"
#include "ui/assistant/recordbutton.h"
#include "ui/editing/dictationwaveform.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>
#include <stdexcept>

using namespace brisvel;

namespace {

// 200 samples of speech-like levels: syllables over a quiet floor.
std::deque<double> speechSamples() {
    std::deque<double> samples;
    for (int i = 0; i < 200; ++i) {
        samples.push_back(std::max(0.0, std::sin(i * 0.7) * std::sin(i * 0.13)));
    }
    return samples;
}

void waveformFrameAt200Samples(benchmark::State& state) {
    const std::deque<double> samples = speechSamples();
    QImage frame(1100 * 2, 28 * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2.0);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::DictationWaveform::drawBars(painter, QSizeF(1100, 28), samples, Qt::black);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["bars"] = 200;
}

void levelTickOfALiveRecording(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("clips"));
    platform::DictationClipFolder::prepare(folder);
    const core::SystemClock clock;
    services::AudioRecorder recorder(std::make_unique<platform::GStreamerAudioRecorderBackend>(
                                         QStringLiteral("audiotestsrc is-live=true wave=pink-noise")),
                                     folder, clock);
    ui::LevelIndicator indicator(ui::LevelIndicator::rowWeights());
    ui::RecordButton button;
    button.setPhase(ui::RecordButton::Phase::recording);
    QObject::connect(&recorder, &services::AudioRecorder::levelChanged, &indicator,
                     &ui::LevelIndicator::setLevel);
    QObject::connect(&recorder, &services::AudioRecorder::levelChanged, &button, &ui::RecordButton::setLevel);
    recorder.start();
    double maxMs = 0.0;
    for (auto _ : state) {
        // One meter period of live audio: a level message waits on the bus, as at every real tick.
        state.PauseTiming();
        QThread::msleep(services::AudioRecorder::kMeterMilliseconds);
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        recorder.updateMeter();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        maxMs = std::max(maxMs, ms);
    }
    if (!recorder.isRecording() || recorder.level() <= 0.0) {
        throw std::runtime_error("the recorder did not meter the live source");
    }
    recorder.discard();
    state.counters["max_ms"] = maxMs;
}

} // namespace

BENCHMARK(waveformFrameAt200Samples)->Unit(benchmark::kMicrosecond);
BENCHMARK(levelTickOfALiveRecording)->Unit(benchmark::kMicrosecond)->Iterations(100);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
