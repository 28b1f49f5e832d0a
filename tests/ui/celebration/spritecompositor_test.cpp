// The sprite compositor's fast paths must draw what the plain ones draw: a dot stamped from its mask
// in a colour like the tinted texture blitted, the glow layer taken in by the backdrop's rows like the
// glow layers added afterwards, and additive blits saturating per channel.
#include "ui/celebration/celebrationtextures.h"
#include "ui/celebration/spritecompositor.h"

#include <QImage>
#include <array>
#include <gtest/gtest.h>

using namespace brisvel;
using Blend = ui::SpriteCompositor::Blend;

namespace {

// The fill value is stored as it stands, so it must already be premultiplied: no colour channel
// above the alpha.
QImage layerOf(QSize size, QRgb fill) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Compares the stored premultiplied values channel by channel, alpha included, and returns the
// worst gap. The second image must be at least as large as the first.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(a.constScanLine(y))[x];
            const QRgb q = reinterpret_cast<const QRgb*>(b.constScanLine(y))[x];
            for (const int shift : {0, 8, 16, 24}) {
                // Both sides become signed before the subtraction, since an unsigned difference
                // below zero would wrap to a huge number.
                largest = std::max(largest, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                                     static_cast<int>((q >> shift) & 0xFF)));
            }
        }
    }
    return largest;
}

// The mask as a premultiplied image in `tint`: what a tinted white texture at that size holds.
QImage tintedFromMask(const QImage& mask, QRgb tint) {
    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // For the tint (255, 143, 56) and a mask value of 128 this gives (128, 71, 28) with
            // alpha 128, each product rounded down.
            const int a = mask.constScanLine(y)[x];
            image.setPixel(x, y,
                           qRgba(qRed(tint) * a / 255, qGreen(tint) * a / 255, qBlue(tint) * a / 255, a));
        }
    }
    return image;
}

} // namespace

TEST(SpriteCompositor, aStampedDotDrawsWhatItsTintedTextureDraws) {
    ui::CelebrationTextures textures;
    // An odd size has a true centre pixel, here (8, 8).
    const QImage& mask = textures.mask({core::TextureKind::sparkDot, 0}, QSize(17, 17));
    ASSERT_EQ(mask.size(), QSize(17, 17));
    ASSERT_EQ(mask.format(), QImage::Format_Alpha8);
    EXPECT_GT(mask.constScanLine(8)[8], 200); // bright centre
    EXPECT_EQ(mask.constScanLine(0)[0], 0);   // clear corner
    // At this size there is no mask and the result is a null image, so a caller has to check for
    // that before stamping.
    EXPECT_TRUE(textures.mask({core::TextureKind::sparkDot, 0}, QSize(200, 200)).isNull());

    struct Case {
        const char* name;
        QPoint at;
        double opacity;
        Blend blend;
    };
    // On a layer of 64 by 48, the dot at (-6, -9) keeps its last 11 columns and 8 rows, and the
    // one at (55, 40) its first 9 columns and 8 rows, so clipping is tried on all four sides.
    const Case cases[] = {
        {"inside, opaque, additive", {10, 12}, 1.0, Blend::add},
        {"inside, faint, additive", {20, 5}, 0.3, Blend::add},
        {"cut by the top-left edge", {-6, -9}, 0.8, Blend::add},
        {"cut by the bottom-right edge", {55, 40}, 1.0, Blend::add},
        {"alpha blended", {30, 20}, 0.6, Blend::alpha},
    };
    const QRgb tint = qRgb(255, 143, 56);
    for (const Case& c : cases) {
        // The ground is translucent and has some of every channel, so an error in how the old
        // pixels are kept shows up in each of them.
        QImage stamped = layerOf(QSize(64, 48), qRgba(20, 10, 40, 90));
        QImage blitted = stamped.copy();
        ui::SpriteCompositor(stamped).stamp(mask, c.at, tint, c.opacity, c.blend);
        ui::SpriteCompositor(blitted).blit(tintedFromMask(mask, tint), c.at, c.opacity, c.blend);
        // The two paths may round at different steps, so a gap of 2 is accepted.
        EXPECT_LE(largestDifference(stamped, blitted), 2) << c.name;
        // Two calls that drew nothing would agree as well; this makes sure that the dot left a
        // mark.
        EXPECT_GT(largestDifference(stamped, layerOf(QSize(64, 48), qRgba(20, 10, 40, 90))), 20) << c.name;
    }
}

