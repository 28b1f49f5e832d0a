#pragma once

#include "core/celebration/celebrationscene.h"
#include "core/celebration/makecelebrationscene.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace brisvel::core::testing {

// A scene's surroundings under test control: a seeded random source, a main loop whose posted blocks
// run only when the test drains them, and a record of every haptic impact with the scene time.
struct CelebrationHarness {
    struct Impact {
        HapticStyle style;
        double intensity;
        double time;
    };

    explicit CelebrationHarness(std::uint64_t seed = 7) : random(seed) {}

    CelebrationEnvironment environment() {
        CelebrationEnvironment env;
        env.random = &random;
        env.lowPowerMode = [this] { return lowPower; };
        env.post = [this](std::function<void()> block) { posted.push_back(std::move(block)); };
        env.haptic = [this](HapticStyle style, double intensity) {
            impacts.push_back({style, intensity, time});
        };
        return env;
    }

    std::shared_ptr<CelebrationScene> make(CompletionAnimation animation, Vec2 size = {390, 844}) {
        auto scene = makeCelebrationScene(animation, size, environment());
        if (scene) {
            scene->onFinished = [this] { ++finishedCount; };
        }
        return scene;
    }

    void drain() {
        while (!posted.empty()) {
            auto block = std::move(posted.front());
            posted.pop_front();
            block();
        }
    }

    // One frame at `time`, then the main loop's posted blocks.
    void frame(CelebrationScene& scene, double at) {
        time = at;
        scene.frame(at);
        drain();
    }

    // Frames at 60 Hz until the scene reports finished or `limit` seconds passed; the time it took.
    double runUntilFinished(CelebrationScene& scene, double limit = 20) {
        const int before = finishedCount;
        const double start = time;
        for (double t = start; t <= start + limit; t += 1.0 / 60) {
            frame(scene, t);
            if (finishedCount > before) {
                return t - start;
            }
        }
        return -1;
    }

    SeededRandomSource random;
    bool lowPower = false;
    std::deque<std::function<void()>> posted;
    std::vector<Impact> impacts;
    int finishedCount = 0;
    double time = 0;
};

} // namespace brisvel::core::testing
