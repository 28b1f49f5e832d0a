/*
 * Composites transformed sprites, plain images, enlarged low-resolution layers and tinted masks in
 * software, straight into the 32-bit premultiplied pixels of m_layer. The drawing methods all call
 * prepare() before anything else, even when they then draw nothing: while m_cleared is false it
 * empties the layer, or tells blit() to overwrite it instead. They then clip to the layer, turn
 * the opacity into an integer of at most 256 and mix pixels through the helpers at the top, which
 * treat two channels in one operation. The order of calls is the stacking order.
 */
#include "ui/celebration/spritecompositor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace brisvel::ui {

namespace {

// Each masked word holds two channels with 8 free bits above each. The weights add up to 256, so a
// lane reaches at most 255 x 256 = 65280 and never carries into its neighbour. With a = 100, b =
// 200 and t = 64 the result is (100 x 192 + 200 x 64) / 256 = 125.
inline std::uint32_t lerpPixel(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    // t in 0...256; per channel a + (b - a) x t / 256, two channels at a time.
    const std::uint32_t rbA = a & 0x00FF00FFu;
    const std::uint32_t agA = (a >> 8) & 0x00FF00FFu;
    const std::uint32_t rbB = b & 0x00FF00FFu;
    const std::uint32_t agB = (b >> 8) & 0x00FF00FFu;
    const std::uint32_t rb = ((rbA * (256 - t) + rbB * t) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((agA * (256 - t) + agB * t) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Multiplies all four channels by k / 256, rounding down. k must stay in 0...256: 256 returns the
// pixel unchanged, and a larger factor could spill from one channel into the next. Scaling alpha
// along with the colours keeps the pixel premultiplied.
inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t k) {
    const std::uint32_t rb = ((p & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Per channel min(a + b, 255), two channels at a time.
inline std::uint32_t addSaturating(std::uint32_t a, std::uint32_t b) {
    std::uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    // Bit 8 of each lane is the carry. Without a carry this sets only bit 8, which the final mask
    // drops; with one, 0x100 - 1 = 0xFF sets all the low bits. For example 200 + 100 = 0x12C,
    // which becomes 0x1FF and is masked to 255, while 100 + 50 stays 150.
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

inline std::uint32_t blendPixel(std::uint32_t destination, std::uint32_t source,
                                SpriteCompositor::Blend blend) {
    // Over an empty pixel both blends give the source itself, so the arithmetic can be skipped.
    if (destination == 0) {
        return source;
    }
    if (blend == SpriteCompositor::Blend::add) {
        return addSaturating(destination, source);
    }
    // Source-over for premultiplied pixels. Adding the top bit stretches 0...255 to 0...256, so a
    // fully transparent source leaves the destination exactly as it was (255 becomes 256). The
    // plain addition cannot overflow as long as no source channel exceeds its alpha: the scaled
    // destination is at most 255 - alpha.
    const std::uint32_t inverseAlpha = 255 - (source >> 24);
    return source + scalePixel(destination, inverseAlpha + (inverseAlpha >> 7));
}

} // namespace

// Returns true only for the first call on an uncleared layer, when an alpha-blended image covers
// it completely. The layer then still holds its old pixels, and the caller must write every one of
// them instead of blending. An image 802 wide at x = -2 covers a layer 800 wide, since -2 + 802 =
// 800. In the other first calls the layer is filled with transparent, and later calls change
// nothing.
bool SpriteCompositor::prepare(QPoint at, QSize size, Blend blend) {
    if (m_cleared) {
        return false;
    }
    m_cleared = true;
    if (blend == Blend::alpha && at.x() <= 0 && at.y() <= 0 && at.x() + size.width() >= m_layer.width() &&
        at.y() + size.height() >= m_layer.height()) {
        return true;
    }
    m_layer.fill(Qt::transparent);
    return false;
}

void SpriteCompositor::draw(const QImage& texture, const QTransform& transform, double opacity, Blend blend) {
    // The empty rectangle and the add blend rule out the overwrite case, so this call can only
    // clear. It comes before the early returns so that the layer is emptied even if this sprite
    // turns out to be invisible.
    prepare({}, {}, Blend::add);
    if (texture.isNull() || opacity <= 0.002 || !transform.isInvertible()) {
        return;
    }
    const int tw = texture.width();
    const int th = texture.height();
    // The box around the transformed texture, rounded outwards and clipped to the layer. For a
    // rotated sprite it also contains pixels outside the texture; the run computed for each row
    // leaves those out.
    const QRectF bounds = transform.mapRect(QRectF(0, 0, tw, th));
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.left())));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.top())));
    const int x1 = std::min(m_layer.width(), static_cast<int>(std::ceil(bounds.right())));
    const int y1 = std::min(m_layer.height(), static_cast<int>(std::ceil(bounds.bottom())));
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    if (!invertible) {
        return;
    }
    // Opacity in 256ths: 0.5 gives 128, and 1 or more gives 256, which lets the loops skip the
    // scaling. Just above the cutoff, 0.002 x 256 = 0.512 still rounds to 1.
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::min(opacity, 1.0) * 256));
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(texture.constBits());
    const qsizetype stride = texture.bytesPerLine() / 4;
    // Texture coordinates in 16.16 fixed point, sampled at pixel centres (minus half a texel for the
    // bilinear footprint).
    const double du = inverse.m11();
    const double dv = inverse.m12();
    // The mapping is affine, so one pixel to the right always moves the sample by the same (du,
    // dv). A sprite drawn at twice its size steps half a texel, 32768. The 64-bit type leaves room
    // for wide textures and for positions far outside them.
    const auto fixedDu = static_cast<std::int64_t>(std::llround(du * 65536));
    const auto fixedDv = static_cast<std::int64_t>(std::llround(dv * 65536));
    const std::int64_t maxU = static_cast<std::int64_t>(tw - 1) << 16;
    const std::int64_t maxV = static_cast<std::int64_t>(th - 1) << 16;
    // Small sprites (under 40 pixels across) sample the nearest texel: at that size the difference
    // does not show, and a fireworks peak draws thousands of them.
    const bool nearest = bounds.width() < 40 && bounds.height() < 40;
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(m_layer.scanLine(y));
        // Each row starts from the exact inverse mapping, so the rounding of the fixed-point steps
        // cannot build up from row to row.
        const QPointF start = inverse.map(QPointF(x0 + 0.5, y + 0.5));
        auto u = static_cast<std::int64_t>(std::llround((start.x() - 0.5) * 65536));
        auto v = static_cast<std::int64_t>(std::llround((start.y() - 0.5) * 65536));
        // The run of this row whose samples fall inside the texture: lo <= a + b k <= hi for both axes.
        double kLow = 0;
        double kHigh = x1 - x0 - 1;
        // Narrows the run to the k for which 0 <= a + b k <= hi. If b is 0 the coordinate is
        // constant along the row, which is then wholly in or wholly out, and kHigh = -1 marks it
        // empty. A negative b, from a mirrored or turned sprite, gives the two ends in reverse,
        // hence the swap. Starting two texels to the left with a step of one texel and hi = 63
        // texels, k runs from 2 to 65.
        const auto limit = [&kLow, &kHigh](double a, double b, double hi) {
            if (b == 0) {
                if (a < 0 || a > hi) {
                    kHigh = -1;
                }
                return;
            }
            double first = (0 - a) / b;
            double last = (hi - a) / b;
            if (first > last) {
                std::swap(first, last);
            }
            kLow = std::max(kLow, std::ceil(first));
            kHigh = std::min(kHigh, std::floor(last));
        };
        limit(static_cast<double>(u), static_cast<double>(fixedDu), static_cast<double>(maxU));
        limit(static_cast<double>(v), static_cast<double>(fixedDv), static_cast<double>(maxV));
        if (kHigh < kLow) {
            continue;
        }
        // Jumps to the first sample inside the texture; the integer product lands exactly where
        // stepping would have.
        const auto skip = static_cast<int>(kLow);
        u += fixedDu * skip;
        v += fixedDv * skip;
        const int runEnd = x0 + static_cast<int>(kHigh) + 1;
        for (int x = x0 + skip; x < runEnd; ++x, u += fixedDu, v += fixedDv) {
            if (nearest) {
                // Adding half a texel before the shift rounds to the nearest one: 2.75 gives 3.
                // There is no clamp here because the run already keeps both coordinates between
                // the first and the last texel.
                const std::uint32_t texel = pixels[static_cast<qsizetype>((v + 32768) >> 16) * stride +
                                                   static_cast<qsizetype>((u + 32768) >> 16)];
                if (texel != 0) {
                    line[x] = blendPixel(line[x], alpha >= 256 ? texel : scalePixel(texel, alpha), blend);
                }
                continue;
            }
            const std::int64_t cu = std::clamp<std::int64_t>(u, 0, maxU);
            const std::int64_t cv = std::clamp<std::int64_t>(v, 0, maxV);
            const auto iu = static_cast<int>(cu >> 16);
            const auto iv = static_cast<int>(cv >> 16);
            // The top 8 bits of the fraction become the blend weight: u = 2.75 gives texel 2 and
            // weight 192, so three quarters come from texel 3.
            const auto fu = static_cast<std::uint32_t>((cu >> 8) & 0xFF);
            const auto fv = static_cast<std::uint32_t>((cv >> 8) & 0xFF);
            // On the last column or row the neighbour would lie outside the image, so the edge
            // texel stands in for it.
            const int iu1 = std::min(iu + 1, tw - 1);
            const int iv1 = std::min(iv + 1, th - 1);
            const std::uint32_t* row0 = pixels + static_cast<qsizetype>(iv) * stride;
            const std::uint32_t* row1 = pixels + static_cast<qsizetype>(iv1) * stride;
            const std::uint32_t sample =
                lerpPixel(lerpPixel(row0[iu], row0[iu1], fu), lerpPixel(row1[iu], row1[iu1], fu), fv);
            if (sample == 0) {
                continue;
            }
            line[x] = blendPixel(line[x], alpha >= 256 ? sample : scalePixel(sample, alpha), blend);
        }
    }
}