TEST(SpriteCompositor, aBackdropTakesTheGlowLayersInAsAddingThemAfterwards) {
    const QSize size(41, 30); // odd: the half layer's last column covers one pixel
    QImage sky(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const int v = 100 + y * 5;
        // Each row has one colour, with alpha from 100 at the top to 245 at the bottom, so the sum
        // with the glow differs from row to row.
        std::fill_n(reinterpret_cast<QRgb*>(sky.scanLine(y)), size.width(), qRgba(v / 4, v / 3, v / 2, v));
    }
    QImage half(QSize(21, 15), QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    for (int y = 3; y < 12; ++y) {
        for (int x = 2; x < 21; ++x) {
            half.setPixel(x, y, qRgba(x * 12, 250, y * 20, 200)); // saturates on the brighter rows
        }
    }
    // The part of the half layer that was filled, in its own pixels: columns 2 to 20 and rows 3 to
    // 11.
    const QRect area(2, 3, 19, 9);

    // A quarter of 41 by 30, rounded up, is 11 by 8.
    QImage quarter(QSize(11, 8), QImage::Format_ARGB32_Premultiplied);
    quarter.fill(Qt::transparent);
    for (int y = 1; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            quarter.setPixel(x, y, qRgba(30, x * 9, 40, 60));
        }
    }
    // Each entry points to its image, so both layers must outlive the calls below. The number is
    // the reduction and the rectangle is the part that holds any glow.
    const std::array<ui::SpriteCompositor::Reduced, 2> reduced{
        ui::SpriteCompositor::Reduced{&quarter, 4, QRect(0, 1, 9, 6)},
        ui::SpriteCompositor::Reduced{&half, 2, area}};

    QImage fused = layerOf(size, qRgba(1, 2, 3, 4));
    ui::SpriteCompositor first(fused, false);
    // True reports that the layers were taken in with the backdrop, so they must not be added
    // again.
    EXPECT_TRUE(first.blit(sky, {0, 0}, 0.75, Blend::alpha, true, reduced));

    QImage separate = layerOf(size, qRgba(1, 2, 3, 4));
    ui::SpriteCompositor second(separate, false);
    // Without layers the answer is false, and adding them is left to the two calls that follow.
    EXPECT_FALSE(second.blit(sky, {0, 0}, 0.75, Blend::alpha, true));
    second.addReduced(reduced[0]);
    second.addReduced(reduced[1]);

    // No tolerance here: the fused path must match the separate one to the last bit.
    EXPECT_EQ(largestDifference(fused, separate), 0);
    // The sky gives 200 * 0.75 = 150 here, the half layer 200 and the quarter layer 60, about 410
    // in all. A wrapped byte would hold some 154.
    EXPECT_EQ(qAlpha(fused.pixel(20, 20)), 255); // clamped, not wrapped
}

TEST(SpriteCompositor, additiveBlitsSaturatePerChannel) {
    QImage layer = layerOf(QSize(4, 1), qRgba(200, 10, 0, 200));
    QImage source = layerOf(QSize(4, 1), qRgba(100, 20, 0, 100));
    ui::SpriteCompositor(layer).blit(source, {0, 0}, 1.0, Blend::add);
    // Red and alpha reach 300 and stop at 255, while green goes from 10 to 30 without being
    // touched by their overflow.
    EXPECT_EQ(layer.pixel(0, 0), qRgba(255, 30, 0, 255));
    // Placed at column 2, only half of the source fits. At half opacity it adds 10 to green in
    // columns 2 and 3, giving 40, and column 1 stays as it was.
    ui::SpriteCompositor(layer).blit(source, {2, 0}, 0.5, Blend::add);
    EXPECT_EQ(layer.pixel(1, 0), qRgba(255, 30, 0, 255));
    EXPECT_EQ(qGreen(layer.pixel(3, 0)), 40);
}
