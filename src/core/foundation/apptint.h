#pragma once

namespace brisvel::core {

// An opaque sRGB colour, components 0...1.
struct SrgbColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    bool operator==(const SrgbColor&) const = default;
};

// The app's tint: its icon, its buttons and links, the keyboard focus ring and the cards of ringing
// reminders. Every colour of the app that is "the tint" is built from this one.
inline constexpr SrgbColor kAppTint{0.95, 0.38, 0.20};

} // namespace brisvel::core
