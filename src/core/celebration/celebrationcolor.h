#pragma once

#include <cstdint>
#include <vector>

namespace brisvel::core {

// An sRGB colour with components in 0...1 (not premultiplied).
struct CelebrationColor {
    double red = 1;
    double green = 1;
    double blue = 1;
    double alpha = 1;

    // An opaque colour from 0-255 components.
    static constexpr CelebrationColor rgb255(int r, int g, int b) {
        return {r / 255.0, g / 255.0, b / 255.0, 1.0};
    }
    static constexpr CelebrationColor white(double w, double a = 1) { return {w, w, w, a}; }
    bool operator==(const CelebrationColor&) const = default;
};

// from + (to - from) x t per component, alpha included; t is not clamped.
CelebrationColor lerpColor(const CelebrationColor& from, const CelebrationColor& to, double t);
// The rainbow palette walked by phase: whole turns wrap, fractions blend neighbouring entries.
CelebrationColor rainbowColor(double phase);

// Hue, saturation and brightness (each 0...1) and back.
struct HsbColor {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 1;
};
HsbColor toHsb(const CelebrationColor& color);
CelebrationColor fromHsb(const HsbColor& color);

// The shared palettes, built once.
const std::vector<CelebrationColor>& confettiPalette();
const std::vector<CelebrationColor>& balloonPalette();
const std::vector<CelebrationColor>& heartPalette();
const std::vector<CelebrationColor>& goldPalette();
const std::vector<CelebrationColor>& sparklePalette();
const std::vector<CelebrationColor>& rainbowPalette();
CelebrationColor goldColor();
CelebrationColor creamColor();
CelebrationColor checkGreen();
CelebrationColor checkGreenOnDark();

// The emoji of the emoji rain, as UTF-8, in order.
const std::vector<const char*>& celebrationEmoji();

} // namespace brisvel::core
