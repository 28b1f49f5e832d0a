#include "ui/celebration/celebrationrenderer.h"

#include "ui/celebration/celebrationtextures.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace brisvel::ui {

namespace {

struct DrawItem {
    const core::SceneNode* node;
    QTransform transform; // node space (y up) to view pixels
    double alpha;
    double depth;
};

void collect(const core::SceneNode& node, const QTransform& parent, double parentAlpha, double parentDepth,
             std::vector<DrawItem>& items) {
    for (const auto& childPointer : node.children()) {
        const core::SceneNode& child = *childPointer;
        if (child.isHidden) {
            continue;
        }
        const double alpha = parentAlpha * child.alpha;
        const double depth = parentDepth + child.zPosition;
        const double c = std::cos(child.zRotation);
        const double s = std::sin(child.zRotation);
        // scale, then rotate, then translate; row-vector convention of QTransform.
        const QTransform local(child.xScale * c, child.xScale * s, -child.yScale * s, child.yScale * c, child.position.x,
                               child.position.y);
        const QTransform transform = local * parent;
        if (alpha > 0.002 && child.kind() != core::SceneNode::Kind::plain) {
            items.push_back({&child, transform, alpha, depth});
        }
        if (!child.children().empty()) {
            collect(child, transform, alpha, depth, items);
        }
    }
}

QRgb tintOf(const core::SpriteNode& sprite) {
    const double f = std::clamp(sprite.colorBlendFactor, 0.0, 1.0);
    const auto channel = [f](double c) { return static_cast<int>(std::lround(255 * (1 - f + f * std::clamp(c, 0.0, 1.0)))); };
    return qRgb(channel(sprite.color.red), channel(sprite.color.green), channel(sprite.color.blue));
}

QColor qColor(const core::CelebrationColor& c, double alpha) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(std::clamp(c.alpha * alpha, 0.0, 1.0)));
}

} // namespace

void paintCelebrationScene(QPainter& painter, const core::CelebrationScene& scene, CelebrationTextures& textures) {
    std::vector<DrawItem> items;
    items.reserve(scene.children().size() + 16);
    const QTransform flip(1, 0, 0, -1, 0, scene.size().y);
    collect(scene, flip, scene.alpha, scene.zPosition, items);
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    painter.setCompositionMode(mode);
    for (const DrawItem& item : items) {
        if (item.node->kind() == core::SceneNode::Kind::sprite) {
            const auto& sprite = static_cast<const core::SpriteNode&>(*item.node);
            if (sprite.texture.kind == core::TextureKind::none || sprite.size.x <= 0 || sprite.size.y <= 0) {
                continue;
            }
            const double pixels = sprite.size.x * std::hypot(item.transform.m11(), item.transform.m12());
            if (pixels < 0.5) {
                continue;
            }
            const QImage& image = textures.tinted(sprite.texture, tintOf(sprite), pixels * 1.0);
            // Image pixels (y down) to the node's space (y up), around the anchor point.
            const QTransform imageToNode(sprite.size.x / image.width(), 0, 0, -sprite.size.y / image.height(),
                                         -sprite.anchorPoint.x * sprite.size.x,
                                         (1 - sprite.anchorPoint.y) * sprite.size.y);
            const QPainter::CompositionMode wanted =
                sprite.blendMode == core::BlendMode::add ? QPainter::CompositionMode_Plus
                                                         : QPainter::CompositionMode_SourceOver;
            if (wanted != mode) {
                mode = wanted;
                painter.setCompositionMode(mode);
            }
            painter.setOpacity(std::min(item.alpha, 1.0));
            painter.setTransform(imageToNode * item.transform);
            painter.drawImage(QPointF(0, 0), image);
        } else {
            const auto& shape = static_cast<const core::ShapeNode&>(*item.node);
            QPainterPath path;
            if (shape.circleRadius > 0) {
                path.addEllipse(QPointF(0, 0), shape.circleRadius, shape.circleRadius);
            } else if (shape.polyline.size() >= 2) {
                path.moveTo(shape.polyline.front().x, shape.polyline.front().y);
                for (std::size_t i = 1; i < shape.polyline.size(); ++i) {
                    path.lineTo(shape.polyline[i].x, shape.polyline[i].y);
                }
            } else {
                continue;
            }
            if (mode != QPainter::CompositionMode_SourceOver) {
                mode = QPainter::CompositionMode_SourceOver;
                painter.setCompositionMode(mode);
            }
            painter.setOpacity(std::min(item.alpha, 1.0));
            painter.setTransform(item.transform);
            const Qt::PenCapStyle cap = shape.roundCaps ? Qt::RoundCap : Qt::FlatCap;
            painter.setPen(QPen(qColor(shape.strokeColor, 1), shape.lineWidth, Qt::SolidLine, cap,
                                shape.roundCaps ? Qt::RoundJoin : Qt::MiterJoin));
            painter.setBrush(shape.fillColor.alpha > 0 ? QBrush(qColor(shape.fillColor, 1)) : QBrush(Qt::NoBrush));
            painter.drawPath(path);
        }
    }
    painter.restore();
}

} // namespace brisvel::ui
