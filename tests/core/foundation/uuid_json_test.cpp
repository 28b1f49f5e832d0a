/*
 * Checks the text form of Uuid and the JSON helpers built on nlohmann's types. Bad input shows up
 * in different ways: parsing and scalar conversion give an empty result, ObjectReader throws
 * DecodeError with the path of the field, and array reading returns a status. The tests share no
 * state, and the JSON ones go from single values through objects and writing to arrays read
 * element by element.
 */
#include "core/foundation/json.h"
#include "core/foundation/uuid.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using namespace brisvel::core;

TEST(Uuid, textIsUpperCaseAndParsingAcceptsOnlyTheCanonicalShape) {
    const auto id = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(Uuid::parse(id->toString()), id);
    // Each text breaks one rule: empty, no hyphens, braces, a final G that is no hex digit, a
    // hyphen one place late with the length unchanged, a trailing space.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5G", "E621E1F8-C36C-495A-93FC0-C247A3E6E5F",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5F "}) {
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    }
}

TEST(Uuid, randomIdsAreVersionFourAndDistinct) {
    std::set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Uuid id = Uuid::random();
        // Two groups and their hyphens take 8 + 1 + 4 + 1 = 14 characters, so index 14 is the
        // first digit of the third group, where the version stands.
        EXPECT_EQ(id.toString()[14], '4');
        EXPECT_TRUE(seen.insert(id).second);
    }
}

TEST(Json, strictConversionsTellIntegersFractionsAndBooleans) {
    using json::Json;
    EXPECT_EQ(json::asInt64(Json::parse("5")), 5);
    EXPECT_EQ(json::asInt64(Json::parse("5.0")), 5);
    EXPECT_FALSE(json::asInt64(Json::parse("5.5")));
    EXPECT_FALSE(json::asInt64(Json::parse("true")));
    EXPECT_FALSE(json::asInt64(Json::parse("\"5\"")));
    // This is 2^64 - 1, past INT64_MAX: it must be refused, not wrapped to -1.
    EXPECT_FALSE(json::asInt64(Json::parse("18446744073709551615")));
    EXPECT_EQ(json::asInt64(Json::parse("-9223372036854775808")), INT64_MIN);
    // It has no fraction, so only a range check can refuse it; converting such a double to an
    // integer first would be undefined.
    EXPECT_FALSE(json::asInt64(Json::parse("1e300")));
    EXPECT_FALSE(json::asBool(Json::parse("1")));
    EXPECT_EQ(json::asDouble(Json::parse("3")), 3.0);
    EXPECT_FALSE(json::asDouble(Json::parse("false")));
}

TEST(Json, objectReaderTellsMissingFromNullAndNamesThePath) {
    const auto value = json::parse(R"({"a": 1, "b": null, "c": "x", "d": 2.5})");
    ASSERT_TRUE(value);
    const json::ObjectReader reader(*value, "[2].rule");
    EXPECT_EQ(reader.requiredInt("a"), 1);
    // For an optional read, null and an absent key both give nullopt; a value of the wrong type
    // still throws.
    EXPECT_EQ(reader.optionalInt("b"), std::nullopt);
    EXPECT_EQ(reader.optionalInt("missing"), std::nullopt);
    EXPECT_FALSE(reader.hasValue("b"));
    // Caught by hand rather than with EXPECT_THROW because the path matters: the reader's prefix
    // "[2].rule" plus the key "d".
    try {
        (void)reader.optionalInt("d");
        FAIL() << "a fraction is not an integer";
    } catch (const json::DecodeError& error) {
        EXPECT_EQ(error.path(), "[2].rule.d");
    }
    EXPECT_THROW((void)reader.requiredInt("b"), json::DecodeError);
    EXPECT_THROW((void)reader.requiredString("missing"), json::DecodeError);
    EXPECT_THROW((void)reader.optionalBool("a"), json::DecodeError);
    EXPECT_THROW(json::ObjectReader(json::Json::array(), ""), json::DecodeError);
    EXPECT_FALSE(json::parse("{\"a\":"));
}

TEST(Json, writerKeepsFieldOrderOrSortsAndWritesIntegralDoublesPlainly) {
    json::OrderedJson value;
    value["zeta"] = 1;
    value["alpha"] = json::fromDate(Date{788918400.0});
    value["mid"] = json::OrderedJson::array({0.5, true, nullptr, "a/b\"\n\x01"});
    // Slashes are escaped by default, and 788918400.0 is written without ".0".
    EXPECT_EQ(json::write(value), R"({"zeta":1,"alpha":788918400,"mid":[0.5,true,null,"a\/b\"\n\u0001"]})");
    EXPECT_EQ(json::write(value, {.sortKeys = true, .escapeSlashes = false}),
              R"({"alpha":788918400,"mid":[0.5,true,null,"a/b\"\n\u0001"],"zeta":1})");
    EXPECT_EQ(json::write(json::OrderedJson(788918400.25)), "788918400.25");
}

TEST(Json, arrayElementsAreVisitedOneAtATime) {
    std::vector<std::string> seen;
    const auto visit = [&](std::size_t index, const json::Json& element) {
        // dump() writes no spaces, so "[3, []]" is recorded as "2=[3,[]]".
        seen.push_back(std::to_string(index) + "=" + element.dump());
    };
    EXPECT_EQ(
        json::forEachArrayElement(R"([{"a":[1,{"b":null}],"c":"x"}, 2, [3, []], "s", true, null])", visit),
        json::ArrayReadStatus::ok);
    EXPECT_EQ(seen, (std::vector<std::string>{R"(0={"a":[1,{"b":null}],"c":"x"})", "1=2", "2=[3,[]]",
                                              R"(3="s")", "4=true", "5=null"}));
    seen.clear();
    EXPECT_EQ(json::forEachArrayElement("[]", visit), json::ArrayReadStatus::ok);
    EXPECT_TRUE(seen.empty());
    for (const char* notArray : {R"({"a":1})", "3", "\"[1]\"", "null"}) {
        EXPECT_EQ(json::forEachArrayElement(notArray, visit), json::ArrayReadStatus::notArray) << notArray;
    }
    // Only the status is checked here; whether the 1 of "[1, 2" is visited before the error is
    // left open.
    for (const char* notJson : {"", "[1, 2", "[1,]", "[1] [2]", "{\"a\":", "nope"}) {
        EXPECT_EQ(json::forEachArrayElement(notJson, visit), json::ArrayReadStatus::notJson) << notJson;
    }
}
