/*
 * Turns a palette and a base font into the full set of list colours and fonts. The window colour
 * picks one of two fixed colour sets, and each font is the base font times a factor. The result is
 * a plain value that does not follow later changes, so callers ask for a new one when they need
 * the current look. The color functions then map the core's style and tint names to colours of
 * that set.
 */
#include "ui/list/liststyle.h"

#include <QApplication>

namespace brisvel::ui {

namespace {

QFont scaled(const QFont& base, double factor, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

} // namespace

ListStyle ListStyle::fromApplication() {
    return forPalette(QApplication::palette(), QApplication::font());
}

ListStyle ListStyle::forPalette(const QPalette& palette, const QFont& base) {
    ListStyle style;
    // Only the window colour decides: #202020 has a lightness of about 0.13 and gives the dark
    // set, #F0F0F0 about 0.94 and gives the light one.
    const bool dark = palette.color(QPalette::Window).lightnessF() < 0.5;
    if (dark) {
        style.background = QColor(0x00, 0x00, 0x00);
        style.card = QColor(0x1C, 0x1C, 0x1E);
        style.cardPressed = QColor(0x2C, 0x2C, 0x2E);
        style.separator = QColor(0x38, 0x38, 0x3A);
        style.primary = QColor(0xFF, 0xFF, 0xFF);
        style.secondary = QColor(0x98, 0x98, 0x9F);
        style.red = QColor(0xFF, 0x45, 0x3A);
        style.green = QColor(0x30, 0xD1, 0x58);
        style.indigo = QColor(0x5E, 0x5C, 0xE6);
        style.gray = QColor(0x63, 0x63, 0x66);
    } else {
        style.background = QColor(0xF2, 0xF2, 0xF7);
        style.card = QColor(0xFF, 0xFF, 0xFF);
        style.cardPressed = QColor(0xE5, 0xE5, 0xEA);
        style.separator = QColor(0xD8, 0xD8, 0xDC);
        style.primary = QColor(0x1C, 0x1C, 0x1E);
        style.secondary = QColor(0x6C, 0x6C, 0x70);
        style.red = QColor(0xFF, 0x3B, 0x30);
        style.green = QColor(0x34, 0xC7, 0x59);
        style.indigo = QColor(0x58, 0x56, 0xD6);
        style.gray = QColor(0x8E, 0x8E, 0x93);
    }
    QFont font = base;
    // A font whose size was set in pixels reports -1 points, and scaling that would give sizes Qt
    // rejects. With the fallback, body comes to 11.76 points.
    if (font.pointSizeF() <= 0) {
        font.setPointSizeF(10.5);
    }
    style.body = scaled(font, 1.12);
    style.headline = scaled(font, 1.12, QFont::DemiBold);
    style.subheadline = scaled(font, 1.0);
    style.footnote = scaled(font, 0.93);
    style.caption = scaled(font, 0.86);
    style.largeTitle = scaled(font, 2.1, QFont::Bold);
    return style;
}

// There is no default label, so a compiler that checks switches over enums can point out a newly
// added style; until it is handled, it gets the secondary colour.
QColor ListStyle::color(core::CaptionStyle style) const {
    switch (style) {
    case core::CaptionStyle::alert:
        return red;
    case core::CaptionStyle::tint:
        return reminderTint();
    case core::CaptionStyle::secondary:
        break;
    }
    return secondary;
}

// The tint none has no colour of its own and falls through to the secondary one.
QColor ListStyle::color(core::ActionTint tint) const {
    switch (tint) {
    case core::ActionTint::green:
        return green;
    case core::ActionTint::red:
        return red;
    case core::ActionTint::indigo:
        return indigo;
    case core::ActionTint::eventTint:
        return eventTint();
    case core::ActionTint::gray:
        return gray;
    case core::ActionTint::none:
        break;
    }
    return secondary;
}

} // namespace brisvel::ui
