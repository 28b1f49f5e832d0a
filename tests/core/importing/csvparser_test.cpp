#include "core/importing/csvparser.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Row = CSVParser::Row;
using Fields = std::vector<std::string>;

namespace brisvel::core {
void PrintTo(const CSVParser::Row& row, std::ostream* os) {
    *os << "line " << row.line << ":";
    for (const auto& field : row.fields) {
        *os << " [" << field << "]";
    }
}
void PrintTo(const CSVParser::Records& records, std::ostream* os) {
    for (const auto record : records) {
        *os << "\nline " << record.line() << ":";
        for (const auto field : record) {
            *os << " [" << field << "]";
        }
    }
}
} // namespace brisvel::core

TEST(CSVParser, recordsEndAtAnyLineEndAndKeepTheirStartLine) {
    const std::vector<Row> expected{{1, {"a", "b"}}, {2, {"c", "d"}}};
    for (const char* text : {"a,b\r\nc,d", "a,b\nc,d\n", "a,b\rc,d\r", "a,b\r\nc,d\r\n"}) {
        EXPECT_EQ(CSVParser::parse(text), expected) << text;
    }
    // Blank lines are skipped but counted, whatever their line end.
    EXPECT_EQ(CSVParser::parse("a\n\nb"), (std::vector<Row>{{1, {"a"}}, {3, {"b"}}}));
    EXPECT_EQ(CSVParser::parse("a\r\n\r\r\nb"), (std::vector<Row>{{1, {"a"}}, {4, {"b"}}}));
}

TEST(CSVParser, emptyTextsAndByteOrderMarkGiveNoRows) {
    EXPECT_TRUE(CSVParser::parse("").empty());
    EXPECT_TRUE(CSVParser::parse("\xEF\xBB\xBF").empty());
    EXPECT_TRUE(CSVParser::parse("\n\r\n\r").empty());
    EXPECT_EQ(CSVParser::parse("\xEF\xBB\xBF"
                               "a;b"),
              (std::vector<Row>{{1, {"a", "b"}}}));
    // Only the first U+FEFF is a mark; a second one is text.
    EXPECT_EQ(CSVParser::parse("\xEF\xBB\xBF\xEF\xBB\xBF"
                               "a"),
              (std::vector<Row>{{1,
                                 {"\xEF\xBB\xBF"
                                  "a"}}}));
}

TEST(CSVParser, emptyFieldsAndEmptyQuotedLines) {
    EXPECT_EQ(CSVParser::parse(",,"), (std::vector<Row>{{1, {"", "", ""}}}));
    EXPECT_EQ(CSVParser::parse("a\n\"\"\nb"), (std::vector<Row>{{1, {"a"}}, {3, {"b"}}}));
    EXPECT_EQ(CSVParser::parse("a,"), (std::vector<Row>{{1, {"a", ""}}}));
    EXPECT_EQ(CSVParser::parse("\"\""), std::vector<Row>{});
    EXPECT_EQ(CSVParser::parse("\"\","), (std::vector<Row>{{1, {"", ""}}}));
}

TEST(CSVParser, quotedFields) {
    struct Case {
        const char* text;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {R"("a""b",c)", {{1, {"a\"b", "c"}}}},
        {"\"a\nb\",c\nd", {{1, {"a\nb", "c"}}, {3, {"d"}}}},
        // A CR inside quotes is kept and counts no line; CR LF inside quotes counts one.
        {"\"a\rb\"\nc", {{1, {"a\rb"}}, {2, {"c"}}}},
        {"\"a\r\nb\"\nc", {{1, {"a\r\nb"}}, {3, {"c"}}}},
        // Text after the closing quote joins the field.
        {R"("ab"cd,e)", {{1, {"abcd", "e"}}}},
        // A quote that does not open the field is an ordinary character.
        {R"(a"b,c)", {{1, {"a\"b", "c"}}}},
        {R"( "a",b)", {{1, {" \"a\"", "b"}}}},
        {R"("a"x"y",b)", {{1, {"ax\"y\"", "b"}}}},
        // Delimiters and line ends inside quotes.
        {"\"a,b;c\"", {{1, {"a,b;c"}}}},
        // An unterminated quoted field runs to the end of the text.
        {"\"x\nline 2\nline 3,still", {{1, {"x\nline 2\nline 3,still"}}}},
        {"\"", {}},
        {"a,\"", {{1, {"a", ""}}}},
        // Nothing is trimmed.
        {" a , b ", {{1, {" a ", " b "}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSVParser::parse(c.text), c.rows) << c.text;
    }
}

