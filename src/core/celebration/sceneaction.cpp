/*
 * Implements the actions that a node steps forward in time: waits, blocks, tweens of alpha or
 * scale, removal, and the two containers that combine them. The factories at the end are the only
 * way to build them from outside, as the classes are local here. Each step returns its unused time
 * or -1 while running, and the containers rely on that to chain members without losing time
 * between frames. An action keeps its own progress, so one object serves one run.
 */
#include "core/celebration/sceneaction.h"

#include "core/celebration/scenenode.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace brisvel::core {

namespace {

// Maps linear progress in 0..1 to eased progress. Halfway through, easeOut is already at 1 - 0.5 x
// 0.5 = 0.75.
double applyTiming(ActionTiming timing, double t) {
    switch (timing) {
    case ActionTiming::linear:
        return t;
    case ActionTiming::easeOut:
        return 1 - (1 - t) * (1 - t);
    }
    return t;
}

class WaitAction final : public SceneAction {
public:
    explicit WaitAction(double duration) : m_left(duration) {}
    double step(SceneNode&, double dt) override {
        m_left -= dt;
        // A wait of 0.22 s stepped by 0.25 s returns 0.03 s of surplus. Ending exactly on time
        // returns zero, which counts as complete because only values below 0 mean running.
        return m_left <= 0 ? -m_left : -1;
    }

private:
    double m_left;
};

// Takes no time: the whole dt is handed on, so a following action starts in the same step.
class RunAction final : public SceneAction {
public:
    explicit RunAction(std::function<void()> block) : m_block(std::move(block)) {}
    double step(SceneNode&, double dt) override {
        if (m_block) {
            // The block may end this action's owner; it is moved out before it runs.
            auto block = std::move(m_block);
            // A moved-from std::function is left in an unspecified state, so it is emptied
            // explicitly to keep the block from running twice.
            m_block = nullptr;
            block();
        }
        return dt;
    }

private:
    std::function<void()> m_block;
};

// Interpolates one property of the node from its value at the first step to a target.
class TweenAction final : public SceneAction {
public:
    enum class Property { alpha, scale };
    TweenAction(Property property, double target, double duration, ActionTiming timing)
        : m_property(property), m_target(target), m_duration(duration), m_timing(timing) {}

    double step(SceneNode& node, double dt) override {
        // The start value is read at the first step, not at construction, so a tween later in a
        // sequence begins where the earlier ones left the node. For scale only xScale is read,
        // while both axes are written.
        if (!m_start) {
            m_start = m_property == Property::alpha ? node.alpha : node.xScale;
        }
        m_elapsed += dt;
        // A duration of 0 jumps straight to the target and avoids a division by zero.
        const double t = m_duration > 0 ? std::min(m_elapsed / m_duration, 1.0) : 1.0;
        const double value = *m_start + (m_target - *m_start) * applyTiming(m_timing, t);
        if (m_property == Property::alpha) {
            node.alpha = value;
        } else {
            node.setScale(value);
        }
        return m_elapsed >= m_duration ? m_elapsed - m_duration : -1;
    }

private:
    Property m_property;
    double m_target;
    double m_duration;
    ActionTiming m_timing;
    double m_elapsed = 0;
    std::optional<double> m_start;
};

class RemoveAction final : public SceneAction {
public:
    double step(SceneNode& node, double dt) override {
        node.removeFromParent();
        return dt;
    }
};

// Runs its members one after another within a single step for as long as time is left. With a wait
// of 0.1 s and a fade of 0.3 s, a step of 0.2 s ends the wait and moves the fade on by 0.1 s. An
// empty sequence completes at once and returns the full dt.
class SequenceAction final : public SceneAction {
public:
    explicit SequenceAction(std::vector<std::unique_ptr<SceneAction>> actions)
        : m_actions(std::move(actions)) {}
    double step(SceneNode& node, double dt) override {
        double left = dt;
        while (m_index < m_actions.size()) {
            left = m_actions[m_index]->step(node, left);
            if (left < 0) {
                return -1;
            }
            ++m_index;
        }
        return left;
    }

private:
    std::vector<std::unique_ptr<SceneAction>> m_actions;
    std::size_t m_index = 0;
};

// Gives every unfinished member the same dt and completes when the last one does.
class GroupAction final : public SceneAction {
public:
    explicit GroupAction(std::vector<std::unique_ptr<SceneAction>> actions) : m_actions(std::move(actions)) {
        m_done.assign(m_actions.size(), false);
    }
    double step(SceneNode& node, double dt) override {
        double least = dt;
        bool running = false;
        for (std::size_t i = 0; i < m_actions.size(); ++i) {
            if (m_done[i]) {
                continue;
            }
            const double left = m_actions[i]->step(node, dt);
            if (left < 0) {
                running = true;
            } else {
                m_done[i] = true;
                // The slowest member decides the surplus: members of 0.1 s and 0.3 s stepped by
                // 0.4 s leave 0.3 s and 0.1 s, so the group returns 0.1 s.
                least = std::min(least, left);
            }
        }
        return running ? -1 : least;
    }

private:
    std::vector<std::unique_ptr<SceneAction>> m_actions;
    std::vector<bool> m_done;
};

} // namespace

std::unique_ptr<SceneAction> SceneAction::wait(double duration) {
    return std::make_unique<WaitAction>(duration);
}

std::unique_ptr<SceneAction> SceneAction::run(std::function<void()> block) {
    return std::make_unique<RunAction>(std::move(block));
}

std::unique_ptr<SceneAction> SceneAction::fadeAlphaTo(double alpha, double duration, ActionTiming timing) {
    return std::make_unique<TweenAction>(TweenAction::Property::alpha, alpha, duration, timing);
}

std::unique_ptr<SceneAction> SceneAction::fadeOut(double duration, ActionTiming timing) {
    return fadeAlphaTo(0, duration, timing);
}

std::unique_ptr<SceneAction> SceneAction::scaleTo(double scale, double duration, ActionTiming timing) {
    return std::make_unique<TweenAction>(TweenAction::Property::scale, scale, duration, timing);
}

std::unique_ptr<SceneAction> SceneAction::removeFromParent() {
    return std::make_unique<RemoveAction>();
}

std::unique_ptr<SceneAction> SceneAction::sequence(std::vector<std::unique_ptr<SceneAction>> actions) {
    return std::make_unique<SequenceAction>(std::move(actions));
}

std::unique_ptr<SceneAction> SceneAction::group(std::vector<std::unique_ptr<SceneAction>> actions) {
    return std::make_unique<GroupAction>(std::move(actions));
}

} // namespace brisvel::core
