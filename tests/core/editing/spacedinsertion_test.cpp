/*
 * Checks how inserted text gets its outer spaces: its own are trimmed, then one space is added on
 * a side whose neighbour is neither missing, nor whitespace, nor a mark that belongs tight against
 * the text there. The tests share no state; each passes the text and its two neighbours and
 * compares the whole result.
 */
#include "core/editing/spacedinsertion.h"

#include <gtest/gtest.h>

using brisvel::core::spacedInsertion;

namespace {
struct Case {
    const char* name;
    // An empty optional means the text edge. A neighbour is one whole visible character, which may
    // be several code points: the flag below has two.
    std::optional<std::string> before;
    std::optional<std::string> after;
    const char* inserted;
};
} // namespace

TEST(SpacedInsertion, spacesFollowTheNeighbours) {
    // The inner double space has to survive; the trailing one goes, and returns only if the right
    // neighbour calls for it.
    const char* dictated = "dos  manzanas ";
    const Case cases[] = {
        {"end of the note", "r", std::nullopt, " dos  manzanas"},
        {"after a space", " ", std::nullopt, "dos  manzanas"},
        {"start of the note", std::nullopt, "y", "dos  manzanas "},
        {"before a full stop", "r", ".", " dos  manzanas"},
        {"in parentheses", "(", ")", "dos  manzanas"},
        {"in Spanish question marks", "\u00BF", "?", "dos  manzanas"},
        {"between words", "r", "y", " dos  manzanas "},
        {"next to a tab and a line break", "\t", "\n", "dos  manzanas"},
        {"next to CR LF", "\r\n", "\r\n", "dos  manzanas"},
        {"after an emoji", "\U0001F44D", std::nullopt, " dos  manzanas"},
        {"before a flag", std::nullopt, "\U0001F1EA\U0001F1F8", "dos  manzanas "},
        {"before an ellipsis", "a", "\u2026", " dos  manzanas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spacedInsertion(dictated, c.before, c.after), c.inserted) << c.name;
    }
}

TEST(SpacedInsertion, everyMarkStopsTheSpaceOnItsSide) {
    for (const char* mark : {"(", "[", "{", "\u00BF", "\u00A1", "\u00AB", "\u201C", "\u2018", "\"", "'"}) {
        EXPECT_EQ(spacedInsertion("x", std::string(mark), std::nullopt), "x") << mark;
    }
    // Straight quotes stand in both lists because they can open or close.
    for (const char* mark :
         {".", ",", ";", ":", "!", "?", ")", "]", "}", "\u00BB", "\u201D", "\u2019", "\u2026", "\"", "'"}) {
        EXPECT_EQ(spacedInsertion("x", std::nullopt, std::string(mark)), "x") << mark;
    }
    // Closing marks before, opening marks after, are ordinary neighbours.
    EXPECT_EQ(spacedInsertion("x", std::string("."), std::string("(")), " x ");
    // A mark with a combining accent is another character.
    EXPECT_EQ(spacedInsertion("x", std::string("(\u0301"), std::nullopt), " x");
}

TEST(SpacedInsertion, aBlankTextInsertsNothing) {
    // Letters on both sides would give other text two spaces; Unicode spaces count as blank too.
    for (const char* blank : {"", " ", " \n\t ", "\u00A0\u2003"}) {
        EXPECT_EQ(spacedInsertion(blank, std::string("a"), std::string("b")), "") << blank;
    }
}
