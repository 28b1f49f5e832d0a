#pragma once

#include "core/list/reminderrowpresentation.h"
#include "core/list/swipeactions.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace brisvel::ui {

// Colours, fonts and measures of the list screen, derived once from the application's font and
// palette (light or dark). Everything the list draws takes its look from here.
struct ListStyle {
    // The app's tint and the calendar-event alarm colour.
    static QColor reminderTint() { return QColor::fromRgbF(0.95F, 0.38F, 0.20F); }
    static QColor eventTint() { return QColor::fromRgbF(0.0F, 0.60F, 0.66F); }

    QColor background;  // behind the cards
    QColor card;        // a section's rounded card
    QColor cardPressed; // a pressed row
    QColor separator;
    QColor primary;   // text
    QColor secondary; // muted text
    QColor red;
    QColor green;
    QColor indigo;
    QColor gray;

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
