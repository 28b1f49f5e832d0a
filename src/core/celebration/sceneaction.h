#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace brisvel::core {

class SceneNode;

// The timing curve of an animated action.
enum class ActionTiming { linear, easeOut };

// A timed change run on a node: waits, blocks, fades, scales, removal, and their sequences and groups.
// `step` advances by dt seconds and returns the time left over once the action is complete (a
// negative value while it still runs), so a sequence hands surplus time to its next member.
class SceneAction {
public:
    virtual ~SceneAction() = default;
    virtual double step(SceneNode& node, double dt) = 0;

    static std::unique_ptr<SceneAction> wait(double duration);
    static std::unique_ptr<SceneAction> run(std::function<void()> block);
    static std::unique_ptr<SceneAction> fadeAlphaTo(double alpha, double duration,
                                                    ActionTiming timing = ActionTiming::linear);
    static std::unique_ptr<SceneAction> fadeOut(double duration, ActionTiming timing = ActionTiming::linear);
    static std::unique_ptr<SceneAction> scaleTo(double scale, double duration,
                                                ActionTiming timing = ActionTiming::linear);
    static std::unique_ptr<SceneAction> removeFromParent();
    static std::unique_ptr<SceneAction> sequence(std::vector<std::unique_ptr<SceneAction>> actions);
    static std::unique_ptr<SceneAction> group(std::vector<std::unique_ptr<SceneAction>> actions);
};

// Builds a list of move-only actions in place.
template <typename... A> std::vector<std::unique_ptr<SceneAction>> actionList(A&&... actions) {
    std::vector<std::unique_ptr<SceneAction>> list;
    list.reserve(sizeof...(A));
    (list.push_back(std::forward<A>(actions)), ...);
    return list;
}

} // namespace brisvel::core
