/*
 * Draws the celebration's pictures in code and caches them at several stages. `image` keeps one
 * master per texture at twice its canvas size; `tinted` derives recoloured copies at halved sizes
 * from it, `tintedExact` scales those to a precise pixel size, and `mask` keeps just the coverage
 * of a master. Each stage fills its cache on a miss and returns a reference into it, so callers
 * should use the result before asking for another. Pictures meant for tinting are drawn in white,
 * because tinting multiplies the channels.
 */
#include "ui/celebration/celebrationtextures.h"

#include "core/celebration/celebrationcolor.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace brisvel::ui {

using core::CelebrationColor;
using core::TextureKind;

namespace {

QColor qColor(const CelebrationColor& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// Takes 0xRRGGBB and returns it opaque: 0xFFD54A gives 255, 213, 74.
QColor hex(unsigned value) {
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

// Fills the current clip with a radial gradient from circle (c0, r0) to circle (c1, r1).
void radial(QPainter& p, QSizeF size, QPointF c0, double r0, QPointF c1, double r1,
            const std::vector<std::pair<double, QColor>>& stops) {
    // QRadialGradient takes the outer circle first and the focal one second, so the arguments swap
    // places here. Stop 0 lies on the inner circle and stop 1 on the outer.
    QRadialGradient gradient(c1, r1, c0, r0);
    for (const auto& [at, color] : stops) {
        gradient.setColorAt(at, color);
    }
    // Past the outer circle the last stop's colour goes on, so a picture that must not show its
    // square ends in a transparent stop or is clipped.
    gradient.setSpread(QGradient::PadSpread);
    p.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

// Pairs the two lists by position and walks `locations`, so `alphas` needs at least as many
// entries.
std::vector<std::pair<double, QColor>> whiteStops(std::initializer_list<double> alphas,
                                                  std::initializer_list<double> locations) {
    std::vector<std::pair<double, QColor>> stops;
    auto a = alphas.begin();
    for (const double at : locations) {
        stops.emplace_back(at, QColor::fromRgbF(1, 1, 1, float(*a++)));
    }
    return stops;
}

CelebrationColor towardsWhite(const CelebrationColor& c, double t) {
    return lerpColor(c, CelebrationColor::white(1), t);
}
CelebrationColor towardsBlack(const CelebrationColor& c, double t) {
    return lerpColor(c, {0, 0, 0, 1}, t);
}

// The outer circle touches the canvas edges and its last stop is transparent, so the dot fades out
// before the corners.
void drawSoftDot(QPainter& p, QSizeF s) {
    const QPointF c(s.width() / 2, s.height() / 2);
    radial(p, s, c, 0, c, s.width() / 2, whiteStops({1.0, 0.72, 0.22, 0.0}, {0, 0.3, 0.62, 1}));
}

void drawSparkle(QPainter& p, QSizeF size) {
    const double s = size.width();
    const double c = s / 2;
    // Offset of the curves' control points from the centre. At 64 wide it is about 5, so the four
    // sides bend in almost to the middle and leave thin points at the edges.
    const double k = 0.08 * s;
    radial(p, size, {c, c}, 0, {c, c}, c, whiteStops({0.5, 0.12, 0}, {0, 0.35, 1}));
    QPainterPath star;
    star.moveTo(c, 0);
    star.quadTo(c + k, c - k, s, c);
    star.quadTo(c + k, c + k, c, s);
    star.quadTo(c - k, c + k, 0, c);
    star.quadTo(c - k, c - k, c, 0);
    star.closeSubpath();
    p.fillPath(star, Qt::white);
}

// Built from back to front: a gold disc, the rim, two thin rings, the tick and a gloss. Measures
// are fractions of the width, so the drawing follows the canvas size.
void drawCoinFace(QPainter& p, QSizeF size) {
    const double w = size.width();
    const double c = w / 2;
    p.save();
    QPainterPath clip;
    clip.addEllipse(QRectF(0.5, 0.5, w - 1, w - 1));
    p.setClipPath(clip);
    radial(p, size, {0.38 * w, 0.32 * w}, 0, {c, c}, 1.05 * c,
           {{0, hex(0xFFF3B0)}, {0.45, hex(0xFFD54A)}, {0.8, hex(0xF2B42A)}, {1, hex(0xD8961C)}});
    // Ends the clip before the rings, whose antialiased edges it would otherwise cut.
    p.restore();
    const auto ring = [&](double width, QColor color, QPointF centre, double radius) {
        p.setPen(QPen(color, width));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);
    };
    // The stroke's outer edge meets the disc's: at 64 wide the radius is 29.26 and half the pen
    // 2.24, together 31.5, the radius of the clip.
    ring(0.07 * w, QColor(200, 132, 26), {c, c}, c - 0.035 * w - 0.5);
    // A dark ring shifted down and right and a light one shifted up and left read as one engraved
    // line lit from the top left.
    ring(0.022 * w, QColor(176, 110, 10, int(0.55 * 255)), {c + 0.008 * w, c + 0.008 * w}, 0.7 * c);
    ring(0.022 * w, QColor(255, 246, 205, int(0.9 * 255)), {c - 0.004 * w, c - 0.004 * w}, 0.7 * c);
    // The same tick three times, in an order that matters: the dark copy about 0.8 lower right,
    // the light one about 0.5 upper left at 64 wide, then the gold one over both, leaving narrow
    // edges of each.
    for (const auto& [offset, color] : std::vector<std::pair<double, unsigned>>{
             {0.012 * w, 0xB5730F}, {-0.008 * w, 0xFFF4C4}, {0.0, 0xF2BC38}}) {
        QPen pen(hex(color), 0.085 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF points[3] = {{0.35 * w + offset, 0.52 * w + offset},
                                   {0.46 * w + offset, 0.63 * w + offset},
                                   {0.66 * w + offset, 0.40 * w + offset}};
        p.drawPolyline(points, 3);
    }
    p.save();
    p.translate(0.34 * w, 0.27 * w);
    // QPainter rotates in degrees, so the angle of -0.5 radians is converted, to about -28.6.
    p.rotate(-0.5 * 180 / std::numbers::pi);
    p.scale(1, 0.5);
    QRadialGradient gloss(QPointF(0, 0), 0.2 * w);
    gloss.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.75f));
    gloss.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.fillRect(QRectF(-w, -w, 2 * w, 2 * w), gloss);
    p.restore();
}

// Draws a soft white highlight as a squeezed circle. Scaling comes after rotating, so the ellipse
// stretches along its own tilted axes and measures `radius` times `sx` by `radius` times `sy` from
// its centre. `rotation` is in radians.
void drawGloss(QPainter& p, QPointF at, double rotation, double sx, double sy, double radius, double peak) {
    p.save();
    p.translate(at);
    p.rotate(rotation * 180 / std::numbers::pi);
    p.scale(sx, sy);
    QRadialGradient gloss(QPointF(0, 0), radius);
    gloss.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(peak)));
    gloss.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.restore();
}

