/*
 * Checks which parts of a free text findLinks() turns into links, where each link ends and which
 * URL it gets. The helper found() cuts out each link's range and pairs it with its URL, so one
 * comparison covers position, target and order. Web addresses and mail addresses become links,
 * while other schemes and incomplete addresses stay plain text.
 */
#include "core/settings/linkdetector.h"

#include <gtest/gtest.h>

using namespace brisvel::core;

namespace linkdetector_test {

namespace {

struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> links; // (text of the link, url)
};

std::vector<std::pair<std::string, std::string>> found(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const TextLink& link : findLinks(text)) {
        // The range is half-open and counted in bytes of the text: begin is included and end is
        // not. These checks do not stop the test, so the substring below is still taken when one
        // fails.
        EXPECT_LT(link.begin, link.end);
        EXPECT_LE(link.end, text.size());
        out.emplace_back(std::string(text.substr(link.begin, link.end - link.begin)), link.url);
    }
    return out;
}

TEST(LinkDetector, findsWebAndMailLinksOnly) {
    const std::vector<Case> cases{
        {"Sala: https://meet.example.com/abc-def?x=1",
         {{"https://meet.example.com/abc-def?x=1", "https://meet.example.com/abc-def?x=1"}}},
        {"HTTP://EXAMPLE.ORG", {{"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG"}}},
        {"ver www.ejemplo.es.", {{"www.ejemplo.es", "http://www.ejemplo.es"}}},
        {"escribe a ana.lopez+cal@correo.example.com, gracias",
         {{"ana.lopez+cal@correo.example.com", "mailto:ana.lopez+cal@correo.example.com"}}},
        {"mailto:ana@example.com", {{"mailto:ana@example.com", "mailto:ana@example.com"}}},
        {"(https://example.com/a_(b)) y https://example.com/x).",
         {{"https://example.com/a_(b)", "https://example.com/a_(b)"},
          {"https://example.com/x", "https://example.com/x"}}},
        {"«https://example.com/reunión»", {{"https://example.com/reunión", "https://example.com/reunión"}}},
        {"<https://example.com/a>\"b\"", {{"https://example.com/a", "https://example.com/a"}}},
        {"dos: http://a.example y\nhttp://b.example!",
         {{"http://a.example", "http://a.example"}, {"http://b.example", "http://b.example"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(c.text), c.links) << c.text;
    }
}

TEST(LinkDetector, otherSchemesAndNearMissesAreText) {
    // Near misses include a scheme without a host, a letter directly before "https", a mail host
    // without a dot or with a one-letter ending, and two dots in a row before the "@".
    for (const char* text :
         {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,<b>x</b>", "ftp://example.com",
          "tel:+34600000000", "http://", "https:// espacio", "http:///camino", "www.", "xhttps://example.com",
          "nombre@host", "a@b.c", "@example.com", "ana..b@example.com", "Reunión a las 10:00. Sala 3.", ""}) {
        EXPECT_TRUE(findLinks(text).empty()) << text;
    }
    // A scheme hidden behind another one never becomes a link of its own.
    EXPECT_TRUE(found("javascript:https://example.com").empty());
}

TEST(LinkDetector, stopsAtControlCharactersAndUnicodeSpaces) {
    // The hex escape ends at "r", which is not a hex digit, so the string holds the control
    // character followed by "rest".
    EXPECT_EQ(found("https://example.com/a\x01rest"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"https://example.com/a", "https://example.com/a"}}));
    EXPECT_EQ(found("https://example.com/a\u00A0b"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"https://example.com/a", "https://example.com/a"}}));
    EXPECT_EQ(found("https://example.com/a\u2028b"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"https://example.com/a", "https://example.com/a"}}));
}

} // namespace

} // namespace linkdetector_test
