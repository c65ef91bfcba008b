#include "puzzle/short_json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "puzzle_fixtures.h"

namespace sw {
namespace {

using testing::WORKED_EXAMPLE_JSON;

TEST(ShortJsonReaderTest, FastPathTakesWhatTheWriterWrites) {
    PuzzleSerializer::ShortPuzzleDescription s;
    ASSERT_TRUE(ReadCanonicalShortJson(WORKED_EXAMPLE_JSON, s));
    EXPECT_EQ(PuzzleSerializer::WriteShortJson(s), WORKED_EXAMPLE_JSON);
    EXPECT_EQ(PuzzleSerializer::WriteShortJson(ReadShortJson(WORKED_EXAMPLE_JSON)), WORKED_EXAMPLE_JSON);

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

}  // namespace
}  // namespace sw