TEST(CSVParser, delimiterDetectionReadsTheFirstRecordOnly) {
    struct Case {
        const char* text;
        char32_t delimiter;
    };
    const Case cases[] = {
        {"a;b;c,d", U';'},
        {"a,b;c", U','},
        {"a\tb;c", U';'},
        {"a\tb\tc,d", U'\t'},
        {"\"x;y;z\",a", U','},
        {"abc", U','},
        {"", U','},
        {"\"a\nb\";c;d\ne,f,g,h", U';'},
        {"a,b\nc;d;e;f", U','},
        // Every line end ends the first record, CR LF included.
        {"a\r\nb;c", U','},
        {"a\xC2\x85;b;c", U','},
        {"a\xE2\x80\xA8;b;c", U','},
        {"a\vb;c", U','},
        // Characters are grapheme clusters: a semicolon with a combining mark is no semicolon.
        {"a;\xCC\x81;,b,c", U','},
        {"\xEF\xBB\xBF"
         "a;b",
         U';'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSVParser::detectDelimiter(c.text), c.delimiter) << c.text;
    }
    EXPECT_EQ(CSVParser::parse("a;b,c;d\ne;f"), (std::vector<Row>{{1, {"a", "b,c", "d"}}, {2, {"e", "f"}}}));
    EXPECT_EQ(CSVParser::parse("a\tb c\td"), (std::vector<Row>{{1, {"a", "b c", "d"}}}));
}

TEST(CSVParser, givenDelimiterIsUsedAsIs) {
    EXPECT_EQ(CSVParser::parse("a;b,c", U','), (std::vector<Row>{{1, {"a;b", "c"}}}));
    // A delimiter outside ASCII, and a text where only its lead byte occurs.
    EXPECT_EQ(CSVParser::parse("a·b·c", U'·'), (std::vector<Row>{{1, {"a", "b", "c"}}}));
    EXPECT_EQ(CSVParser::parse("a¸b", U'·'), (std::vector<Row>{{1, {"a¸b"}}}));
    // A value that is no scalar counts as the comma.
    EXPECT_EQ(CSVParser::parse("a,b", char32_t{0xD800}), (std::vector<Row>{{1, {"a", "b"}}}));
}

TEST(CSVParser, malformedUtf8IsReadAsReplacementCharacters) {
    EXPECT_EQ(CSVParser::parse("a\xFF,b\xC3"), (std::vector<Row>{{1, {"a\uFFFD", "b\uFFFD"}}}));
}

TEST(CSVParser, accentsAndEmojiPassThrough) {
    EXPECT_EQ(CSVParser::parse("\"Año, señal\";👍🏽;é\n"),
              (std::vector<Row>{{1, {"Año, señal", "👍🏽", "é"}}}));
}

// The table's views give the same records as parse: fields that are one slice of the text, fields
// rebuilt in the table's buffer (doubled quotes, text after a closing quote), and a repaired text
// that the table owns and keeps through a move.
TEST(CSVParser, tableViewsGiveTheSameRecordsAsParse) {
    for (const std::string& text :
         {std::string("a,\"b\"\"c\",\"d\"e\r\n\"x\ny\",,\"\"\n\n\"q\"\"\"\"\",z"),
          std::string("\"a\xFF\",b\xC3\n;c"),
          std::string("\xEF\xBB\xBF\"long field with \"\"quotes\"\" inside, and more\";2\n3;\"4\"")}) {
        CSVParser::Table moved = CSVParser::parseTable(text);
        const CSVParser::Table table = std::move(moved);
        const auto rows = CSVParser::parse(text);
        ASSERT_EQ(table.size(), rows.size()) << text;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(table.row(r), rows[r]) << text;
            ASSERT_EQ(table.fieldCount(r), rows[r].size());
            for (std::size_t f = 0; f < rows[r].size(); ++f) {
                EXPECT_EQ(table.field(r, f), rows[r].field(f));
            }
        }
    }
    const auto table = CSVParser::parseTable("a,\"b\"\"c\",\"d\"e");
    EXPECT_EQ(table.field(0, 1), "b\"c");
    EXPECT_EQ(table.field(0, 2), "de");
}

