/*
 * Holds the plain JSON scanner to the full parser, and the single-value writers to the tree
 * writer. The scanner reports events to a handler; PlainJsonTree turns them into a tree that is
 * compared with the parsed one. The scanner may refuse valid text but must not accept text the
 * parser rejects, so the cases fall into three groups: both accept, only the parser accepts, both
 * refuse. The writer test compares exact output text.
 */
#include "core/foundation/json.h"
#include "plainjsontree.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

using namespace brisvel::core;
using brisvel::testing::PlainJsonTree;
using brisvel::testing::sameTree;

TEST(PlainJsonScanner, readsPlainTextExactlyAsTheParserDoes) {
    const std::string cases[] = {
        "[]",
        " \t\r\n[ ] \n",
        R"({"a":[1,-1,0,-0,1.5,-0.0,0.0,5.0,1e2,1E-2,2.5e+3,-7E+0,123456789012345678,-123456789012345678]})",
        R"([true,false,null,"",{},[],[{}],[[[]]]])",
        R"([1.7976931348623157e308,-1.7976931348623157e308,5e-324,2.2250738585072014e-308,0.1,123456789.123456789])",
        R"([762166800.123456,1e15,0.30000000000000004,9007199254740993,9007199254740993.0,1e-7])",
        // Escapes, a surrogate pair, raw UTF-8 of every length, DEL, an escaped NUL.
        std::string(
            R"(["\"\\\/\b\f\n\r\t","\u00e9\u00C9\u20ac\ud83c\udf82\uDBFF\uDFFF\u0000\u001f","é€🎂􏿿)") +
            '\x7f' + R"("])",
        // Duplicate keys: the last value, at the first key's place.
        R"({"a":1,"b":2,"a":[3]})",
        R"({ "k" : { "" : [ null , { "x" : "y" } ] } , "e\u0301" : -0 })",
    };
    for (const auto& text : cases) {
        // Both results are checked for presence before they are dereferenced. The comparison is
        // stricter than ==, which would let 5 pass for 5.0 and 0.0 for -0.0.
        const auto scanned = PlainJsonTree::scan(text);
        const auto parsed = json::parse(text);
        ASSERT_TRUE(scanned) << text;
        ASSERT_TRUE(parsed) << text;
        EXPECT_TRUE(sameTree(*scanned, *parsed))
            << text << "\nscanned " << scanned->dump() << "\nparsed  " << parsed->dump();
    }
    // The kinds the strict readers rely on: unsigned without a sign, signed with one, -0.0 kept.
    const auto numbers = PlainJsonTree::scan("[5,-5,-0,-0.0,5.0]");
    ASSERT_TRUE(numbers);
    EXPECT_TRUE((*numbers)[0].is_number_unsigned());
    EXPECT_TRUE((*numbers)[1].is_number_integer() && !(*numbers)[1].is_number_unsigned());
    // The minus sign alone makes -0 a signed integer, although its value is zero and it has no
    // fraction.
    EXPECT_TRUE((*numbers)[2].is_number_integer() && !(*numbers)[2].is_number_unsigned());
    // Only the sign bit can show this, since -0.0 == 0.0 is true.
    EXPECT_TRUE(std::signbit((*numbers)[3].get<double>()));
    EXPECT_TRUE((*numbers)[4].is_number_float());
}

