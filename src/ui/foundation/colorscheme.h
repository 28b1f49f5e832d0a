#pragma once

#include <QColor>

class QPalette;

namespace brisvel::ui {

// The colours of the app's grouped screens (the list, the import preview), one set for light and one
// for dark, chosen from the window colour of a Qt palette. Screens read it again when the palette
// changes, so a light/dark switch of the desktop reaches them while the app runs.
// Whether the palette is a dark one: its window colour is darker than middle grey (HSL lightness under
// one half). Every screen that draws differently in the dark asks this, so that all switch together.
bool isDarkPalette(const QPalette& palette);

struct ColorScheme {
    bool isDark = false;
    QColor background;  // behind the cards
    QColor card;        // a section's rounded card
    QColor cardPressed; // a pressed row
    QColor separator;
    QColor primary;   // text
    QColor secondary; // muted text
    QColor disabled;  // the text of a control that cannot be used now
    QColor red;
    QColor orange;
    QColor green;
    QColor indigo;
    QColor gray;
    QColor focus; // the ring around the row that has the keyboard focus

    static ColorScheme light();
    static ColorScheme dark();
    // Dark when the palette is dark (isDarkPalette).
    static ColorScheme forPalette(const QPalette& palette);
    // For the application's palette now.
    static ColorScheme current();

    // The app's tint and the calendar-event alarm colour, the same in both schemes.
    static QColor reminderTint();
    static QColor eventTint() { return QColor::fromRgbF(0.0F, 0.60F, 0.66F); }

    bool operator==(const ColorScheme&) const = default;
};

} // namespace brisvel::ui