// Records read one at a time are those of parse, with the buffer of one record's rebuilt fields reused
// by the next, and with the given delimiter.
TEST(CSVParser, recordsReadOneAtATimeAreThoseOfParse) {
    for (const std::string& text :
         {std::string("a,\"b\"\"c\",\"d\"e\r\n\"x\ny\",,\"\"\n\n\"q\"\"\"\"\",z"),
          std::string("\"a\xFF\",b\xC3\n;c"), std::string(),
          std::string("\xEF\xBB\xBF\"long field with \"\"quotes\"\" inside, and more\";2\n3;\"4\"\"\"")}) {
        for (const std::optional<char32_t> delimiter :
             {std::optional<char32_t>(), std::optional<char32_t>(U';')}) {
            std::vector<Row> streamed;
            const std::size_t count =
                CSVParser::forEachRecord(text, delimiter, [&streamed](const CSVParser::RecordView& record) {
                    Row row{record.line(), {}};
                    for (std::size_t f = 0; f < record.size(); ++f) {
                        row.fields.emplace_back(record.field(f));
                    }
                    streamed.push_back(std::move(row));
                });
            EXPECT_EQ(streamed, CSVParser::parse(text, delimiter)) << text;
            EXPECT_EQ(count, streamed.size());
        }
    }
}

namespace {

// The records as forEachRecord reads them, which keeps no buffer of the whole text.
std::vector<Row> streamedRows(std::string_view text) {
    std::vector<Row> rows;
    CSVParser::forEachRecord(text, std::nullopt, [&rows](const CSVParser::RecordView& record) {
        Row row{record.line(), {}};
        for (std::size_t f = 0; f < record.size(); ++f) {
            row.fields.emplace_back(record.field(f));
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

} // namespace

// The records own their fields' bytes: views taken from them stay valid when the parsed text is gone
// and when the records are moved, short texts (that a string would keep inline) as long ones.
TEST(CSVParser, parsedFieldsOutliveTheTextAndMoves) {
    for (const std::string& source :
         {std::string("a,b"), std::string("\"x\"\"y\",\n,z"),
          std::string("\"a long field, with \"\"quotes\"\" and a comma\";second field;third\n1;2;3")}) {
        auto text = std::make_unique<std::string>(source);
        CSVParser::Records parsed = CSVParser::parse(*text);
        const std::vector<Row> expected = streamedRows(*text);
        std::vector<std::string_view> views;
        for (const auto record : parsed) {
            views.insert(views.end(), record.begin(), record.end());
        }
        text->assign(text->size(), '#');
        text.reset();

        CSVParser::Records moved(std::move(parsed));
        CSVParser::Records assigned = CSVParser::parse("q");
        assigned = std::move(moved);
        EXPECT_EQ(assigned, expected) << source;
        std::vector<std::string_view> expectedViews;
        for (const auto& row : expected) {
            expectedViews.insert(expectedViews.end(), row.fields.begin(), row.fields.end());
        }
        EXPECT_EQ(views, expectedViews) << source;
    }
}

// Empty fields have no bytes of their own: each still sits in its place, in its own record, beside
// dropped blank records, at the start, in the middle and at the end.
TEST(CSVParser, emptyFieldsKeepTheirPlaceInTheirRecord) {
    const auto records = CSVParser::parse(",a,,\n\n\"\"\n,\n\"\",\"\"\nb,");
    EXPECT_EQ(records,
              (std::vector<Row>{{1, {"", "a", "", ""}}, {4, {"", ""}}, {5, {"", ""}}, {6, {"b", ""}}}));
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[0].size(), 4U);
    EXPECT_EQ(records[1].size(), 2U);
    EXPECT_EQ(records[3].field(1), "");
}

// Texts with far more fields or records than the room made for them up front, fields longer and
// shorter than the pieces copied at once, and fields that end right at the end of the text: the same
// records as those read one at a time.
TEST(CSVParser, parsedRecordsOfEveryShapeAreThoseReadOneAtATime) {
    std::vector<std::string> texts;
    texts.push_back(std::string(5000, ','));
    std::string lines;
    for (int i = 0; i < 5000; ++i) {
        lines += std::to_string(i % 10) + "\n";
    }
    texts.push_back(lines);
    std::string mixed;
    for (std::size_t length = 0; length < 80; ++length) {
        const std::string field(length, static_cast<char>('a' + length % 26));
        mixed += "\"" + field + "\"\"" + field + "\"," + field + ",\"" + field + "\nx\"\r\n";
        texts.push_back("a;" + field);
        texts.push_back("\"" + field + "\"\"\"");
    }
    texts.push_back(mixed);
    for (const std::string& text : texts) {
        const auto records = CSVParser::parse(text);
        EXPECT_EQ(records, streamedRows(text)) << text;
    }
    const auto records = CSVParser::parse(std::string(5000, ','));
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].size(), 5001U);
}