namespace {

// Sums the rows of the reduced layers that cover target row `y` into `row` (target columns x0...),
// each reduced pixel repeated `factor` times; false when none covers the row.
bool widenedRow(std::span<const SpriteCompositor::Reduced> reduced, int y, int x0,
                std::vector<std::uint32_t>& row) {
    // The buffer is reused from row to row and the layers are summed into it, so it has to start
    // from zero.
    std::fill(row.begin(), row.end(), 0u);
    bool any = false;
    const int x1 = x0 + static_cast<int>(row.size());
    for (const SpriteCompositor::Reduced& layer : reduced) {
        // Integer division repeats a source row: with factor 4, target rows 8 to 11 all read row
        // 2. QRect's bottom() and right() are inclusive, hence the + 1 when the right edge is
        // turned into an exclusive target column below.
        const int source = y / layer.factor;
        if (source < layer.area.top() || source > layer.area.bottom()) {
            continue;
        }
        any = true;
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(layer.image->constScanLine(source));
        const int from = std::max(x0, layer.area.left() * layer.factor);
        const int to = std::min(x1, (layer.area.right() + 1) * layer.factor);
        for (int x = from; x < to; ++x) {
            auto& out = row[static_cast<std::size_t>(x - x0)];
            out = addSaturating(out, pixels[x / layer.factor]);
        }
    }
    return any;
}

// The reduced layers clipped to their images, and the target columns they cover together.
std::vector<SpriteCompositor::Reduced> clipped(std::span<const SpriteCompositor::Reduced> reduced, int width,
                                               int& x0, int& x1) {
    std::vector<SpriteCompositor::Reduced> kept;
    // Starting values for a minimum and a maximum. If no layer is kept they stay crossed, x0 =
    // width and x1 = 0, which callers take as nothing to draw.
    x0 = width;
    x1 = 0;
    for (SpriteCompositor::Reduced layer : reduced) {
        if (layer.image == nullptr || layer.factor < 1) {
            continue;
        }
        // The loop variable is a copy, so the caller's area is untouched. Keeping the area inside
        // the image is what lets widenedRow() read rows and columns without checks of its own.
        layer.area = layer.area.intersected(layer.image->rect());
        if (layer.area.isEmpty()) {
            continue;
        }
        x0 = std::min(x0, std::max(0, layer.area.left() * layer.factor));
        x1 = std::max(x1, std::min(width, (layer.area.right() + 1) * layer.factor));
        kept.push_back(layer);
    }
    return kept;
}

} // namespace