void drawBalloon(QPainter& p, QSizeF size, const CelebrationColor& color) {
    const double w = size.width();
    // The body's height. At 64 wide it is 76.8, and the knot ends at 83.3, just inside the canvas
    // height of 83.8; changing this factor means changing `canvasSize` as well.
    const double b = 1.2 * w;
    QPainterPath knot;
    knot.moveTo(w / 2, b - 2);
    knot.lineTo(w / 2 + 5, b + 6.5);
    knot.lineTo(w / 2 - 5, b + 6.5);
    knot.closeSubpath();
    // Filled before the body, which then covers the knot's tip, two units inside it.
    p.fillPath(knot, qColor(towardsBlack(color, 0.25)));
    QPainterPath body;
    body.moveTo(w / 2, 0.5);
    body.cubicTo(0.8 * w, 0.5, w - 0.5, 0.22 * b, w - 0.5, 0.45 * b);
    body.cubicTo(w - 0.5, 0.7 * b, 0.68 * w, 0.93 * b, w / 2, b);
    body.cubicTo(0.32 * w, 0.93 * b, 0.5, 0.7 * b, 0.5, 0.45 * b);
    body.cubicTo(0.5, 0.22 * b, 0.2 * w, 0.5, w / 2, 0.5);
    body.closeSubpath();
    p.save();
    p.setClipPath(body);
    // The inner circle sits up and left of the outer one, which puts the light spot off centre and
    // the darkest tone at the lower right.
    radial(p, size, {0.36 * w, 0.3 * b}, 0, {0.45 * w, 0.45 * b}, 0.75 * b,
           {{0, qColor(towardsWhite(color, 0.45))},
            {0.35, qColor(color)},
            {1, qColor(towardsBlack(color, 0.35))}});
    p.restore();
    drawGloss(p, {0.31 * w, 0.25 * b}, -0.45, 0.7, 1.25, 0.16 * w, 0.8);
}

