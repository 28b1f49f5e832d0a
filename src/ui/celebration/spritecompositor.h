#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>

namespace brisvel::ui {

// Draws textured sprites into a premultiplied ARGB32 layer by hand: each target pixel inside the
// sprite's transformed rectangle samples the texture bilinearly and is blended additively (saturating)
// or with normal alpha blending. A QPainter image draw with a transform costs far more per small
// sprite than the pixels themselves; a fireworks peak draws thousands of them.
class SpriteCompositor {
public:
    enum class Blend { alpha, add };

    // With `cleared` false the layer's old pixels are cleared before the first draw, unless that draw
    // covers the whole layer (then it writes every pixel itself).
    explicit SpriteCompositor(QImage& layer, bool cleared = true) : m_layer(layer), m_cleared(cleared) {}

    // `transform` maps texture pixels to layer pixels; `opacity` in 0...1.
    void draw(const QImage& texture, const QTransform& transform, double opacity, Blend blend);

    // Draws an image already at its target size with its top-left corner at `at` (no sampling).
    // With `uniformRows`, every row of the image is one colour (a vertical gradient): rows are filled.
    void blit(const QImage& image, QPoint at, double opacity, Blend blend, bool uniformRows = false);

    // Adds `half` (a layer of half the size) onto this layer, each of its pixels onto a 2 x 2 block,
    // within `area` (in half-layer pixels).
    void addDoubled(const QImage& half, QRect area);

private:
    // Clears the layer unless the blit about to run covers all of it; true when the blit may store.
    bool prepare(QPoint at, QSize size, Blend blend);

    QImage& m_layer;
    bool m_cleared;
};

} // namespace brisvel::ui