// With uniformRows each row of the image must be a single colour, because only its first visible
// pixel is read. The result tells whether the reduced layers were taken into this pass; on false
// they have not been drawn. That happens only when the image overwrites the whole layer and its
// rows are uniform.
bool SpriteCompositor::blit(const QImage& image, QPoint at, double opacity, Blend blend, bool uniformRows,
                            std::span<const Reduced> reduced) {
    const bool store = prepare(at, image.size(), blend);
    // A nearly invisible image is still written when it has to overwrite the layer; returning here
    // would leave the previous contents showing.
    if (image.isNull() || (opacity <= 0.002 && !store)) {
        return false;
    }
    const bool withReduced = !reduced.empty() && store && uniformRows;
    int hx0 = 0;
    int hx1 = 0;
    const std::vector<Reduced> layers =
        withReduced ? clipped(reduced, m_layer.width(), hx0, hx1) : std::vector<Reduced>{};
    std::vector<std::uint32_t> widened(static_cast<std::size_t>(std::max(0, hx1 - hx0)));
    int widenedFor = -1; // the smallest factor's source row the buffer holds
    bool widenedAny = false;
    // The widened sum is recomputed only when y / smallest changes. This relies on the other
    // factors being multiples of the smallest: with 4 and 8, rows 8 to 11 share source row 2 of
    // one and row 1 of the other.
    const int smallest =
        layers.empty()
            ? 1
            : std::min_element(layers.begin(), layers.end(), [](const Reduced& a, const Reduced& b) {
                  return a.factor < b.factor;
              })->factor;
    const int x0 = std::max(0, at.x());
    const int y0 = std::max(0, at.y());
    const int x1 = std::min(m_layer.width(), at.x() + image.width());
    const int y1 = std::min(m_layer.height(), at.y() + image.height());
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::min(opacity, 1.0) * 256));
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(m_layer.scanLine(y));
        // Shifted left by at.x() so that source can be indexed with the layer's x: for an image at
        // x = 10, source[10] is its first pixel.
        const auto* source = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y - at.y())) - at.x();
        if (uniformRows && x0 < x1) {
            const std::uint32_t pixel = alpha >= 256 ? source[x0] : scalePixel(source[x0], alpha);
            if (store) {
                std::fill(line + x0, line + x1, pixel);
                if (!widened.empty()) {
                    if (y / smallest != widenedFor) { // widened once for the rows it covers
                        widenedFor = y / smallest;
                        widenedAny = widenedRow(layers, y, hx0, widened);
                    }
                    if (widenedAny) {
                        for (int x = hx0; x < hx1; ++x) {
                            // Uses the row's colour directly instead of reading back what the fill
                            // has just written. The image spans the whole layer here, so hx0 to
                            // hx1 always lies within the filled part.
                            line[x] = addSaturating(pixel, widened[static_cast<std::size_t>(x - hx0)]);
                        }
                    }
                }
            } else {
                for (int x = x0; x < x1; ++x) {
                    line[x] = blendPixel(line[x], pixel, blend);
                }
            }
            continue;
        }
        // Transparent pixels are copied too, unlike in the blending loop below, since they have to
        // replace what the layer held before.
        if (store) {
            for (int x = x0; x < x1; ++x) {
                line[x] = alpha >= 256 ? source[x] : scalePixel(source[x], alpha);
            }
            continue;
        }
        if (blend == Blend::add) {
            // Without branches, so the compiler can work on several pixels at once: adding nothing
            // leaves a pixel as it was.
            if (alpha >= 256) {
                for (int x = x0; x < x1; ++x) {
                    line[x] = addSaturating(line[x], source[x]);
                }
            } else {
                for (int x = x0; x < x1; ++x) {
                    line[x] = addSaturating(line[x], scalePixel(source[x], alpha));
                }
            }
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t sample = source[x];
            if (sample == 0) {
                continue;
            }
            line[x] = blendPixel(line[x], alpha >= 256 ? sample : scalePixel(sample, alpha), blend);
        }
    }
    return withReduced;
}

