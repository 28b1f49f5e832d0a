// Drawn icons kept in the pixmap cache under a symbol key: a cached pixmap must still be the one asked
// for (its colour, size, pixel ratio and mode), even when another icon of the same symbol asked first.
#include "ui/foundation/drawnicon.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>

using namespace brisvel;

namespace {

void square(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.fillRect(rect, color);
}

QRgb centre(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(DrawnIcon, cachedPixmapsKeepTheirColourSizeRatioAndMode) {
    const QString key = QStringLiteral("test-square");
    const QIcon red = ui::drawnIcon(square, QColor(255, 0, 0), 0.5F, key);
    const QIcon blue = ui::drawnIcon(square, QColor(0, 0, 255), 0.5F, key);

    for (int round = 0; round < 2; ++round) { // the second round comes from the cache
        EXPECT_EQ(centre(red.pixmap(QSize(16, 16))), qRgb(255, 0, 0));
        EXPECT_EQ(centre(blue.pixmap(QSize(16, 16))), qRgb(0, 0, 255));
        EXPECT_EQ(red.pixmap(QSize(16, 16)).size(), QSize(16, 16));
        EXPECT_EQ(red.pixmap(QSize(24, 24)).size(), QSize(24, 24));
        const QPixmap sharp = red.pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 16));
        EXPECT_GE(sharp.width(), 32);
        EXPECT_EQ(qAlpha(centre(red.pixmap(QSize(16, 16), QIcon::Disabled))), 128);
    }
}

// A symbol beside text keeps its size with ordinary text and grows with large text.
TEST(DrawnIcon, symbolSidesGrowWithTheFontOnly) {
    QFont ordinary;
    ordinary.setPixelSize(13);
    QFont large;
    large.setPixelSize(30);
    EXPECT_EQ(ui::symbolSide(ordinary, 0.75, 12), 12);
    const int grown = ui::symbolSide(large, 0.75, 12);
    EXPECT_GT(grown, 12);
    EXPECT_EQ(grown, static_cast<int>(std::lround(QFontMetricsF(large).height() * 0.75)));
}
