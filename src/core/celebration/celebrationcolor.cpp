/*
 * Holds the celebration colours and the arithmetic to blend and convert them. Each palette is a
 * static inside its function, built at the first call, so it can be used during the start-up of
 * other static objects and its reference stays valid while the program runs. The rainbow is the
 * one palette that is also walked here: rainbowColor picks two neighbours and leaves the blend to
 * lerpColor. The conversions to and from hue carry alpha through unchanged.
 */
#include "core/celebration/celebrationcolor.h"

#include <algorithm>
#include <cmath>

namespace brisvel::core {

CelebrationColor lerpColor(const CelebrationColor& from, const CelebrationColor& to, double t) {
    return {from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t,
            from.blue + (to.blue - from.blue) * t, from.alpha + (to.alpha - from.alpha) * t};
}

// With seven entries, phase 0.5 gives x = 3.5, halfway between entries 3 and 4. Phase 0.95 gives
// 6.65 and blends the last entry into the first, so the cycle has no seam.
CelebrationColor rainbowColor(double phase) {
    const auto& palette = rainbowPalette();
    // Subtracting the floor also brings negative phases into range: -0.25 becomes 0.75.
    const double f = phase - std::floor(phase);
    const double count = static_cast<double>(palette.size());
    const double x = f * count;
    // A tiny negative phase can round f up to exactly 1, which makes x equal to the count; the
    // modulo then turns index 7 into 0 instead of reading past the end.
    const auto i = static_cast<std::size_t>(std::floor(x)) % palette.size();
    const std::size_t j = (i + 1) % palette.size();
    return lerpColor(palette[i], palette[j], x - std::floor(x));
}

// For 52, 199, 89 the largest part is green and delta is 147, so the hue is (2 + 37 / 147) / 6,
// about 0.375, and the saturation is 147 / 199, about 0.74.
HsbColor toHsb(const CelebrationColor& color) {
    const double maxValue = std::max({color.red, color.green, color.blue});
    const double minValue = std::min({color.red, color.green, color.blue});
    const double delta = maxValue - minValue;
    HsbColor result;
    result.alpha = color.alpha;
    result.brightness = maxValue;
    // Black has no largest part to divide by and gets saturation 0.
    result.saturation = maxValue > 0 ? delta / maxValue : 0;
    // Greys have no hue; they keep the default 0, which also avoids dividing by zero.
    if (delta > 0) {
        double hue = 0;
        // Exact comparison works because maxValue is a copy of one of the three. On a tie the
        // earlier branch wins: pure yellow gives 1 / 6 from the red one.
        if (maxValue == color.red) {
            hue = (color.green - color.blue) / delta;
        } else if (maxValue == color.green) {
            hue = 2 + (color.blue - color.red) / delta;
        } else {
            hue = 4 + (color.red - color.green) / delta;
        }
        hue /= 6;
        // Reds that lean to blue come out negative: 255, 45, 85 gives about -0.032, which wraps to
        // 0.968.
        if (hue < 0) {
            hue += 1;
        }
        result.hue = hue;
    }
    return result;
}

CelebrationColor fromHsb(const HsbColor& color) {
    // Whole turns of hue drop out, so 1.25 and 0.25 give the same colour.
    const double h = (color.hue - std::floor(color.hue)) * 6;
    const double s = color.saturation;
    const double v = color.brightness;
    const double sector = std::floor(h);
    const double f = h - sector;
    // Within a sector p is the lowest part, q falls from v to p and t rises from p to v. Hue 0.5
    // at full saturation and brightness lands in sector 3 with f = 0, giving 0, 1, 1.
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    // The wrapped hue can round up to 1 and give sector 6, which the modulo takes back to 0.
    switch (static_cast<int>(sector) % 6) {
    case 0:
        return {v, t, p, color.alpha};
    case 1:
        return {q, v, p, color.alpha};
    case 2:
        return {p, v, t, color.alpha};
    case 3:
        return {p, q, v, color.alpha};
    case 4:
        return {t, p, v, color.alpha};
    default:
        return {v, p, q, color.alpha};
    }
}

const std::vector<CelebrationColor>& confettiPalette() {
    static const std::vector<CelebrationColor> palette{
        CelebrationColor::rgb255(242, 97, 51),  CelebrationColor::rgb255(255, 197, 61),
        CelebrationColor::rgb255(52, 199, 89),  CelebrationColor::rgb255(50, 173, 230),
        CelebrationColor::rgb255(61, 123, 255), CelebrationColor::rgb255(175, 82, 222),
        CelebrationColor::rgb255(255, 79, 139), CelebrationColor::rgb255(255, 59, 48)};
    return palette;
}

const std::vector<CelebrationColor>& balloonPalette() {
    static const std::vector<CelebrationColor> palette{
        CelebrationColor::rgb255(255, 59, 78),  CelebrationColor::rgb255(255, 138, 42),
        CelebrationColor::rgb255(255, 210, 63), CelebrationColor::rgb255(60, 203, 108),
        CelebrationColor::rgb255(58, 134, 255), CelebrationColor::rgb255(155, 93, 229),
        CelebrationColor::rgb255(255, 94, 170), CelebrationColor::rgb255(46, 196, 182)};
    return palette;
}

const std::vector<CelebrationColor>& heartPalette() {
    static const std::vector<CelebrationColor> palette{
        CelebrationColor::rgb255(255, 45, 85),   CelebrationColor::rgb255(255, 79, 123),
        CelebrationColor::rgb255(255, 111, 145), CelebrationColor::rgb255(255, 143, 171),
        CelebrationColor::rgb255(224, 69, 123),  CelebrationColor::rgb255(255, 90, 95)};
    return palette;
}

const std::vector<CelebrationColor>& goldPalette() {
    static const std::vector<CelebrationColor> palette{
        CelebrationColor::rgb255(255, 210, 63), CelebrationColor::rgb255(255, 194, 26),
        CelebrationColor::rgb255(255, 224, 102), CelebrationColor::rgb255(255, 176, 32)};
    return palette;
}

const std::vector<CelebrationColor>& sparklePalette() {
    static const std::vector<CelebrationColor> palette{
        CelebrationColor::rgb255(52, 199, 89), CelebrationColor::rgb255(255, 197, 61),
        CelebrationColor::rgb255(242, 97, 51), CelebrationColor::rgb255(50, 173, 230),
        CelebrationColor::rgb255(255, 79, 139)};
    return palette;
}

// The order matters: rainbowColor blends each entry into the next and the last into the first, so
// moving one changes the colours in between.
const std::vector<CelebrationColor>& rainbowPalette() {
    static const std::vector<CelebrationColor> palette{
        CelebrationColor::rgb255(242, 97, 51),  CelebrationColor::rgb255(255, 79, 139),
        CelebrationColor::rgb255(175, 82, 222), CelebrationColor::rgb255(94, 92, 230),
        CelebrationColor::rgb255(50, 173, 230), CelebrationColor::rgb255(52, 199, 89),
        CelebrationColor::rgb255(255, 197, 61)};
    return palette;
}

CelebrationColor goldColor() {
    return CelebrationColor::rgb255(255, 208, 64);
}
CelebrationColor creamColor() {
    return CelebrationColor::rgb255(255, 250, 230);
}
// The same green as in the confetti, sparkle and rainbow palettes, but written out separately; a
// change here does not reach them.
CelebrationColor checkGreen() {
    return CelebrationColor::rgb255(52, 199, 89);
}
CelebrationColor checkGreenOnDark() {
    return CelebrationColor::rgb255(94, 220, 122);
}

// Narrow literals use the compiler's execution character set, so the UTF-8 promise depends on that
// being UTF-8. The pointers refer to literals and need no freeing.
const std::vector<const char*>& celebrationEmoji() {
    static const std::vector<const char*> emoji{"\U0001F389", "\U0001F973", "\U0001F38A", "\U0001F44F",
                                                "\U0001F64C", "\U0001F3C6", "\U0001F4AA", "\U0001F929",
                                                "\U0001F4AF", "\u2705"};
    return emoji;
}

} // namespace brisvel::core