// One white stroke that sways to both sides of the middle. The control points reach 5 units out,
// within the 6 on either side of the 12 wide canvas.
void drawBalloonString(QPainter& p, QSizeF size) {
    const double m = size.width() / 2;
    const double h = size.height();
    QPainterPath path;
    path.moveTo(m, 0);
    path.cubicTo(m + 5, 0.25 * h, m - 5, 0.5 * h, m, 0.62 * h);
    path.cubicTo(m + 4, 0.78 * h, m - 3, 0.9 * h, m + 1, h);
    p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawStar(QPainter& p, QSizeF size, const CelebrationColor& color) {
    const double w = size.width();
    const double R = 0.45 * w;
    const QPointF c(0.5 * w, 0.53 * w);
    QPainterPath star;
    // Ten corners 36 degrees apart, starting at the top, alternating between the outer radius and
    // half of it. At 64 wide, k = 0 gives (32, 5.1) and k = 1, at -54 degrees, about (40.5, 22.3).
    for (int k = 0; k < 10; ++k) {
        const double angle = (-90 + 36 * k) * std::numbers::pi / 180;
        const double r = k % 2 == 0 ? R : R / 2;
        const QPointF point(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
        k == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(qColor(towardsBlack(color, 0.25)), 0.07 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The outline goes first and the clipped fill then covers its inner half, so 0.035 of the
    // width stays visible around the star.
    p.drawPath(star);
    p.save();
    p.setClipPath(star);
    radial(p, size, {c.x() - 0.08 * w, c.y() - 0.1 * w}, 0, c, R,
           {{0, qColor(towardsWhite(color, 0.8))},
            {0.5, qColor(color)},
            {1, qColor(towardsBlack(color, 0.15))}});
    p.restore();
}

void drawHeart(QPainter& p, QSizeF size, const CelebrationColor& color) {
    const double w = size.width();
    QPainterPath heart;
    // Starts at the bottom tip and runs up the left side to the notch, then down the right. The
    // right half mirrors the left with x replaced by 1 - x (0.14 and 0.86, 0.04 and 0.96), so a
    // change on one side needs its twin.
    heart.moveTo(0.5 * w, 0.88 * w);
    heart.cubicTo(0.14 * w, 0.64 * w, 0.04 * w, 0.44 * w, 0.04 * w, 0.31 * w);
    heart.cubicTo(0.04 * w, 0.16 * w, 0.16 * w, 0.07 * w, 0.29 * w, 0.07 * w);
    heart.cubicTo(0.39 * w, 0.07 * w, 0.46 * w, 0.13 * w, 0.5 * w, 0.21 * w);
    heart.cubicTo(0.54 * w, 0.13 * w, 0.61 * w, 0.07 * w, 0.71 * w, 0.07 * w);
    heart.cubicTo(0.84 * w, 0.07 * w, 0.96 * w, 0.16 * w, 0.96 * w, 0.31 * w);
    heart.cubicTo(0.96 * w, 0.44 * w, 0.86 * w, 0.64 * w, 0.5 * w, 0.88 * w);
    heart.closeSubpath();
    p.save();
    p.setClipPath(heart);
    radial(p, size, {0.34 * w, 0.26 * w}, 0, {0.5 * w, 0.45 * w}, 0.6 * w,
           {{0, qColor(towardsWhite(color, 0.4))},
            {0.45, qColor(color)},
            {1, qColor(towardsBlack(color, 0.25))}});
    p.restore();
    drawGloss(p, {0.28 * w, 0.24 * w}, -0.6, 1, 0.55, 0.1 * w, 0.75);
}

// Uses fixed coordinates for the 140 by 140 canvas and does not follow `size`, so a different
// canvas means new numbers here. It draws the shadow, the disc and its shine, without a tick.
void drawCheckDisc(QPainter& p, QSizeF size) {
    const QPointF c(70, 70);
    // The shadow, centred 5 units below the disc. It fades between radius 40 and 66, so the disc
    // of radius 50 drawn next hides its dark core and leaves the soft edge.
    radial(p, size, {c.x(), c.y() + 5}, 40, {c.x(), c.y() + 5}, 66,
           {{0, QColor::fromRgbF(0, 0, 0, 0.26f)}, {1, QColor::fromRgbF(0, 0, 0, 0)}});
    p.save();
    QPainterPath disc;
    disc.addEllipse(QRectF(c.x() - 50, c.y() - 50, 100, 100));
    p.setClipPath(disc);
    QLinearGradient fill(QPointF(c.x(), c.y() - 50), QPointF(c.x(), c.y() + 50));
    fill.setColorAt(0, hex(0x5EDC7A));
    fill.setColorAt(1, hex(0x26B54A));
    p.fillRect(QRectF(QPointF(0, 0), size), fill);
    QPainterPath shine;
    shine.addEllipse(QRectF(c.x() - 42.5, c.y() - 50, 85, 55));
    // Intersects with the disc's clip instead of replacing it, so the shine stays inside the disc
    // where its ellipse is wider.
    p.setClipPath(shine, Qt::IntersectClip);
    QLinearGradient top(QPointF(c.x(), c.y() - 50), c);
    top.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.22f));
    top.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.fillRect(QRectF(QPointF(0, 0), size), top);
    p.restore();
}

void drawEmoji(QPainter& p, QSizeF size, const char* emoji) {
    // Where this font is not installed, Qt picks another, and the measurements below then come
    // from that one.
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(56);
    p.setFont(font);
    const QString text = QString::fromUtf8(emoji);
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.boundingRect(text);
    const double width = metrics.horizontalAdvance(text);
    const double x = (size.width() - width) / 2;
    // `drawText` places the baseline, and the box's top is negative above it. With a box 60 high
    // and a top of -50 on a canvas of 72, y is 6 + 50 = 56 and the glyph spans 6 to 66.
    const double y = (size.height() - bounds.height()) / 2 - bounds.top();
    p.drawText(QPointF(x, y), text);
}

void drawSparkDot(QPainter& p, QSizeF s) {
    const QPointF c(s.width() / 2, s.height() / 2);
    // The fixed radius of 32 is half the 64 wide canvas, so the fade ends right at the edges.
    radial(p, s, c, 0, c, 32, whiteStops({1.0, 0.9, 0.28, 0}, {0, 0.16, 0.42, 1}));
}

// A streak from a point at the left to a round head at the right, brightening along the way. On
// the 128 by 16 canvas the head is centred at (120, 8) with radius 6.08, so the first line ends at
// its top, y = 1.92, and the arc runs clockwise to its bottom before closing at the tip.
void drawSparkTail(QPainter& p, QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    QPainterPath streak;
    streak.moveTo(0, h / 2);
    streak.lineTo(w - h / 2, 0.12 * h);
    streak.arcTo(QRectF(w - h / 2 - 0.38 * h, h / 2 - 0.38 * h, 0.76 * h, 0.76 * h), 90, -180);
    streak.closeSubpath();
    p.setClipPath(streak);
    QLinearGradient fill(QPointF(0, 0), QPointF(w, 0));
    fill.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0));
    fill.setColorAt(0.6, QColor::fromRgbF(1, 1, 1, 0.35f));
    fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 1));
    p.fillRect(QRectF(QPointF(0, 0), size), fill);
}

