#include "core/foundation/dateformat.h"
#include "core/foundation/text.h"

#include <gtest/gtest.h>

using namespace brisvel::core;

TEST(Text, trimmingRemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(text::trimmed("  \t\nhola mundo\r\n "), "hola mundo");
    EXPECT_EQ(text::trimmed("\u00A0\u2003café\u3000"), "café");
    EXPECT_EQ(text::trimmed("\u200Bx"), "\u200Bx"); // zero-width space is not White_Space
    EXPECT_EQ(text::trimmed("   "), "");
    EXPECT_TRUE(text::isBlank(" \n\u00A0"));
    EXPECT_FALSE(text::isBlank(" a "));
    // Invalid UTF-8 comes back as valid text.
    EXPECT_EQ(text::trimmed(" a\xFF "), "a\uFFFD");
}

TEST(Text, foldingLowersAndDropsMarks) {
    EXPECT_EQ(text::folded("Límite"), "limite");
    EXPECT_EQ(text::folded("MIÉRCOLES Sábado Ñu"), "miercoles sabado nu");
    EXPECT_EQ(text::folded("e\u0301"), "e");
}

TEST(Text, graphemesCountUserPerceivedCharacters) {
    EXPECT_EQ(text::graphemeCount("año"), 3u);
    EXPECT_EQ(text::graphemeCount("e\u0301"), 1u);
    EXPECT_EQ(text::graphemeCount("👍🏽🇪🇸"), 2u);
    const auto parts = text::graphemes("a👍🏽");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], "👍🏽");
    EXPECT_TRUE(text::graphemes("").empty());
}

TEST(Text, collationFollowsTheLocale) {
    EXPECT_LT(text::localizedCompare("ñu", "oso", "es_ES"), 0);
    EXPECT_GT(text::localizedCompare("ñu", "nube", "es_ES"), 0);
    EXPECT_LT(text::localizedCompare("árbol", "bola", "es_ES"), 0);
}

TEST(DateFormat, skeletonsAndShortTimeFollowLocaleAndZone) {
    const Date date = Date::fromUnix(1736074800); // 2025-01-05 11:00 UTC, a Sunday
    EXPECT_EQ(formatSkeleton(date, "EEEdMMM", "es_ES", "Europe/Madrid"), "dom, 5 ene");
    EXPECT_EQ(formatShortTime(date, "es_ES", "Europe/Madrid"), "12:00");
    EXPECT_EQ(formatShortTime(date, "es_ES", "UTC"), "11:00");
    const auto english = formatShortTime(date, "en_US", "UTC");
    EXPECT_NE(english.find("11:00"), std::string::npos);
    EXPECT_NE(english.find("AM"), std::string::npos);
}
