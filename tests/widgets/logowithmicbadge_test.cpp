// The badge geometry follows the shorter side; the hole clears the logo only, leaving a see-through ring
// around the badge and the background behind it untouched.
#include "widgets/logowithmicbadge.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace brisvel::widgets;

TEST(LogoWithMicBadge, geometryUsesTheShorterSideAndCentresTheHoleOnTheBadge) {
    const auto g = LogoWithMicBadge::geometry(QSizeF(60, 44));
    EXPECT_DOUBLE_EQ(g.side, 44);
    EXPECT_NEAR(g.badge, 15.84, 1e-9);
    EXPECT_NEAR(g.ring, 3.08, 1e-9);
    EXPECT_EQ(g.square, QRectF(8, 0, 44, 44));
    EXPECT_NEAR(g.badgeRect.right(), 52, 1e-9);
    EXPECT_NEAR(g.badgeRect.bottom(), 44, 1e-9);
    EXPECT_NEAR(g.hole.width(), 15.84 + 2 * 3.08, 1e-9);
    EXPECT_NEAR(g.hole.center().x(), g.badgeRect.center().x(), 1e-9);
    EXPECT_NEAR(g.hole.center().y(), g.badgeRect.center().y(), 1e-9);
    // The hole reaches past the logo's square by the ring.
    EXPECT_NEAR(g.hole.right(), 52 + 3.08, 1e-9);

    const auto tall = LogoWithMicBadge::geometry(QSizeF(30, 50));
    EXPECT_DOUBLE_EQ(tall.side, 30);
    EXPECT_EQ(tall.square, QRectF(0, 10, 30, 30));
}

TEST(LogoWithMicBadge, theRingShowsWhatIsBehindAndTheBadgeSitsInIt) {
    for (const double ratio : {1.0, 2.0}) {
        QImage image(QSize(100, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        const QColor background(10, 200, 30);
        image.fill(background);
        {
            QPainter painter(&image);
            LogoWithMicBadge::paint(painter, QRectF(0, 0, 100, 100), Qt::white);
        }
        const auto g = LogoWithMicBadge::geometry(QSizeF(100, 100));
        const auto at = [&](QPointF point) { return image.pixelColor((point * ratio).toPoint()); };
        // Inside the hole, between the badge and the hole's edge, on the diagonal towards the logo.
        const double between = (g.badge / 2 + g.ring / 2) / std::sqrt(2.0);
        EXPECT_EQ(at(g.badgeRect.center() - QPointF(between, between)), background) << ratio;
        // The logo's rounded square still shows left of the hole.
        EXPECT_NE(at(QPointF(g.hole.left() - 4, g.hole.center().y())), background) << ratio;
        // The badge's disc is drawn over the hole: white near its rim.
        EXPECT_EQ(at(g.badgeRect.center() + QPointF(0, g.badge * 0.42)), QColor(Qt::white)) << ratio;
    }
}
