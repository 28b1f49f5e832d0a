/*
 * Keeps the scene tree and runs the actions attached to its nodes. Parents own children through
 * shared pointers while children point back with a plain pointer, so both sides are updated
 * together when a node is attached, detached or destroyed. evaluateActions walks the tree from a
 * node downwards, and since an action may remove nodes or actions while it runs, removed actions
 * are parked in m_retired until the loop is over.
 */
#include "core/celebration/scenenode.h"

#include "core/celebration/sceneaction.h"

#include <algorithm>

namespace brisvel::core {

SceneNode::SceneNode() : m_kind(Kind::plain) {}
SceneNode::SceneNode(Kind kind) : m_kind(kind) {}

// Children may outlive this node through other references, so their back pointers are cleared to
// keep them from dangling.
SceneNode::~SceneNode() {
    for (auto& child : m_children) {
        child->m_parent = nullptr;
    }
}

void SceneNode::addChild(std::shared_ptr<SceneNode> child) {
    if (!child || child.get() == this) {
        return;
    }
    // A node has one parent at most, so adding it elsewhere moves it.
    child->removeFromParent();
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void SceneNode::removeFromParent() {
    SceneNode* parent = m_parent;
    if (parent == nullptr) {
        return;
    }
    m_parent = nullptr;
    auto& siblings = parent->m_children;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::shared_ptr<SceneNode>& node) { return node.get() == this; });
    if (it != siblings.end()) {
        // The caller may hold this node only through its parent: keep it alive until the erase is done.
        const std::shared_ptr<SceneNode> keep = *it;
        siblings.erase(it);
    }
}

void SceneNode::run(std::unique_ptr<SceneAction> action, const std::string& key) {
    if (!action) {
        return;
    }
    // Actions without a key skip the replacement and run side by side.
    if (!key.empty()) {
        removeAction(key);
    }
    m_actions.push_back({std::move(action), key});
}

void SceneNode::removeAction(const std::string& key) {
    for (auto& running : m_actions) {
        if (running.action && running.key == key) {
            m_retired.push_back(std::move(running.action));
        }
    }
    // During evaluation the emptied slots stay in the list, so the loop's indices remain valid;
    // evaluateActions erases them afterwards.
    if (!m_evaluating) {
        std::erase_if(m_actions, [](const Running& running) { return !running.action; });
        m_retired.clear();
    }
}

void SceneNode::removeAllActions() {
    for (auto& running : m_actions) {
        if (running.action) {
            m_retired.push_back(std::move(running.action));
        }
    }
    m_actions.clear();
    if (!m_evaluating) {
        m_retired.clear();
    }
}

void SceneNode::evaluateActions(double dt) {
    if (!m_actions.empty()) {
        // An action may detach this node and drop its last owner, so a reference is held while the
        // actions run.
        const std::shared_ptr<SceneNode> keep = weak_from_this().lock();
        m_evaluating = true;
        // Actions appended beyond this count wait for the next evaluation.
        const std::size_t count = m_actions.size();
        for (std::size_t i = 0; i < count && i < m_actions.size(); ++i) {
            if (!m_actions[i].action) {
                continue;
            }
            // The action object stays where it is while it runs, even if the list grows meanwhile.
            SceneAction* action = m_actions[i].action.get();
            // The step may have removed or replaced its own action, so the slot is cleared only if
            // it still holds the same one.
            if (action->step(*this, dt) >= 0 && i < m_actions.size() && m_actions[i].action.get() == action) {
                m_actions[i].action.reset();
            }
        }
        m_evaluating = false;
        std::erase_if(m_actions, [](const Running& running) { return !running.action; });
        m_retired.clear();
    }
    std::size_t i = 0;
    while (i < m_children.size()) {
        const std::shared_ptr<SceneNode> child = m_children[i];
        if (child->m_actions.empty() && child->m_children.empty()) {
            ++i;
            continue;
        }
        child->evaluateActions(dt);
        // If the child left during its step, its successor now sits at i, and advancing would skip
        // it.
        if (i < m_children.size() && m_children[i] == child) {
            ++i;
        }
    }
}

SpriteNode::SpriteNode() : SceneNode(Kind::sprite) {}
SpriteNode::SpriteNode(TextureRef texture_, Vec2 size_)
    : SceneNode(Kind::sprite), texture(texture_), size(size_) {}

ShapeNode::ShapeNode() : SceneNode(Kind::shape) {}

} // namespace brisvel::core
