// The rounded rectangle drawn from cached corners must look like the anti-aliased path it replaces:
// same pixels (within rounding) at every corner, edge and middle, on whole and fractional positions,
// at pixel ratios 1 and 2, opaque and translucent.
#include "ui/foundation/roundedrect.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace brisvel;

namespace {

// One drawing to compare. The rectangle, radius and translation are in logical units; the ratio
// says how many pixels each unit takes.
struct Case {
    const char* name;
    QRectF rect;
    double radius;
    QColor color;
    int ratio;
    QPointF translation;
};

// Ratio 2 gives 240 by 180 pixels, but with the device pixel ratio set a painter still sees 120 by
// 90 units, so the same rectangles fit at both ratios.
QImage canvas(int ratio) {
    QImage image(QSize(120, 90) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(40, 90, 160, 120)); // a translucent backdrop, so blending shows
    return image;
}

// The largest difference of any channel between the two images.
int largestDifference(const QImage& a, const QImage& b) {
    // Both images must have the same size and a 32-bit format, since the loops take their bounds
    // from the first one only. Each shift brings one 8-bit channel to the bottom: 0 for blue, 8
    // for green, 16 for red and 24 for alpha.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (const int shift : {0, 8, 16, 24}) {
                const int d = std::abs(static_cast<int>((lineA[x] >> shift) & 0xFF) -
                                       static_cast<int>((lineB[x] >> shift) & 0xFF));
                largest = std::max(largest, d);
            }
        }
    }
    return largest;
}

} // namespace

TEST(FillRoundedRect, drawsWhatTheAntiAliasedPathDraws) {
    // The sizes are chosen around the corners: 60 high with radius 30 leaves no straight side
    // edge, 52 by 52 with radius 26 is all corner, and 14 wide with radius 11 is too narrow for
    // two corners, which need 22.
    const Case cases[] = {
        {"card, opaque", QRectF(4, 6, 100, 70), 11, QColor(255, 255, 255), 1, {}},
        {"tinted button, translucent", QRectF(1, 1, 96, 38), 8, QColor(242, 97, 51, 41), 1, {}},
        {"capsule, radius half the height", QRectF(0, 10, 110, 60), 30, QColor(52, 199, 89, 38), 1, {}},
        {"circle", QRectF(4, 4, 52, 52), 26, QColor(52, 199, 89), 1, {}},
        {"pixel ratio 2", QRectF(3, 5, 90, 50), 11, QColor(20, 20, 20, 200), 2, {}},
        {"translated painter", QRectF(0, 0, 80, 40), 8, QColor(200, 40, 40, 90), 1, {7, 9}},
        {"fractional radius", QRectF(2, 2, 70, 40), 7.5, QColor(0, 0, 0, 160), 1, {}},
        {"fractional position: the path", QRectF(2.5, 3.25, 60, 40), 8, QColor(0, 120, 0), 1, {}},
        {"narrower than its corners: the path", QRectF(10, 10, 14, 40), 11, QColor(0, 0, 200), 1, {}},
    };
    for (const Case& c : cases) {
        QImage expected = canvas(c.ratio);
        {
            // The reference drawing. The inner block ends the painter before the image is
            // compared.
            QPainter painter(&expected);
            painter.translate(c.translation);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.color);
            painter.drawRoundedRect(c.rect, c.radius, c.radius);
        }
        QImage drawn = canvas(c.ratio);
        {
            QPainter painter(&drawn);
            painter.translate(c.translation);
            // A pen and brush that would show at once if the function drew with them. They must
            // also be unchanged afterwards, so callers can go on painting with their own.
            const QPen pen(Qt::red, 3);
            painter.setPen(pen);
            painter.setBrush(Qt::blue);
            ui::fillRoundedRect(painter, c.rect, c.radius, c.color);
            EXPECT_EQ(painter.pen(), pen) << c.name;
            EXPECT_EQ(painter.brush(), QBrush(Qt::blue)) << c.name;
        }
        // Allows a difference of 2 out of 255 per channel, for rounding when translucent colours
        // are blended.
        EXPECT_LE(largestDifference(expected, drawn), 2) << c.name;
    }
}

TEST(FillRoundedRect, aClearColourOrEmptyRectangleDrawsNothing) {
    QImage before = canvas(1);
    // A copy of its own, so painting on it leaves the picture to compare with untouched.
    QImage drawn = before.copy();
    {
        QPainter painter(&drawn);
        ui::fillRoundedRect(painter, QRectF(0, 0, 50, 50), 8, QColor(255, 0, 0, 0));
        ui::fillRoundedRect(painter, QRectF(10, 10, 0, 30), 8, Qt::red);
    }
    // Nothing may be drawn at all, so unlike above no rounding difference is allowed.
    EXPECT_EQ(largestDifference(before, drawn), 0);
}