// Adds one low-resolution layer at full strength, each of its pixels becoming a block of factor x
// factor target pixels.
void SpriteCompositor::addReduced(const Reduced& reduced) {
    prepare({}, {}, Blend::add);
    int x0 = 0;
    int x1 = 0;
    const std::vector<Reduced> layers =
        clipped(std::span<const Reduced>(&reduced, 1), m_layer.width(), x0, x1);
    if (layers.empty() || x0 >= x1) {
        return;
    }
    const Reduced& layer = layers.front();
    // Each source row is widened once, then added to the target rows it covers.
    std::vector<std::uint32_t> widened(static_cast<std::size_t>(x1 - x0));
    // Taken once for all rows: bits() on a QImage checks for shared data and detaches, which need
    // not be repeated inside the loops.
    auto* bits = reinterpret_cast<std::uint32_t*>(m_layer.bits());
    const qsizetype stride = m_layer.bytesPerLine() / 4;
    for (int y = layer.area.top(); y <= layer.area.bottom(); ++y) {
        // widenedRow() expects a target row and divides it by the factor, so the first row of the
        // block leads back to source row y. With factor 4, source row 2 is added to target rows 8
        // to 11, or fewer where the layer ends.
        widenedRow(layers, y * layer.factor, x0, widened);
        for (int row = y * layer.factor; row < std::min((y + 1) * layer.factor, m_layer.height()); ++row) {
            std::uint32_t* line = bits + static_cast<qsizetype>(row) * stride;
            for (int x = x0; x < x1; ++x) {
                line[x] = addSaturating(line[x], widened[static_cast<std::size_t>(x - x0)]);
            }
        }
    }
}

