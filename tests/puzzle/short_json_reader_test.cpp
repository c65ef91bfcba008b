/*
 * Checks that two ways of reading the short puzzle JSON agree. ReadCanonicalShortJson takes the
 * spelling that WriteShortJson produces and returns false for the others tried here;
 * ParseShortJson also takes those and throws FormatError on bad text. Accepted texts are written
 * out again and compared with the canonical one, which shows that no field was lost or moved
 * without comparing the structs.
 */
#include "puzzle/short_json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "puzzle/format_error.h"
#include "puzzle_fixtures.h"

namespace sw {
namespace {

using testing::WORKED_EXAMPLE_JSON;

TEST(ShortJsonReaderTest, FastPathTakesWhatTheWriterWrites) {
    PuzzleSerializer::ShortPuzzleDescription s;
    ASSERT_TRUE(ReadCanonicalShortJson(WORKED_EXAMPLE_JSON, s));
    EXPECT_EQ(PuzzleSerializer::WriteShortJson(s), WORKED_EXAMPLE_JSON);
    EXPECT_EQ(PuzzleSerializer::WriteShortJson(ReadShortJson(WORKED_EXAMPLE_JSON)), WORKED_EXAMPLE_JSON);

    // The first two numbers are the limits of a signed 32-bit integer. The lists h, b, cr, co, o
    // and sw are empty, which has to survive the round trip too.
    const std::string extremes =
        R"({"p":{"x":-2147483648,"y":2147483647},"g":[{"x":0,"y":-10}],"h":[],"b":[],"cr":[],"co":[],)"
        R"("t":[{"x":1,"z":2,"t":3,"dx":-4,"dz":50}],"o":[],"sw":[],"c":[{"x":9,"z":9,"t":-1}]})";
    PuzzleSerializer::ShortPuzzleDescription e;
    ASSERT_TRUE(ReadCanonicalShortJson(extremes, e));
    EXPECT_EQ(PuzzleSerializer::WriteShortJson(e), extremes);
}

// Valid JSON written another way: the fast path declines, the general reader
// gives the same description.
TEST(ShortJsonReaderTest, OtherSpellingsGoToTheGeneralReader) {
    const std::string canonical =
        R"({"p":{"x":0,"y":3},"g":[{"x":0,"y":3}],"h":[],"b":[],"cr":[{"x":0,"z":3,"t":1}],)"
        R"("co":[],"t":[],"o":[],"sw":[],"c":[]})";
    // In order: a space after a comma, swapped keys inside p, a minus sign on zero, swapped
    // top-level keys, reversed keys in a list item, a leading byte order mark, and a final
    // newline.
    const std::string spellings[] = {
        R"({"p":{"x":0,"y":3}, "g":[{"x":0,"y":3}],"h":[],"b":[],"cr":[{"x":0,"z":3,"t":1}],"co":[],"t":[],"o":[],"sw":[],"c":[]})",
        R"({"p":{"y":3,"x":0},"g":[{"x":0,"y":3}],"h":[],"b":[],"cr":[{"x":0,"z":3,"t":1}],"co":[],"t":[],"o":[],"sw":[],"c":[]})",
        R"({"p":{"x":-0,"y":3},"g":[{"x":0,"y":3}],"h":[],"b":[],"cr":[{"x":0,"z":3,"t":1}],"co":[],"t":[],"o":[],"sw":[],"c":[]})",
        R"({"g":[{"x":0,"y":3}],"p":{"x":0,"y":3},"h":[],"b":[],"cr":[{"x":0,"z":3,"t":1}],"co":[],"t":[],"o":[],"sw":[],"c":[]})",
        R"({"p":{"x":0,"y":3},"g":[{"x":0,"y":3}],"h":[],"b":[],"cr":[{"t":1,"z":3,"x":0}],"co":[],"t":[],"o":[],"sw":[],"c":[]})",
        "\xEF\xBB\xBF" + canonical,
        canonical + "\n",
    };
    for (const std::string& json : spellings) {
        PuzzleSerializer::ShortPuzzleDescription fast;
        EXPECT_FALSE(ReadCanonicalShortJson(json, fast)) << json;
        EXPECT_EQ(PuzzleSerializer::WriteShortJson(PuzzleSerializer::ParseShortJson(json)), canonical)
            << json;
    }
}

// The text must end where the object ends: the JSON library stops at a NUL
// byte and would take what comes before it as the whole text.
TEST(ShortJsonReaderTest, BytesAfterTheObjectAreRefused) {
    const std::string canonical =
        R"({"p":{"x":0,"y":0},"g":[{"x":0,"y":0}],"h":[],"b":[],"cr":[],"co":[],"t":[],"o":[],"sw":[],"c":[]})";
    const std::string spaced = R"({"p": {"x":0,"y":0},"g":[{"x":0,"y":0}],"h":[],"b":[],"cr":[],"co":[],)"
                               R"("t":[],"o":[],"sw":[],"c":[]})";
    // The lengths passed to std::string keep the NUL in the text: 8 covers it and the seven
    // letters after it, while the plain constructor would stop at the NUL. The canonical text is
    // 98 bytes long, at offsets 0 to 97, so the NUL sits at 98. Forty brackets go past the limit
    // of 32 levels.
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"NulAndGarbage", canonical + std::string("\0garbage", 8), "NUL byte at byte 98"},
        {"SpacedThenNul", spaced + std::string("\0", 1), "NUL byte"},
        {"SecondObject", canonical + "{}", "syntax error"},
        {"Garbage", canonical + "x", "syntax error"},
        {"NestedDeep", std::string(40, '[') + std::string(40, ']'), "nested more than 32 levels deep"},
    };
    for (const auto& c : cases) {
        try {
            (void)PuzzleSerializer::ParseShortJson(c.text);
            // Not FAIL, which would return and leave the later cases untried.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace sw
