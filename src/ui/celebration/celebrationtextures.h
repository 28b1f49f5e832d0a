#pragma once

#include "core/celebration/scenenode.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <functional>
#include <map>
#include <vector>

class QPainter;

namespace brisvel::ui {

// The celebrations' drawn textures: each is painted once, at scale 2, on first use, and kept for the
// life of the object (the app builds one and hands it to every screen that draws them). A tinted copy (a
// white texture multiplied by a colour) is cached by its colour quantised to 5 bits a channel, and by a
// power-of-two size level so that a small sprite is drawn from a small image.
class CelebrationTextures {
public:
    // The texture as drawn, at scale 2; a null image for `none`.
    const QImage& image(core::TextureRef texture);
    // The texture's canvas in points.
    static QSizeF canvasSize(core::TextureKind kind);
    // The texture tinted by `tint` (opaque sRGB, 0-255 per channel), no wider than about `pixels`
    // device pixels (never below the size's level that still covers it).
    const QImage& tinted(core::TextureRef texture, QRgb tint, double pixels);
    // The texture tinted and scaled to exactly `pixels` (large sprites of constant size: the sky, the
    // burst halos). A small cache of its own, emptied when it grows past a few dozen images.
    const QImage& tintedExact(core::TextureRef texture, QRgb tint, QSize pixels);
    // The coverage (alpha) of a white texture scaled to exactly `pixels`, as an Alpha8 image: the
    // small dots of a busy show are stamped from it in their colour (see SpriteCompositor::stamp).
    // Sizes up to kMaxMaskSide a side are kept; a larger one gives a null image.
    const QImage& mask(core::TextureRef texture, QSize pixels);
    static constexpr int kMaxMaskSide = 64;
    // How many tinted images are cached.
    int cachedCount() const { return static_cast<int>(m_tinted.size()); }

    // Paints a canvas of `size` points at scale 2 with `draw` (top-left origin, y down).
    static QImage renderTexture(QSizeF size, const std::function<void(QPainter&, QSizeF)>& draw);

private:
    QImage draw(core::TextureRef texture) const;

    std::map<std::pair<int, int>, QImage> m_images;
    QHash<quint64, QImage> m_tinted;
    QHash<QByteArray, QImage> m_exact;
    QHash<quint64, QImage> m_masks;
};

} // namespace brisvel::ui