TEST(PlainJsonScanner, givesUpOnWhatIsNotPlainWhetherValidOrNot) {
    std::string deep;
    // The <= gives one bracket more than kMaxDepth: with a limit of N the loop adds N + 1.
    for (int i = 0; i <= json::PlainJsonScanner<PlainJsonTree>::kMaxDepth; ++i) {
        deep += "[";
    }
    deep += std::string(deep.size(), ']');
    // nlohmann-json skips a byte-order mark and takes a NUL byte for the end of the text.
    const std::string validJson[] = {"\xEF\xBB\xBF[]", std::string("[1]\0x", 5), "[1234567890123456789]",
                                     "[-1234567890123456789]", deep};
    // The two long integers have 19 digits and still fit 64 bits, yet the scanner leaves them to
    // the parser, while the 18-digit ones in the test above are read. The text with a NUL is built
    // with an explicit length of 5, as it would otherwise end at the NUL and become a plain [1].
    for (const auto& text : validJson) {
        EXPECT_TRUE(json::parse(text)) << text;
        EXPECT_FALSE(PlainJsonTree::scan(text)) << text;
    }
    const std::string notJson[] = {
        "",
        " ",
        "[",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "[01]",
        "[-01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[+1]",
        "[1e]",
        "[1e+]",
        "[0x1]",
        "[1e400]",
        "[-1e400]",
        "[NaN]",
        "[tru]",
        "[nul]",
        "[True]",
        "[1] x",
        "[1]/*c*/",
        "[1][2]",
        "[\"abc]",
        "[\"a\x01\"]",
        "[\"a\tb\"]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"\\u12G4\"]",
        "[\"\\ud800\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800\\u0041\"]",
        "[\"\\ud800x\"]",
        "[\"\xC0\x80\"]",
        "[\"\xC1\xBF\"]",
        "[\"\xE0\x80\x80\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF0\x80\x80\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xF5\x80\x80\x80\"]",
        "[\"\x80\"]",
        "[\"\xC3\"]",
        "[\"\xE2\x82\"]",
        "[\"\xFF\"]",
        std::string("[\"a\0b\"]", 7),
    };
    // The byte sequences among these cover overlong forms (C0 80), encoded surrogates (ED A0 80),
    // values above U+10FFFF (F4 90 80 80), stray continuation bytes and cut-off characters. 1e400
    // is well-formed as a number but too large for a double, and counts as a failure for both.
    for (const auto& text : notJson) {
        EXPECT_FALSE(json::parse(text)) << text;
        EXPECT_FALSE(PlainJsonTree::scan(text)) << text;
    }
    // A handler that stops stops the scan.
    struct Refusing {
        // Numbers, booleans and null arrive here, strings do not.
        bool scalar(const json::Json&) { return false; }
        bool string(const std::string&) { return true; }
        bool key(const std::string&) { return true; }
        bool startObject() { return true; }
        bool endObject() { return true; }
        bool startArray() { return true; }
        bool endArray() { return true; }
    } refusing;
    // The string is accepted first, then the 1 reaches scalar() and ends the scan. The next text
    // is accepted because it holds no scalar, which shows that the handler's answer caused the
    // failure.
    EXPECT_FALSE(json::PlainJsonScanner<Refusing>("[\"a\",1]", refusing).scan());
    EXPECT_TRUE(json::PlainJsonScanner<Refusing>("[\"a\",{}]", refusing).scan());
}

TEST(Json, singleValueWritersGiveTheTreeWritersBytes) {
    // Integral doubles below 1e15 plainly, others in nlohmann-json's shortest round-trip form.
    const std::pair<double, const char*> doubles[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {1e-7, "1e-07"},
        {123456789.123456789, "123456789.12345679"},
        {762166800.123456, "762166800.123456"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1e+15"},
        {-1e15, "-1e+15"},
        {1.5e15, "1.5e+15"},
        {9007199254740992.0, "9.007199254740992e+15"},
        {1e21, "1e+21"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {0.0001, "0.0001"},
        {1e-5, "1e-05"},
        {-9223372036854775808.0, "-9.223372036854776e+18"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    // Each value goes through both routes, the direct append and the tree writer, so the two
    // cannot drift apart. The sign of -0.0 is lost on writing, and infinity and NaN become null
    // because JSON has no form for them.
    for (const auto& [value, expected] : doubles) {
        std::string out;
        json::appendDouble(out, value);
        EXPECT_EQ(out, expected) << value;
        EXPECT_EQ(json::write(json::OrderedJson(value)), expected) << value;
    }
    std::string out;
    // The appenders add to what the buffer holds and write no separators, so the commas are pushed
    // by hand. INT64_MIN is the edge case for the sign: its magnitude does not fit a signed 64-bit
    // integer.
    json::appendInteger(out, INT64_MIN);
    out.push_back(',');
    json::appendBool(out, false);
    out.push_back(',');
    json::appendString(out, "a/b\"\\\n\x01\x7f\xC3\xA9", {.escapeSlashes = true});
    out.push_back(',');
    json::appendString(out, "a/b", {.escapeSlashes = false});
    EXPECT_EQ(out, "-9223372036854775808,false,\"a\\/b\\\"\\\\\\n\\u0001\x7f\xC3\xA9\",\"a/b\"");
}
