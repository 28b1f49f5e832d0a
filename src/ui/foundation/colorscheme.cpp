/*
 * Holds the light and dark colour sets and picks one by the lightness of a palette's window
 * colour. current() asks forPalette() with the application's palette, which asks isDarkPalette().
 * Each call builds a new scheme by value and nothing is cached, so a caller that keeps one must
 * ask again after a palette change.
 */
#include "ui/foundation/colorscheme.h"

#include "ui/artwork/appicondrawing.h"

#include <QGuiApplication>
#include <QPalette>

namespace brisvel::ui {

// The limit itself counts as light: a window grey of 127 gives 127/255 = 0.498 and is dark, 128
// gives 0.502 and is light.
bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor ColorScheme::reminderTint() {
    return appTint();
}

ColorScheme ColorScheme::light() {
    ColorScheme scheme;
    scheme.isDark = false;
    scheme.background = QColor(0xF2, 0xF2, 0xF7);
    scheme.card = QColor(0xFF, 0xFF, 0xFF);
    scheme.cardPressed = QColor(0xE5, 0xE5, 0xEA);
    scheme.separator = QColor(0xD8, 0xD8, 0xDC);
    scheme.primary = QColor(0x1C, 0x1C, 0x1E);
    scheme.secondary = QColor(0x6C, 0x6C, 0x70);
    scheme.disabled = QColor(0xB8, 0xB8, 0xBD);
    scheme.red = QColor(0xFF, 0x3B, 0x30);
    scheme.orange = QColor(0xFF, 0x95, 0x00);
    scheme.green = QColor(0x34, 0xC7, 0x59);
    scheme.indigo = QColor(0x58, 0x56, 0xD6);
    scheme.gray = QColor(0x8E, 0x8E, 0x93);
    // The focus ring follows the app's tint in both sets, so a new tint needs no change here.
    scheme.focus = reminderTint();
    return scheme;
}

ColorScheme ColorScheme::dark() {
    ColorScheme scheme;
    scheme.isDark = true;
    scheme.background = QColor(0x00, 0x00, 0x00);
    scheme.card = QColor(0x1C, 0x1C, 0x1E);
    scheme.cardPressed = QColor(0x2C, 0x2C, 0x2E);
    scheme.separator = QColor(0x38, 0x38, 0x3A);
    scheme.primary = QColor(0xFF, 0xFF, 0xFF);
    scheme.secondary = QColor(0x98, 0x98, 0x9F);
    scheme.disabled = QColor(0x58, 0x58, 0x5D);
    scheme.red = QColor(0xFF, 0x45, 0x3A);
    scheme.orange = QColor(0xFF, 0x9F, 0x0A);
    scheme.green = QColor(0x30, 0xD1, 0x58);
    scheme.indigo = QColor(0x5E, 0x5C, 0xE6);
    scheme.gray = QColor(0x63, 0x63, 0x66);
    scheme.focus = reminderTint();
    return scheme;
}

ColorScheme ColorScheme::forPalette(const QPalette& palette) {
    return isDarkPalette(palette) ? dark() : light();
}

ColorScheme ColorScheme::current() {
    return forPalette(QGuiApplication::palette());
}

} // namespace brisvel::ui
