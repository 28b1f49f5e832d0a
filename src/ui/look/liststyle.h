#pragma once

#include "core/list/reminderrowpresentation.h"
#include "core/list/swipeactions.h"
#include "ui/foundation/colorscheme.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace brisvel::ui {

// Colours, fonts and measures of the list screen, derived from the application's font and palette
// (light or dark). Everything the list draws takes its look from here; the list builds it again when the
// palette or the font changes.
struct ListStyle : ColorScheme {
    QFont body;
    QFont headline; // semibold body
    QFont subheadline;
    QFont footnote;
    QFont caption;
    QFont largeTitle;

    int margin = 16;       // between the window edge and a card
    int padding = 16;      // inside a card, left and right
    int rowPadding = 10;   // inside a row, top and bottom
    int sectionGap = 22;   // above a card without header
    int headerHeight = 34; // above a card with a header
    int radius = 11;
    int swipeButtonWidth = 76;

    static ListStyle fromApplication();
    static ListStyle forPalette(const QPalette& palette, const QFont& base);

    QColor color(core::CaptionStyle style) const;
    QColor color(core::ActionTint tint) const;
};

} // namespace brisvel::ui