// The mask holds one byte of coverage per pixel and is drawn at its own size. The alpha of tint is
// ignored; transparency comes from the coverage and the opacity alone.
void SpriteCompositor::stamp(const QImage& mask, QPoint at, QRgb tint, double opacity, Blend blend) {
    prepare({}, {}, Blend::add);
    if (mask.isNull() || opacity <= 0.002) {
        return;
    }
    const int x0 = std::max(0, at.x());
    const int y0 = std::max(0, at.y());
    const int x1 = std::min(m_layer.width(), at.x() + mask.width());
    const int y1 = std::min(m_layer.height(), at.y() + mask.height());
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::min(opacity, 1.0) * 256));
    // The opaque tint as premultiplied channels: red and blue, alpha and green, two to a word.
    const std::uint32_t color = 0xFF000000u | (tint & 0x00FFFFFFu);
    auto* bits = reinterpret_cast<std::uint32_t*>(m_layer.bits());
    const qsizetype stride = m_layer.bytesPerLine() / 4;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* line = bits + static_cast<qsizetype>(y) * stride;
        const uchar* coverage = mask.constScanLine(y - at.y()) - at.x();
        if (blend == Blend::add) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t k = coverage[x] * alpha >> 8; // 0...255
                // Stretching k from 0...255 to 0...256 lets full coverage at full opacity give the
                // exact tint. Coverage 128 at opacity 0.5 gives k = 64, a quarter of the colour
                // and of its alpha, so the result is already premultiplied.
                line[x] = addSaturating(line[x], scalePixel(color, k + (k >> 7)));
            }
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t k = coverage[x] * alpha >> 8;
            // Zero coverage would leave the pixel unchanged, so the blend is skipped around the
            // dot.
            if (k != 0) {
                line[x] = blendPixel(line[x], scalePixel(color, k + (k >> 7)), blend);
            }
        }
    }
}

} // namespace brisvel::ui
