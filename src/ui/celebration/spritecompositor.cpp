#include "ui/celebration/spritecompositor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace brisvel::ui {

namespace {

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

inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t k) {
    const std::uint32_t rb = ((p & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Per channel min(a + b, 255), two channels at a time.
inline std::uint32_t addSaturating(std::uint32_t a, std::uint32_t b) {
    std::uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

inline std::uint32_t blendPixel(std::uint32_t destination, std::uint32_t source,
                                SpriteCompositor::Blend blend) {
    if (destination == 0) {
        return source;
    }
    if (blend == SpriteCompositor::Blend::add) {
        return addSaturating(destination, source);
    }
    const std::uint32_t inverseAlpha = 255 - (source >> 24);
    return source + scalePixel(destination, inverseAlpha + (inverseAlpha >> 7));
}

} // namespace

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
    prepare({}, {}, Blend::add);
    if (texture.isNull() || opacity <= 0.002 || !transform.isInvertible()) {
        return;
    }
    const int tw = texture.width();
    const int th = texture.height();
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
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::min(opacity, 1.0) * 256));
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(texture.constBits());
    const qsizetype stride = texture.bytesPerLine() / 4;
    // Texture coordinates in 16.16 fixed point, sampled at pixel centres (minus half a texel for the
    // bilinear footprint).
    const double du = inverse.m11();
    const double dv = inverse.m12();
    const auto fixedDu = static_cast<std::int64_t>(std::llround(du * 65536));
    const auto fixedDv = static_cast<std::int64_t>(std::llround(dv * 65536));
    const std::int64_t maxU = static_cast<std::int64_t>(tw - 1) << 16;
    const std::int64_t maxV = static_cast<std::int64_t>(th - 1) << 16;
    // Small sprites (under 40 pixels across) sample the nearest texel: at that size the difference
    // does not show, and a fireworks peak draws thousands of them.
    const bool nearest = bounds.width() < 40 && bounds.height() < 40;
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(m_layer.scanLine(y));
        const QPointF start = inverse.map(QPointF(x0 + 0.5, y + 0.5));
        auto u = static_cast<std::int64_t>(std::llround((start.x() - 0.5) * 65536));
        auto v = static_cast<std::int64_t>(std::llround((start.y() - 0.5) * 65536));
        // The run of this row whose samples fall inside the texture: lo <= a + b k <= hi for both axes.
        double kLow = 0;
        double kHigh = x1 - x0 - 1;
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
        const auto skip = static_cast<int>(kLow);
        u += fixedDu * skip;
        v += fixedDv * skip;
        const int runEnd = x0 + static_cast<int>(kHigh) + 1;
        for (int x = x0 + skip; x < runEnd; ++x, u += fixedDu, v += fixedDv) {
            if (nearest) {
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
            const auto fu = static_cast<std::uint32_t>((cu >> 8) & 0xFF);
            const auto fv = static_cast<std::uint32_t>((cv >> 8) & 0xFF);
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

bool SpriteCompositor::blit(const QImage& image, QPoint at, double opacity, Blend blend, bool uniformRows,
                            const QImage* half, QRect halfArea) {
    const bool store = prepare(at, image.size(), blend);
    if (image.isNull() || (opacity <= 0.002 && !store)) {
        return false;
    }
    const bool withHalf = half != nullptr && store && uniformRows;
    if (withHalf) {
        halfArea = halfArea.intersected(half->rect());
    }
    std::vector<std::uint32_t> doubled;
    const int hx0 = withHalf ? std::max(0, 2 * halfArea.left()) : 0;
    const int hx1 = withHalf ? std::min(m_layer.width(), 2 * (halfArea.right() + 1)) : 0;
    if (withHalf && hx1 > hx0) {
        doubled.resize(static_cast<std::size_t>(hx1 - hx0));
    }
    int doubledRow = -1;
    const int x0 = std::max(0, at.x());
    const int y0 = std::max(0, at.y());
    const int x1 = std::min(m_layer.width(), at.x() + image.width());
    const int y1 = std::min(m_layer.height(), at.y() + image.height());
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::min(opacity, 1.0) * 256));
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(m_layer.scanLine(y));
        const auto* source = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y - at.y())) - at.x();
        if (uniformRows && x0 < x1) {
            const std::uint32_t pixel = alpha >= 256 ? source[x0] : scalePixel(source[x0], alpha);
            if (store) {
                std::fill(line + x0, line + x1, pixel);
                if (!doubled.empty() && y / 2 >= halfArea.top() && y / 2 <= halfArea.bottom()) {
                    if (y / 2 != doubledRow) { // widened once for its two rows
                        doubledRow = y / 2;
                        const auto* glow = reinterpret_cast<const std::uint32_t*>(half->constScanLine(y / 2));
                        for (int x = hx0; x < hx1; ++x) {
                            doubled[static_cast<std::size_t>(x - hx0)] = glow[x / 2];
                        }
                    }
                    for (int x = hx0; x < hx1; ++x) {
                        line[x] = addSaturating(pixel, doubled[static_cast<std::size_t>(x - hx0)]);
                    }
                }
            } else {
                for (int x = x0; x < x1; ++x) {
                    line[x] = blendPixel(line[x], pixel, blend);
                }
            }
            continue;
        }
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
    return withHalf;
}

void SpriteCompositor::addDoubled(const QImage& half, QRect area) {
    prepare({}, {}, Blend::add);
    area = area.intersected(half.rect());
    if (area.isEmpty()) {
        return;
    }
    const int x0 = 2 * area.left();
    const int x1 = std::min(2 * (area.right() + 1), m_layer.width());
    if (x0 >= x1) {
        return;
    }
    // Each source row is widened once into `doubled`, then added to its two target rows.
    std::vector<std::uint32_t> doubled(static_cast<std::size_t>(x1 - x0));
    auto* bits = reinterpret_cast<std::uint32_t*>(m_layer.bits());
    const qsizetype stride = m_layer.bytesPerLine() / 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(half.constScanLine(y));
        std::uint32_t any = 0;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t pixel = source[x / 2];
            doubled[static_cast<std::size_t>(x - x0)] = pixel;
            any |= pixel;
        }
        if (any == 0) {
            continue;
        }
        for (int row = 2 * y; row < std::min(2 * y + 2, m_layer.height()); ++row) {
            std::uint32_t* line = bits + static_cast<qsizetype>(row) * stride;
            for (int x = x0; x < x1; ++x) {
                line[x] = addSaturating(line[x], doubled[static_cast<std::size_t>(x - x0)]);
            }
        }
    }
}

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
                line[x] = addSaturating(line[x], scalePixel(color, k + (k >> 7)));
            }
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t k = coverage[x] * alpha >> 8;
            if (k != 0) {
                line[x] = blendPixel(line[x], scalePixel(color, k + (k >> 7)), blend);
            }
        }
    }
}

} // namespace brisvel::ui
