#include "core/foundation/dateformat.h"
#include "core/foundation/text.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <unicode/unistr.h>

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

TEST(Text, forEachGraphemeWalksTheSameClustersLazily) {
    const char* samples[] = {"",
                             "abc",
                             "a\r\nb\n\rc",
                             "e\u0301 año",
                             "a👍🏽b🇪🇸🇫🇷c",
                             "\"\u0301,;\t",
                             "ab\xFF\xC3 c\xE2\x82",
                             "x\u200D\U0001F469\u200D\U0001F4BB y",
                             "क्षि ok"};
    for (const char* sample : samples) {
        std::vector<std::string> walked;
        text::forEachGrapheme(sample, [&](std::string_view cluster) {
            walked.emplace_back(cluster);
            return true;
        });
        std::string joined;
        for (const auto& part : walked) {
            joined += part;
        }
        EXPECT_EQ(joined, sample);
        if (text::isValidUtf8(sample)) {
            EXPECT_EQ(walked, text::graphemes(sample)) << sample;
        }
    }
    // Stops when asked, and a visitor may walk another text on its own.
    std::vector<std::string> seen;
    text::forEachGrapheme("añb\u0301c", [&](std::string_view cluster) {
        text::forEachGrapheme("ü\u0308x", [](std::string_view) { return true; });
        seen.emplace_back(cluster);
        return seen.size() < 3;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ñ", "b\u0301"}));
}

TEST(Text, utf8CheckAndRepairMatchIcu) {
    EXPECT_TRUE(text::isValidUtf8(""));
    EXPECT_TRUE(text::isValidUtf8("plain ascii text, long enough for words"));
    EXPECT_TRUE(text::isValidUtf8("año 👍 \U0010FFFF \uFFFF"));
    for (const char* bad :
         {"\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
          "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3", "abcdefgh\xE2\x82", "\xE2\x28\xA1"}) {
        EXPECT_FALSE(text::isValidUtf8(bad)) << bad;
    }
    // The repair replaces each maximal ill-formed subpart with one U+FFFD, as ICU does.
    std::uint64_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int length = round % 24;
        for (int k = 0; k < length; ++k) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const auto pick = static_cast<unsigned>(state >> 56);
            // Mostly bytes around the interesting lead and trail ranges.
            bytes.push_back(static_cast<char>(pick % 3 == 0 ? 'a' : 0x7E + pick % 0x82));
        }
        std::string viaIcu;
        icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())))
            .toUTF8String(viaIcu);
        EXPECT_EQ(text::validUtf8(bytes), viaIcu);
        EXPECT_EQ(text::isValidUtf8(bytes), viaIcu == bytes);
    }
}

// The check passes sixteen-byte blocks of ASCII and two-byte sequences whole: sequences that straddle a
// block's edge, stray continuation bytes at its start and longer sequences inside it are read as ICU
// reads them.
TEST(Text, utf8CheckAgreesWithIcuAcrossBlocks) {
    const std::string a15(15, 'a');
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {a15 + "\xC3\xA9" + a15, true},      // lead at a block's last byte
        {a15 + "a\xA9" + a15, false},        // continuation at a block's first byte
        {"\xC3\xA9" + a15 + "\xC3", false},  // text ends inside a sequence
        {"\xC3" + a15 + a15, false},         // lead followed by ASCII
        {"\xC3\xC3\xA9" + a15 + a15, false}, // two leads
        {"\xC0\x80" + a15 + a15, false},     // overlong form inside a block
        {"\xE2\x82\xAC" + a15 + "\xC3\xA9" + a15, true},
        {a15 + "\xF0\x9F\x91\x8D" + a15, true}, // four-byte sequence across an edge
        {a15 + "\xED\xA0\x80" + a15, false},    // surrogate across an edge
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::isValidUtf8(c.bytes), c.valid) << c.bytes;
    }
    const std::array<std::string_view, 8> pieces{"a",    "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x91\x8D",
                                                 "\xC3", "\xA9",     "\xE2\x82",     "\xC0\x80"};
    std::uint64_t state = 777;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = round % 48;
        for (int k = 0; k < count; ++k) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const auto pick = static_cast<unsigned>(state >> 56);
            // Mostly ASCII and two-byte letters, now and then something else.
            bytes += pieces[pick % 16 < 12 ? pick % 2 : 2 + pick % 6];
        }
        std::string viaIcu;
        icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())))
            .toUTF8String(viaIcu);
        EXPECT_EQ(text::isValidUtf8(bytes), viaIcu == bytes) << bytes;
    }
}
