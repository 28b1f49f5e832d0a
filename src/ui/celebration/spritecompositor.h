#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <span>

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

    // A layer at a fraction of this one's size whose pixels each cover `factor` x `factor` pixels here,
    // drawn within `area` (in its own pixels).
    struct Reduced {
        const QImage* image = nullptr;
        int factor = 2;
        QRect area;
    };

    // Draws an image already at its target size with its top-left corner at `at` (no sampling).
    // With `uniformRows`, every row of the image is one colour (a vertical gradient): rows are filled.
    // When such an image covers the whole layer (the first draw, a backdrop), the `reduced` layers are
    // added as the rows are filled, as addReduced would; the result tells whether they were (otherwise
    // the caller adds them later).
    bool blit(const QImage& image, QPoint at, double opacity, Blend blend, bool uniformRows = false,
              std::span<const Reduced> reduced = {});

    // Adds a reduced layer onto this layer, each of its pixels onto a factor x factor block.
    void addReduced(const Reduced& reduced);

    // Draws a coverage mask (an Alpha8 image already at its target size) in `tint` (an opaque colour)
    // with its top-left corner at `at`: each pixel is the tint at the mask's coverage times `opacity`.
    // The same as a white texture tinted and drawn without sampling, at a fraction of the cost per
    // sprite: a fireworks peak stamps thousands of small dots.
    void stamp(const QImage& mask, QPoint at, QRgb tint, double opacity, Blend blend);

private:
    // Clears the layer unless the blit about to run covers all of it; true when the blit may store.
    bool prepare(QPoint at, QSize size, Blend blend);

    QImage& m_layer;
    bool m_cleared;
};

} // namespace brisvel::ui