// Varies just from top to bottom, so a canvas 4 wide is enough to be stretched over a window. The
// colour comes from the tint.
void drawSky(QPainter& p, QSizeF size) {
    QLinearGradient fill(QPointF(0, 0), QPointF(0, size.height()));
    fill.setColorAt(0, QColor::fromRgbF(1, 1, 1, 1));
    fill.setColorAt(0.55, QColor::fromRgbF(1, 1, 1, 0.75f));
    fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.3f));
    p.fillRect(QRectF(QPointF(0, 0), size), fill);
}

} // namespace

// Sizes in drawing units; the stored image has twice as many pixels each way. Several drawing
// functions hold coordinates made for these exact sizes, so the two must change together.
QSizeF CelebrationTextures::canvasSize(TextureKind kind) {
    switch (kind) {
    case TextureKind::none:
        return {0, 0};
    case TextureKind::softDot:
    case TextureKind::sparkle:
    case TextureKind::coinFace:
    case TextureKind::coinEdge:
    case TextureKind::star:
    case TextureKind::heart:
    case TextureKind::sparkDot:
        return {64, 64};
    case TextureKind::confettiStrip:
        return {20, 12};
    case TextureKind::confettiDot:
        return {16, 16};
    case TextureKind::confettiCurl:
        return {32, 13};
    case TextureKind::balloon:
        return {64, 83.8};
    case TextureKind::balloonString:
        return {12, 100};
    case TextureKind::checkDisc:
        return {140, 140};
    case TextureKind::emoji:
        return {72, 72};
    case TextureKind::sparkTail:
        return {128, 16};
    case TextureKind::skyGradient:
        return {4, 256};
    }
    return {0, 0};
}

