/*
 * Drives a scene's time and guards its deferred work. A frame runs the subclass's update first and
 * then advances node actions by the time elapsed, while a posted block is dropped once the scene
 * is gone.
 */
#include "core/celebration/celebrationscene.h"

#include <algorithm>
#include <stdexcept>

namespace brisvel::core {

CelebrationScene::CelebrationScene(Vec2 size, CelebrationEnvironment environment)
    : m_size(size), m_environment(std::move(environment)), m_random(m_environment.random),
      m_alive(std::make_shared<int>(0)) {
    if (m_random == nullptr) {
        throw std::invalid_argument("CelebrationScene needs a random source");
    }
}

CelebrationScene::~CelebrationScene() = default;

void CelebrationScene::setSize(Vec2 size) {
    m_size = size;
    didChangeSize();
}

void CelebrationScene::frame(double currentTime) {
    update(currentTime);
    // The first frame has no earlier time to compare with, so actions advance by 0; a clock that
    // steps back also counts as 0.
    const double dt = m_lastActionTime ? std::max(currentTime - *m_lastActionTime, 0.0) : 0.0;
    m_lastActionTime = currentTime;
    evaluateActions(dt);
}

void CelebrationScene::postWhileAlive(std::function<void()> block) {
    // Capturing m_alive itself would keep the token from ever expiring.
    std::weak_ptr<int> alive = m_alive;
    auto guarded = [alive = std::move(alive), block = std::move(block)] {
        if (!alive.expired()) {
            block();
        }
    };
    if (m_environment.post) {
        m_environment.post(std::move(guarded));
    } else {
        guarded();
    }
}

double sceneScale(Vec2 size) {
    return std::min(1.6, std::max(0.8, std::min(size.x, size.y) / 390.0));
}

} // namespace brisvel::core
