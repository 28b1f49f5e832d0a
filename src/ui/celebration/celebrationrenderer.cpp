/*
 * Turns a scene's node tree into pixels in two stages: `collect` flattens the tree into draw items
 * with accumulated transform, opacity and depth, then `renderCelebrationScene` draws the sorted
 * items. Sprites take the cheapest route that fits: a reduced glow layer, a stamped mask, an
 * exact-size copy, or a sampled draw; shapes go through QPainter. The glow layers and the layer in
 * `paintCelebrationScene` are static and kept between frames, so calls must not overlap. Each
 * frame has to leave the glow layers transparent for the next one.
 */
#include "ui/celebration/celebrationrenderer.h"

#include "ui/celebration/celebrationtextures.h"
#include "ui/celebration/spritecompositor.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace brisvel::ui {

namespace {

// A node with its inherited state already multiplied in. It points into the scene's tree, so the
// list is valid just while the tree stays unchanged, here within one render call.
struct DrawItem {
    const core::SceneNode* node;
    QTransform transform; // node space (y up) to view pixels
    double alpha;
    double depth;
};

// Walks depth first and appends parents before their children, which gives the tree order that the
// later stable sort keeps for equal depths. The starting node itself is not added, so its alpha
// and depth are passed in by the caller. Alpha multiplies down the tree while depth adds up: a
// child at 0.5 under a parent at 0.5 is drawn at 0.25.
void collect(const core::SceneNode& node, const QTransform& parent, double parentAlpha, double parentDepth,
             std::vector<DrawItem>& items) {
    for (const auto& childPointer : node.children()) {
        const core::SceneNode& child = *childPointer;
        // Skips the whole subtree, unlike a plain or nearly transparent node, whose children are
        // still visited.
        if (child.isHidden) {
            continue;
        }
        const double alpha = parentAlpha * child.alpha;
        const double depth = parentDepth + child.zPosition;
        const double c = std::cos(child.zRotation);
        const double s = std::sin(child.zRotation);
        // scale, then rotate, then translate; row-vector convention of QTransform.
        const QTransform local(child.xScale * c, child.xScale * s, -child.yScale * s, child.yScale * c,
                               child.position.x, child.position.y);
        const QTransform transform = local * parent;
        // 0.002 is about half of one 8-bit step (1/255 is 0.0039), so what is dropped here would
        // hardly change a pixel.
        if (alpha > 0.002 && child.kind() != core::SceneNode::Kind::plain) {
            items.push_back({&child, transform, alpha, depth});
        }
        if (!child.children().empty()) {
            collect(child, transform, alpha, depth, items);
        }
    }
}

// Blends from white towards the sprite's colour, since the tint multiplies the texture and white
// leaves it as it is. With a blend factor of 0.5 and a channel of 0.2 the result is 255 * (0.5 +
// 0.1) = 153.
QRgb tintOf(const core::SpriteNode& sprite) {
    const double f = std::clamp(sprite.colorBlendFactor, 0.0, 1.0);
    const auto channel = [f](double c) {
        return static_cast<int>(std::lround(255 * (1 - f + f * std::clamp(c, 0.0, 1.0))));
    };
    return qRgb(channel(sprite.color.red), channel(sprite.color.green), channel(sprite.color.blue));
}

// White textures that are round and fill their square: any rotation draws the same pixels.
bool isRoundDot(core::TextureKind kind) {
    return kind == core::TextureKind::sparkDot || kind == core::TextureKind::softDot;
}

// Where an upright sprite lands in layer pixels, scaled by `factor` (1, or 1/2 for the glow layer). A
// large round dot's side is rounded to steps of 2 %, around its centre: a bloom that grows frame by
// frame then reuses its scaled copies instead of scaling the texture again at every frame.
QRect uprightPlacement(const core::SpriteNode& sprite, const QTransform& t, double factor) {
    // Valid for an unrotated, unflipped transform: m11 is positive and m22 negative because the
    // layer's y axis points down, hence the minus sign in the height.
    double width = sprite.size.x * t.m11() * factor;
    double height = -sprite.size.y * t.m22() * factor;
    const QPointF centre = t.map(QPointF((0.5 - sprite.anchorPoint.x) * sprite.size.x,
                                         (0.5 - sprite.anchorPoint.y) * sprite.size.y)) *
                           factor;
    if (isRoundDot(sprite.texture.kind)) {
        constexpr double kStep = 1.02;
        const auto stepped = [](double side) {
            // Rounds to the nearest power of 1.02. Sides of 400 and 403 both land on 1.02^303,
            // about 403.5, and so share one copy of 404 pixels. The lower bound of 1 keeps the
            // logarithm from going negative.
            return std::pow(kStep, std::round(std::log(std::max(side, 1.0)) / std::log(kStep)));
        };
        width = stepped(width);
        height = stepped(height);
    }
    const QSize size(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    // The corner is worked out from the rounded size, so the change of size spreads evenly around
    // the centre and a growing dot does not drift.
    return {QPoint(static_cast<int>(std::lround(centre.x() - size.width() / 2.0)),
                   static_cast<int>(std::lround(centre.y() - size.height() / 2.0))),
            size};
}

QColor qColor(const core::CelebrationColor& c, double alpha) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue),
                            static_cast<float>(std::clamp(c.alpha * alpha, 0.0, 1.0)));
}

} // namespace

