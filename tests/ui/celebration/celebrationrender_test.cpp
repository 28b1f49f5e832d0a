// The drawn textures and the renderer offscreen: transparent backgrounds, shared lists, centred emoji,
// and every animation actually drawing over a backdrop.
#include "core/celebration/celebrationcolor.h"
#include "core/celebration/makecelebrationscene.h"
#include "ui/celebration/celebrationrenderer.h"
#include "ui/celebration/celebrationtextures.h"

#include <QPainter>
#include <deque>
#include <gtest/gtest.h>

using namespace brisvel;
using core::TextureKind;

// The textures are asked for by kind and index, and the index picks the variant, such as the
// palette colour of a balloon. Opaque corners would show as squares around the sprites.
TEST(CelebrationTextures, drawnOnceWithTransparentBackgrounds) {
    ui::CelebrationTextures textures;
    const QImage& coin = textures.image({TextureKind::coinFace, 0});
    ASSERT_EQ(coin.size(), QSize(128, 128)); // 64 points at scale 2
    EXPECT_EQ(qAlpha(coin.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(coin.pixel(127, 127)), 0);
    EXPECT_EQ(qAlpha(coin.pixel(64, 64)), 255);
    const QImage& disc = textures.image({TextureKind::checkDisc, 0});
    EXPECT_EQ(qAlpha(disc.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(disc.pixel(140, 140)), 255);
    // The same object on every use.
    EXPECT_EQ(&textures.image({TextureKind::balloon, 3}), &textures.image({TextureKind::balloon, 3}));
    // One balloon per palette colour: the third balloon is yellow at its centre.
    const QColor yellow = QColor::fromRgba(textures.image({TextureKind::balloon, 2}).pixel(64, 80));
    // The bounds are loose so that shading at the centre is allowed, while a neighbouring palette
    // colour with strong blue or weak green is not.
    EXPECT_GT(yellow.red(), 200);
    EXPECT_GT(yellow.green(), 150);
    EXPECT_LT(yellow.blue(), 120);
}

TEST(CelebrationTextures, emojiAreCentred) {
    ui::CelebrationTextures textures;
    for (int i = 0; i < static_cast<int>(core::celebrationEmoji().size()); ++i) {
        const QImage& image = textures.image({TextureKind::emoji, i});
        // The limits start crossed over, so an image with no ink leaves right at -1 and fails the
        // first check below.
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Fainter pixels are taken as soft edges and don't count as part of the drawing.
                if (qAlpha(image.pixel(x, y)) > 40) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, 0) << "emoji " << i << " drew nothing";
        // Compares the left margin with the right one. In an image 128 wide with ink from 20 to
        // 105, the margins are 20 and 22, which is within the 8 allowed. Only the horizontal
        // direction is checked.
        EXPECT_NEAR(left, image.width() - 1 - right, 8) << "emoji " << i;
    }
}

TEST(CelebrationTextures, tintedCopiesMultiplyTheColourAndShrinkForSmallSprites) {
    ui::CelebrationTextures textures;
    const QImage& red = textures.tinted({TextureKind::softDot, 0}, qRgb(255, 0, 0), 128);
    const QRgb centre = red.pixel(red.width() / 2, red.height() / 2);
    EXPECT_GT(qRed(centre), 200);
    // Multiplying by a tint without green leaves no green at all, whatever the texture's own
    // brightness.
    EXPECT_EQ(qGreen(centre), 0);
    const QImage& small = textures.tinted({TextureKind::softDot, 0}, qRgb(255, 0, 0), 10);
    EXPECT_LT(small.width(), 32);
    // The small copy may be larger than the 10 asked for but not smaller, so it is never stretched
    // when drawn.
    EXPECT_GE(small.width(), 10);
}

// Each animation, a third into its show, changes the pixels of a plain backdrop.
TEST(CelebrationRenderer, everyAnimationDrawsOverTheBackdrop) {
    ui::CelebrationTextures textures;
    for (const auto animation : core::allCompletionAnimations) {
        if (animation == core::CompletionAnimation::off) {
            continue;
        }
        // Each animation gets its own generator with the same seed, so its picture doesn't depend
        // on which ones ran before it.
        core::SeededRandomSource random(5);
        std::deque<std::function<void()>> posted;
        core::CelebrationEnvironment environment;
        environment.random = &random;
        // Posted blocks are only collected and never run. The queue is declared before the scene,
        // so it is still there when the scene is destroyed.
        environment.post = [&posted](std::function<void()> block) { posted.push_back(std::move(block)); };
        auto scene = core::makeCelebrationScene(animation, {480, 360}, environment);
        scene->configure(false, false);
        // The 46 frames run from 0 to 0.75 s in steps of 1/60, so the scene is led there gradually
        // and not in one jump.
        for (int i = 0; i <= 45; ++i) {
            scene->frame(i / 60.0);
        }
        QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(242, 242, 247));
        QPainter painter(&image);
        ui::paintCelebrationScene(painter, *scene, textures);
        // The painter must let go of the image before its pixels are read.
        painter.end();
        int changed = 0;
        // Every second pixel each way gives 240 * 180 = 43200 samples, of which more than 200 must
        // differ from the backdrop.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                changed += image.pixel(x, y) != qRgb(242, 242, 247) ? 1 : 0;
            }
        }
        EXPECT_GT(changed, 200) << core::toRaw(animation);
    }
}
