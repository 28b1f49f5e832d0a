/*
 * Turns a palette and one base font into the look of the list, and maps the core's caption styles
 * and action tints to colours of that look. The fonts are multiples of a single base size, so they
 * grow and shrink together.
 */
#include "ui/look/liststyle.h"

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
    // Fills only the inherited colour part; the measures keep the defaults given in the struct.
    static_cast<ColorScheme&>(style) = ColorScheme::forPalette(palette);
    QFont font = base;
    // A font sized in pixels reports -1 points, which can't be scaled, so 10.5 is used: body then
    // gets 10.5 * 1.12 = 11.76.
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

QColor ListStyle::color(core::CaptionStyle style) const {
    switch (style) {
    case core::CaptionStyle::alert:
        return red;
    case core::CaptionStyle::tint:
        return reminderTint();
    // Falls out of the switch to the final return, which also covers a value outside the enum.
    case core::CaptionStyle::secondary:
        break;
    }
    return secondary;
}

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
