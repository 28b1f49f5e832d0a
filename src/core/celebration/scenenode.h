#pragma once

#include "core/celebration/celebrationcolor.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace brisvel::core {

class SceneAction;

// A point or a vector in scene points; y grows upwards from the bottom edge.
struct Vec2 {
    double x = 0;
    double y = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double k) const { return {x * k, y * k}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    double length() const { return std::hypot(x, y); }
    bool operator==(const Vec2&) const = default;
};

// The drawn textures; the renderer draws each once and keeps it. Lists (balloons, stars, hearts,
// emoji) are one texture per palette colour or emoji, told apart by `index`.
enum class TextureKind {
    none,
    softDot,
    sparkle,
    confettiStrip,
    confettiDot,
    confettiCurl,
    coinFace,
    coinEdge,
    balloon,
    balloonString,
    star,
    heart,
    checkDisc,
    emoji,
    sparkDot,
    sparkTail,
    skyGradient,
};

struct TextureRef {
    TextureKind kind = TextureKind::none;
    int index = 0;
    bool operator==(const TextureRef&) const = default;
};

enum class BlendMode { alpha, add };

// A node of the celebration scene graph: a transform (position, rotation, scales) relative to its
// parent, an opacity, a hidden flag, a depth (zPosition, added to the parent's) and keyed actions.
// Children are owned by their parent; a node removed from its parent lives on while referenced.
class SceneNode : public std::enable_shared_from_this<SceneNode> {
public:
    enum class Kind { plain, sprite, shape };

    SceneNode();
    virtual ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    Kind kind() const { return m_kind; }

    Vec2 position;
    double zRotation = 0;
    double xScale = 1;
    double yScale = 1;
    double alpha = 1;
    double zPosition = 0;
    bool isHidden = false;

    void setScale(double scale) {
        xScale = scale;
        yScale = scale;
    }

    void addChild(std::shared_ptr<SceneNode> child);
    // Detaches the node from its parent (nothing when it has none). The node's actions stay with it.
    void removeFromParent();
    SceneNode* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<SceneNode>>& children() const { return m_children; }

    // Runs an action; one with a key replaces the running action under that key.
    void run(std::unique_ptr<SceneAction> action, const std::string& key = {});
    void removeAction(const std::string& key);
    void removeAllActions();
    bool hasActions() const { return !m_actions.empty(); }
    std::size_t actionCount() const { return m_actions.size(); }
    // Advances this node's actions and then its children's by dt seconds.
    void evaluateActions(double dt);

protected:
    explicit SceneNode(Kind kind);

private:
    struct Running {
        std::unique_ptr<SceneAction> action;
        std::string key;
    };

    Kind m_kind;
    SceneNode* m_parent = nullptr;
    std::vector<std::shared_ptr<SceneNode>> m_children;
    std::vector<Running> m_actions;
    bool m_evaluating = false;
    // Actions removed while actions run; destroyed once the evaluation is over.
    std::vector<std::unique_ptr<SceneAction>> m_retired;
};

// A textured rectangle centred on its anchor point, tinted towards `color` by `colorBlendFactor`.
class SpriteNode final : public SceneNode {
public:
    SpriteNode();
    SpriteNode(TextureRef texture, Vec2 size);

    TextureRef texture;
    Vec2 size;
    Vec2 anchorPoint{0.5, 0.5};
    CelebrationColor color = CelebrationColor::white(1);
    double colorBlendFactor = 0;
    BlendMode blendMode = BlendMode::alpha;
};

// A stroked (and optionally filled) path: a polyline, or a circle when `circleRadius` is above 0.
class ShapeNode final : public SceneNode {
public:
    ShapeNode();

    std::vector<Vec2> polyline;
    double circleRadius = 0;
    CelebrationColor strokeColor = CelebrationColor::white(1);
    CelebrationColor fillColor = CelebrationColor::white(0, 0);
    double lineWidth = 1;
    bool roundCaps = false;
    // Raised whenever the path changes, so a renderer can cache what it built.
    int pathVersion = 0;
};

} // namespace brisvel::core
