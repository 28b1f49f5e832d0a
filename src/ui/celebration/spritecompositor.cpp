#include "ui/celebration/spritecompositor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

void SpriteCompositor::blit(const QImage& image, QPoint at, double opacity, Blend blend, bool uniformRows) {
    const bool store = prepare(at, image.size(), blend);
    if (image.isNull() || (opacity <= 0.002 && !store)) {
        return;
    }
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
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t sample = source[x];
            if (sample == 0) {
                continue;
            }
            line[x] = blendPixel(line[x], alpha >= 256 ? sample : scalePixel(sample, alpha), blend);
        }
    }
}

void SpriteCompositor::addDoubled(const QImage& half, QRect area) {
    prepare({}, {}, Blend::add);
    area = area.intersected(half.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(half.constScanLine(y));
        for (int row = 2 * y; row < std::min(2 * y + 2, m_layer.height()); ++row) {
            auto* line = reinterpret_cast<std::uint32_t*>(m_layer.scanLine(row));
            for (int x = area.left(); x <= area.right(); ++x) {
                const std::uint32_t pixel = source[x];
                if (pixel == 0) {
                    continue;
                }
                const int column = 2 * x;
                if (column < m_layer.width()) {
                    line[column] = addSaturating(line[column], pixel);
                }
                if (column + 1 < m_layer.width()) {
                    line[column + 1] = addSaturating(line[column + 1], pixel);
                }
            }
        }
    }
}

} // namespace brisvel::ui