// `layer` may arrive with old or uninitialised pixels: the compositor clears it at its first draw.
// Its size has to match the scene's size times `scale`, as the transform is built from the scene
// alone.
void renderCelebrationScene(QImage& layer, const core::CelebrationScene& scene, CelebrationTextures& textures,
                            double scale) {
    std::vector<DrawItem> items;
    items.reserve(scene.children().size() + 16);
    // Flips the y axis: with a scene 800 high and a scale of 2, y = 0 maps to row 1600 and y = 800
    // to row 0.
    const QTransform toLayer(scale, 0, 0, -scale, 0, scene.size().y * scale);
    collect(scene, toLayer, scene.alpha, scene.zPosition, items);
    const auto byDepth = [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; };
    if (!std::is_sorted(items.begin(), items.end(), byDepth)) { // most frames are in order already
        // Must be the stable sort, or nodes of equal depth could swap places from one frame to the
        // next.
        std::stable_sort(items.begin(), items.end(), byDepth);
    }

    SpriteCompositor compositor(layer, false);
    // With sibling order ignored (fireworks), every sprite but the backdrop adds, so order does not
    // matter among them: large soft additive sprites are drawn into layers of reduced size, each of
    // whose pixels is added onto a block of the layer: burst cores at half size, the wide faint halos
    // at a quarter.
    const bool reducedGlows = scene.ignoresSiblingOrder();
    struct GlowLayer {
        int factor;
        double fromPixels; // the smallest sprite drawn here
        QImage image;
        QRect area;
    };
    // Ordered from the largest threshold down, because the search below takes the first match and
    // `back()` serves as the overall minimum. A sprite 500 pixels wide is drawn at a quarter, 125
    // pixels; one of 200 at half, 100 pixels.
    static std::array<GlowLayer, 2> glowLayers{GlowLayer{4, 384, {}, {}}, GlowLayer{2, 192, {}, {}}};
    for (GlowLayer& glow : glowLayers) {
        glow.area = QRect();
        // Rounded up so the last columns and rows are covered: a layer 1001 wide at factor 4 gets
        // 251 pixels, not 250.
        const QSize size((layer.width() + glow.factor - 1) / glow.factor,
                         (layer.height() + glow.factor - 1) / glow.factor);
        // An image of the right size is reused without clearing, relying on the wipe at the end of
        // the previous frame.
        if (reducedGlows && glow.image.size() != size) {
            glow.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            glow.image.fill(Qt::transparent);
        }
    }
    // They go first; the sky's rows then take them in as they are filled, in the same pass (or,
    // without a sky covering the layer, they are added last).
    std::vector<bool> inGlowLayer(items.size(), false);
    if (reducedGlows) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const DrawItem& item = items[i];
            if (item.node->kind() != core::SceneNode::Kind::sprite) {
                continue;
            }
            const auto& sprite = static_cast<const core::SpriteNode&>(*item.node);
            const QTransform& t = item.transform;
            const double pixels = sprite.size.x * std::hypot(t.m11(), t.m12());
            // Rotated, skewed or flipped sprites stay in the main loop, because `uprightPlacement`
            // handles none of them. The size test also guarantees that the search below finds a
            // layer.
            if (sprite.texture.kind == core::TextureKind::none || sprite.blendMode != core::BlendMode::add ||
                sprite.size.y <= 0 || pixels < glowLayers.back().fromPixels || t.m12() != 0 || t.m21() != 0 ||
                t.m11() <= 0 || t.m22() >= 0) {
                continue;
            }
            GlowLayer& glow = *std::find_if(glowLayers.begin(), glowLayers.end(),
                                            [pixels](const GlowLayer& g) { return pixels >= g.fromPixels; });
            const QRect placed = uprightPlacement(sprite, t, 1.0 / glow.factor);
            SpriteCompositor(glow.image)
                .blit(textures.tintedExact(sprite.texture, tintOf(sprite), placed.size()), placed.topLeft(),
                      std::min(item.alpha, 1.0), SpriteCompositor::Blend::add);
            // May reach outside the image when a glow crosses the window's edge; it is cut to the
            // image before the wipe.
            glow.area |= placed;
            inGlowLayer[i] = true;
        }
    }
    std::vector<SpriteCompositor::Reduced> reduced;
    for (const GlowLayer& glow : glowLayers) {
        if (!glow.area.isEmpty()) {
            reduced.push_back({&glow.image, glow.factor, glow.area});
        }
    }
    // Starts true when there is nothing to add. Otherwise it turns true once a sky blit reports
    // that it took the glows in, which keeps them from being added twice.
    bool glowsAdded = reduced.empty();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (inGlowLayer[i]) {
            continue;
        }
        if (item.node->kind() == core::SceneNode::Kind::sprite) {
            const auto& sprite = static_cast<const core::SpriteNode&>(*item.node);
            if (sprite.texture.kind == core::TextureKind::none || sprite.size.x <= 0 || sprite.size.y <= 0) {
                continue;
            }
            const double pixels = sprite.size.x * std::hypot(item.transform.m11(), item.transform.m12());
            // Below half a pixel across, the sprite is left out.
            if (pixels < 0.5) {
                continue;
            }
            const SpriteCompositor::Blend blend = sprite.blendMode == core::BlendMode::add
                                                      ? SpriteCompositor::Blend::add
                                                      : SpriteCompositor::Blend::alpha;
            const QTransform& t = item.transform;
            if (isRoundDot(sprite.texture.kind)) {
                // A round dot looks the same at any rotation: stamped from a mask at its pixel size.
                const double across = std::hypot(t.m21(), t.m22());
                const double along = std::hypot(t.m11(), t.m12());
                const QSize size(std::max(1, static_cast<int>(std::lround(sprite.size.x * along))),
                                 std::max(1, static_cast<int>(std::lround(sprite.size.y * across))));
                // A mask fits any rotation just while both axes scale alike; at a scale of 2, the
                // second axis may lie between 1.98 and 2.02. The side limits matter too, since
                // `mask` returns a null image beyond them.
                if (std::abs(along - across) <= 0.01 * along &&
                    size.width() <= CelebrationTextures::kMaxMaskSide &&
                    size.height() <= CelebrationTextures::kMaxMaskSide) {
                    const QPointF centre = t.map(QPointF((0.5 - sprite.anchorPoint.x) * sprite.size.x,
                                                         (0.5 - sprite.anchorPoint.y) * sprite.size.y));
                    compositor.stamp(textures.mask(sprite.texture, size),
                                     QPoint(static_cast<int>(std::lround(centre.x() - size.width() / 2.0)),
                                            static_cast<int>(std::lround(centre.y() - size.height() / 2.0))),
                                     tintOf(sprite), std::min(item.alpha, 1.0), blend);
                    continue;
                }
            }
            if (pixels >= 96 && t.m12() == 0 && t.m21() == 0 && t.m11() > 0 && t.m22() < 0) {
                // Large and upright: drawn from a copy at its exact size, without sampling.
                const QRect exact = uprightPlacement(sprite, t, 1);
                const bool sky = sprite.texture.kind == core::TextureKind::skyGradient;
                const bool took =
                    compositor.blit(textures.tintedExact(sprite.texture, tintOf(sprite), exact.size()),
                                    exact.topLeft(), std::min(item.alpha, 1.0), blend, sky,
                                    sky && !glowsAdded ? std::span<const SpriteCompositor::Reduced>(reduced)
                                                       : std::span<const SpriteCompositor::Reduced>());
                glowsAdded = glowsAdded || took;
                continue;
            }
            const QImage& image = textures.tinted(sprite.texture, tintOf(sprite), pixels);
            // Image pixels (y down) to the node's space (y up), around the anchor point.
            const QTransform imageToNode(sprite.size.x / image.width(), 0, 0, -sprite.size.y / image.height(),
                                         -sprite.anchorPoint.x * sprite.size.x,
                                         (1 - sprite.anchorPoint.y) * sprite.size.y);
            // Row vectors: the left matrix applies first, from image to node, then from node to
            // layer. For a size of 20, a centred anchor and an image 40 wide, columns 0 and 40
            // become x = -10 and 10, and row 0 becomes y = +10, the top.
            compositor.draw(image, imageToNode * item.transform, std::min(item.alpha, 1.0), blend);
            continue;
        }
        // `collect` drops plain nodes and sprites were handled above, so what is left is taken as
        // a shape without a test. A new node kind needs its own branch before this cast.
        const auto& shape = static_cast<const core::ShapeNode&>(*item.node);
        QPainterPath path;
        // A positive radius wins over a polyline; a node with neither a radius nor two points
        // draws nothing.
        if (shape.circleRadius > 0) {
            path.addEllipse(QPointF(0, 0), shape.circleRadius, shape.circleRadius);
        } else if (shape.polyline.size() >= 2) {
            path.moveTo(shape.polyline.front().x, shape.polyline.front().y);
            for (std::size_t point = 1; point < shape.polyline.size(); ++point) {
                path.lineTo(shape.polyline[point].x, shape.polyline[point].y);
            }
        } else {
            continue;
        }
        compositor.draw(QImage(), QTransform(), 0, SpriteCompositor::Blend::add); // clears the layer once
        // Opened after the clear, which would otherwise wipe the stroke later, and closed at the
        // end of this pass so the compositor can write to the layer again.
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(std::min(item.alpha, 1.0));
        // The transform scales the pen as well, so `lineWidth` is in scene units: 2 becomes 4
        // pixels at a scale of 2.
        painter.setTransform(item.transform);
        const Qt::PenCapStyle cap = shape.roundCaps ? Qt::RoundCap : Qt::FlatCap;
        painter.setPen(QPen(qColor(shape.strokeColor, 1), shape.lineWidth, Qt::SolidLine, cap,
                            shape.roundCaps ? Qt::RoundJoin : Qt::MiterJoin));
        painter.setBrush(shape.fillColor.alpha > 0 ? QBrush(qColor(shape.fillColor, 1))
                                                   : QBrush(Qt::NoBrush));
        painter.drawPath(path);
    }
    compositor.draw(QImage(), QTransform(), 0, SpriteCompositor::Blend::add); // an empty scene: cleared
    for (GlowLayer& glow : glowLayers) {
        if (glow.area.isEmpty()) {
            continue;
        }
        // Reached when no sky took the glows in. Adding gives the same sum in any order, so coming
        // last is fine.
        if (!glowsAdded) {
            compositor.addReduced({&glow.image, glow.factor, glow.area});
        }
        // Cleared where it was drawn, for the next frame.
        const QRect drawn = glow.area.intersected(glow.image.rect());
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            auto* line = reinterpret_cast<quint32*>(glow.image.scanLine(y));
            // QRect's right and bottom edges are inclusive, hence the + 1 here and the <= in the
            // loop. An area wholly outside the image gives an empty intersection and no passes.
            std::fill(line + drawn.left(), line + drawn.right() + 1, 0u);
        }
    }
}

void paintCelebrationScene(QPainter& painter, const core::CelebrationScene& scene,
                           CelebrationTextures& textures) {
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so a fractional ratio loses no edge: 801 points at 1.25 are 1001.25 pixels and
    // get 1002.
    const QSize pixels(static_cast<int>(std::ceil(scene.size().x * ratio)),
                       static_cast<int>(std::ceil(scene.size().y * ratio)));
    if (pixels.isEmpty()) {
        return;
    }
    static QImage layer;
    if (layer.size() != pixels) {
        layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    // Rendering counts in device pixels, and a ratio left from the previous frame would make the
    // shape painter scale a second time. It is set back afterwards so that 1600 pixels at a ratio
    // of 2 cover 800 points.
    layer.setDevicePixelRatio(1);
    renderCelebrationScene(layer, scene, textures, ratio);
    layer.setDevicePixelRatio(ratio);
    // The caller's opacity and composition mode are set aside, so the layer is laid over at full
    // strength, and then restored.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}

} // namespace brisvel::ui
