// One answer to "is this palette dark" for every screen (the list's colours, the toggle's track, the
// celebration's colours), switching at middle grey; and the app's tint as the Qt colour the style sheets
// and painters use.
#include "ui/foundation/colorscheme.h"

#include <QPalette>
#include <gtest/gtest.h>

using namespace brisvel;

namespace {

struct DarkCase {
    const char* name;
    QColor window;
    bool dark;
};

TEST(ColorScheme, isDarkPalette_switchesAtMiddleGrey) {
    const DarkCase cases[] = {
        {"black", QColor(0, 0, 0), true},
        {"the dark scheme's card", QColor(0x1C, 0x1C, 0x1E), true},
        {"grey just below the middle", QColor(127, 127, 127), true},
        {"grey at the middle", QColor(128, 128, 128), false},
        {"pure red, lightness one half", QColor(255, 0, 0), false},
        {"navy", QColor(0, 0, 128), true},
        {"the light scheme's background", QColor(0xF2, 0xF2, 0xF7), false},
        {"white", QColor(255, 255, 255), false},
    };
    for (const DarkCase& c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        EXPECT_EQ(ui::isDarkPalette(palette), c.dark) << c.name;
        EXPECT_EQ(ui::ColorScheme::forPalette(palette).isDark, c.dark) << c.name;
    }
}

TEST(ColorScheme, reminderTint_isTheAppTintIn8Bits) {
    // The value the style sheets wrote out before they were built from the one definition.
    EXPECT_EQ(ui::ColorScheme::reminderTint().rgb(), qRgb(242, 97, 51));
}

} // namespace