// Runs `draw` in canvas units on a transparent image of double resolution. Fractional sizes round
// up: a height of 83.8 becomes 168 pixels. The fill is needed because a new QImage holds undefined
// pixels.
QImage CelebrationTextures::renderTexture(QSizeF size, const std::function<void(QPainter&, QSizeF)>& draw) {
    QImage image(int(std::ceil(size.width() * 2)), int(std::ceil(size.height() * 2)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    draw(painter, size);
    // Ends painting before the image is returned, so no active painter is left on it.
    painter.end();
    return image;
}

QImage CelebrationTextures::draw(core::TextureRef texture) const {
    const QSizeF size = canvasSize(texture.kind);
    // Negative indices count as 0 and large ones wrap around: with a palette of 5, index 7 takes
    // entry 2. An empty palette gives white, while the emoji list is expected to have at least one
    // entry.
    const auto index = static_cast<std::size_t>(std::max(texture.index, 0));
    const auto pick = [index](const std::vector<CelebrationColor>& palette) {
        return palette.empty() ? CelebrationColor::white(1) : palette[index % palette.size()];
    };
    switch (texture.kind) {
    case TextureKind::none:
        return {};
    case TextureKind::softDot:
        return renderTexture(size, drawSoftDot);
    case TextureKind::sparkle:
        return renderTexture(size, drawSparkle);
    case TextureKind::confettiStrip:
        return renderTexture(size, [](QPainter& p, QSizeF s) {
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(0, 0), s), 2, 2);
            p.fillPath(path, Qt::white);
        });
    case TextureKind::confettiDot:
        return renderTexture(size, [](QPainter& p, QSizeF s) {
            QPainterPath path;
            path.addEllipse(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
            p.fillPath(path, Qt::white);
        });
    case TextureKind::confettiCurl:
        return renderTexture(size, [](QPainter& p, QSizeF s) {
            QPolygonF line;
            // One full sine wave in 17 points. At 13 high it swings 3.64 from the middle and half
            // the pen adds 2.34, which keeps the stroke inside the canvas.
            for (int i = 0; i <= 16; ++i) {
                line << QPointF(2 + (s.width() - 4) * i / 16.0,
                                s.height() / 2 +
                                    std::sin(2 * std::numbers::pi * i / 16.0) * 0.28 * s.height());
            }
            p.setPen(QPen(Qt::white, 0.36 * s.height(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(line);
        });
    case TextureKind::coinFace:
        return renderTexture(size, drawCoinFace);
    case TextureKind::coinEdge:
        return renderTexture(size, [](QPainter& p, QSizeF s) {
            QPainterPath path;
            path.addEllipse(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
            p.fillPath(path, QColor(107, 67, 0));
        });
    case TextureKind::balloon: {
        const CelebrationColor color = pick(core::balloonPalette());
        return renderTexture(size, [color](QPainter& p, QSizeF s) { drawBalloon(p, s, color); });
    }
    case TextureKind::balloonString:
        return renderTexture(size, drawBalloonString);
    case TextureKind::star: {
        const CelebrationColor color = pick(core::goldPalette());
        return renderTexture(size, [color](QPainter& p, QSizeF s) { drawStar(p, s, color); });
    }
    case TextureKind::heart: {
        const CelebrationColor color = pick(core::heartPalette());
        return renderTexture(size, [color](QPainter& p, QSizeF s) { drawHeart(p, s, color); });
    }
    case TextureKind::checkDisc:
        return renderTexture(size, drawCheckDisc);
    case TextureKind::emoji: {
        const auto& emoji = core::celebrationEmoji();
        const char* glyph = emoji[index % emoji.size()];
        return renderTexture(size, [glyph](QPainter& p, QSizeF s) { drawEmoji(p, s, glyph); });
    }
    case TextureKind::sparkDot:
        return renderTexture(size, drawSparkDot);
    case TextureKind::sparkTail:
        return renderTexture(size, drawSparkTail);
    case TextureKind::skyGradient:
        return renderTexture(size, drawSky);
    }
    return {};
}

const QImage& CelebrationTextures::image(core::TextureRef texture) {
    // Uses the index as given, before any wrapping, so two indices that wrap to the same colour
    // are drawn and kept separately.
    const std::pair<int, int> key{static_cast<int>(texture.kind), texture.index};
    auto it = m_images.find(key);
    if (it == m_images.end()) {
        it = m_images.emplace(key, draw(texture)).first;
    }
    return it->second;
}

// `pixels` is the width the picture will have on screen. The copy returned is usually larger and
// is scaled by the caller; for a target wider than the master it is the master's own size.
const QImage& CelebrationTextures::tinted(core::TextureRef texture, QRgb tint, double pixels) {
    const QImage& base = image(texture);
    // Size level: the base halved until one more halving would be smaller than the target.
    int level = 0;
    int width = base.width();
    // For a master 128 wide and a target of 30, the width goes to 64 and then 32; 16 would be too
    // small, so it stops at level 2. Halving ends after five levels, or before the width drops
    // under 4.
    for (int half = width / 2; half >= pixels && half >= 4 && level < 5; half = width / 2) {
        width = half;
        ++level;
    }
    // Packs the fields into separate bit ranges: kind from bit 40, the index's low byte from 32,
    // level from 24, then a byte per colour channel. Channels keep their top five bits, so nearly
    // equal tints share a copy; the tint's alpha plays no part.
    const quint64 key = (quint64(quint32(texture.kind)) << 40) |
                        (quint64(quint32(texture.index) & 0xFF) << 32) | (quint64(level) << 24) |
                        (quint64(qRed(tint) >> 3) << 16) | (quint64(qGreen(tint) >> 3) << 8) |
                        quint64(qBlue(tint) >> 3);
    auto it = m_tinted.find(key);
    if (it != m_tinted.end()) {
        return *it;
    }
    // A deep copy at level 0, since the pixels are recoloured in place and the cached master has
    // to stay untinted.
    QImage result = level == 0
                        ? base.copy()
                        : base.scaled(std::max(base.width() >> level, 1), std::max(base.height() >> level, 1),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Spreads the five bits back over 0 to 255: 200 becomes 25 and then 205, while 255 becomes 31
    // and then exactly 255. White therefore stays white and skips the loop below.
    const int r = (qRed(tint) >> 3) * 255 / 31;
    const int g = (qGreen(tint) >> 3) * 255 / 31;
    const int b = (qBlue(tint) >> 3) * 255 / 31;
    if (r != 255 || g != 255 || b != 255) {
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x) {
                const QRgb px = line[x];
                // Pixels are premultiplied, and factors of at most 255 never raise a channel above
                // its alpha. White at half opacity, 128 in all four channels, gets a red of 128 *
                // 205 / 255 = 102 with its alpha unchanged.
                line[x] = qRgba(qRed(px) * r / 255, qGreen(px) * g / 255, qBlue(px) * b / 255, qAlpha(px));
            }
        }
    }
    return *m_tinted.emplace(key, std::move(result));
}

// Returns the texture's coverage at an exact size, without colour, so one mask serves all tints.
// Sizes below 1 or above the limit give a null image, which callers avoid by checking first.
const QImage& CelebrationTextures::mask(core::TextureRef texture, QSize pixels) {
    static const QImage none;
    if (pixels.width() < 1 || pixels.height() < 1 || pixels.width() > kMaxMaskSide ||
        pixels.height() > kMaxMaskSide) {
        return none;
    }
    // Width and height have 16 bits each here, so the side limit must stay below 65536 for the
    // fields not to overlap.
    const quint64 key = (quint64(quint32(texture.kind)) << 40) |
                        (quint64(quint32(texture.index) & 0xFF) << 32) | (quint64(pixels.width()) << 16) |
                        quint64(pixels.height());
    auto it = m_masks.find(key);
    if (it != m_masks.end()) {
        return *it;
    }
    // Scaled down by halves first, so every texel counts towards the small result.
    QImage source = image(texture);
    // Stops while the source is still at least twice the target. For 10 pixels from 128 it goes to
    // 64 and 32, since 16 would be under 20, and the last step scales 32 to 10.
    while (source.width() / 2 >= pixels.width() * 2 && source.height() / 2 >= pixels.height() * 2) {
        source = source.scaled(source.width() / 2, source.height() / 2, Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    }
    return *m_masks.insert(key, source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_Alpha8));
}

// For sprites copied to the screen pixel for pixel. The size is part of the key, so one that
// changes at each frame misses each time unless the caller rounds it into steps.
const QImage& CelebrationTextures::tintedExact(core::TextureRef texture, QRgb tint, QSize pixels) {
    QByteArray key;
    key.reserve(32);
    key.append(QByteArray::number(static_cast<int>(texture.kind)))
        .append(':')
        .append(QByteArray::number(texture.index))
        .append(':')
        .append(QByteArray::number(tint & 0xF8F8F8u))
        .append(':')
        .append(QByteArray::number(pixels.width()))
        .append('x')
        .append(QByteArray::number(pixels.height()));
    auto it = m_exact.find(key);
    if (it != m_exact.end()) {
        return *it;
    }
    // Bounds the memory by dropping everything at the first miss with more than 48 entries.
    // References returned earlier end here, so a caller must be done with one before the next
    // call.
    if (m_exact.size() > 48) {
        m_exact.clear();
    }
    // The longer side chooses the size level, so a wide texture keeps enough detail: a tail of 256
    // by 32 wanted at 96 by 12 is scaled from the 128 by 16 copy.
    const QImage& source = tinted(texture, tint, std::max(pixels.width(), pixels.height()));
    return *m_exact.insert(key, source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace brisvel::ui
