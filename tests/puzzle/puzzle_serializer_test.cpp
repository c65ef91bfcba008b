/*
 * Checks the compact JSON form of a puzzle in both directions, and the zipped form and the memo
 * built on top of it. Writing groups tiles and obstacles into one array per kind in a fixed order,
 * so decoding returns them regrouped rather than in their original order, and writing the decoded
 * puzzle again gives the same text. Text that cannot be read ends in FormatError, while a
 * description that cannot be written ends in std::invalid_argument. Memo entries outlast a single
 * call and are shared with their holders, so the tests that touch the memo use guids of their own.
 */
#include "puzzle/puzzle_serializer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "puzzle/format_error.h"
#include "puzzle/short_json_reader.h"
#include "puzzle/string_zipper.h"
#include "puzzle_fixtures.h"

namespace sw {
namespace {

using testing::EMPTY_JSON;
using testing::WORKED_EXAMPLE_JSON;
using testing::WorkedExample;

TEST(PuzzleSerializerTest, WritesTheWorkedExampleByteForByte) {
    const std::string json = PuzzleSerializer::GetShortSerialization(WorkedExample());
    EXPECT_EQ(json, WORKED_EXAMPLE_JSON);
    EXPECT_EQ(json.size(), 305u);
    // Only the start of the zipped text is compared. The round trip test covers the rest by
    // unzipping it.
    EXPECT_EQ(StringZipper::ZipString(json).substr(0, 16), "MQEAAEJaaDkxQVkm");
}

TEST(PuzzleSerializerTest, WritesTheEmptyDescription) {
    const std::string json = PuzzleSerializer::GetShortSerialization(PuzzleDescription());
    EXPECT_EQ(json, EMPTY_JSON);
    EXPECT_EQ(json.size(), 85u);
}

TEST(PuzzleSerializerTest, WritesNegativeAndLargeValuesInPlainDecimal) {
    PuzzleDescription d;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // height 7 must not show up in the output: the key "y" of a player or tile carries the z
    // coordinate.
    d.m_playerPosition = {-2147483647 - 1, 7, 2147483647};
    d.m_tileDescriptions.push_back({{-12, 0, 40}, TileType::Hole});
    d.m_tileDescriptions.push_back({{5, 0, 5}, static_cast<TileType>(9)});  // unknown type: left out
    auto belt = std::make_shared<ConveyorBeltDescription>();
    belt->m_position = {-1, 0, -3};
    belt->m_direction = Direction::Left;
    d.m_obstacleDescriptions.push_back(belt);
    EXPECT_EQ(PuzzleSerializer::GetShortSerialization(d),
              R"({"p":{"x":-2147483648,"y":2147483647},"g":[],"h":[{"x":-12,"y":40}],"b":[],"cr":[],)"
              R"("co":[{"x":-1,"z":-3,"t":3}],"t":[],"o":[],"sw":[],"c":[]})");
}

TEST(PuzzleSerializerTest, WorkedExampleRoundTrips) {
    const std::string zipped =
        StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(WorkedExample()));
    // Goes through unzipping and parsing without a guid, so the memo plays no part in this result.
    const auto decoded = PuzzleSerializer::DecodeZippedShortPuzzleDescription(zipped);
    const PuzzleDescription original = WorkedExample();

    EXPECT_EQ(decoded->m_playerPosition, original.m_playerPosition);
    ASSERT_EQ(decoded->m_tileDescriptions.size(), original.m_tileDescriptions.size());
    // Comparing index by index works because the example already lists its ground tiles before its
    // hole, which is the order decoding produces.
    for (size_t i = 0; i < original.m_tileDescriptions.size(); ++i) {
        EXPECT_EQ(decoded->m_tileDescriptions[i].m_position, original.m_tileDescriptions[i].m_position);
        EXPECT_EQ(decoded->m_tileDescriptions[i].m_type, original.m_tileDescriptions[i].m_type);
    }
    // Regrouped by kind: blocker, crate, teleporters, objective.
    const auto& obstacles = decoded->m_obstacleDescriptions;
    ASSERT_EQ(obstacles.size(), 5u);
    // The example lists its objective before the teleporters, but the "t" array precedes "o" in
    // the text, so the objective comes back last.
    const std::vector<ObstacleType> kinds = {ObstacleType::Blocker, ObstacleType::Crate,
                                             ObstacleType::Teleporter, ObstacleType::Teleporter,
                                             ObstacleType::Objective};
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(obstacles[i]->m_type, kinds[i]) << i;

    // A cast to a reference throws std::bad_cast on a mismatch, so these lines also prove that
    // each object has the class its m_type promises.
    auto& rough = dynamic_cast<const BlockerDescription&>(*obstacles[0]);
    EXPECT_EQ(rough.m_position, engine::Vector3Int(3, 0, 0));
    EXPECT_EQ(rough.m_blockerType, BlockerType::RoughPatch);
    auto& crate = dynamic_cast<const CrateDescription&>(*obstacles[1]);
    EXPECT_EQ(crate.m_position, engine::Vector3Int(1, 0, 0));
    EXPECT_EQ(crate.m_objectiveType, ObjectiveType::Objective1);
    auto& left = dynamic_cast<const TeleporterDescription&>(*obstacles[2]);
    auto& right = dynamic_cast<const TeleporterDescription&>(*obstacles[3]);
    EXPECT_EQ(left.m_position, engine::Vector3Int(0, 0, 1));
    EXPECT_EQ(left.m_teleportDestination, engine::Vector3Int(3, 0, 1));
    EXPECT_EQ(right.m_teleportDestination, engine::Vector3Int(0, 0, 1));
    // The fixture never sets a teleporter type. It is written as "t":0 and has to come back as
    // Type1.
    EXPECT_EQ(right.m_teleporterType, TeleporterType::Type1);
    auto& objective = dynamic_cast<const ObjectiveDescription&>(*obstacles[4]);
    EXPECT_EQ(objective.m_position, engine::Vector3Int(2, 0, 0));
    EXPECT_EQ(objective.m_objectiveType, ObjectiveType::Objective1);

    // Regrouping happens only once: the decoded order is already the written order, so a second
    // pass reproduces the text exactly.
    EXPECT_EQ(PuzzleSerializer::GetShortSerialization(*decoded), WORKED_EXAMPLE_JSON);
}

TEST(PuzzleSerializerTest, DecodingGroupsTilesAndObstaclesByKind) {
    PuzzleDescription d;
    // Holes and ground alternate on purpose. The ground tiles at x = 1 and 3 are written first and
    // the holes at 0 and 2 after them, which gives 1, 3, 0, 2.
    d.m_tileDescriptions = {{{0, 0, 0}, TileType::Hole},
                            {{1, 0, 0}, TileType::Ground},
                            {{2, 0, 0}, TileType::Hole},
                            {{3, 0, 0}, TileType::Ground}};
    auto crateA = std::make_shared<CrateDescription>();
    crateA->m_position = {1, 0, 0};
    auto blocker = std::make_shared<BlockerDescription>();
    blocker->m_position = {3, 0, 0};
    auto crateB = std::make_shared<CrateDescription>();
    crateB->m_position = {5, 0, 0};
    crateB->m_objectiveType = ObjectiveType::Objective3;
    // The blocker moves ahead of both crates, while the crates keep their order relative to each
    // other, x = 1 before x = 5.
    d.m_obstacleDescriptions = {crateA, blocker, crateB};

    const auto decoded = PuzzleSerializer::FromShortSerialization(PuzzleSerializer::GetShortSerialization(d));
    std::vector<int> tileXs;
    for (const auto& t : decoded->m_tileDescriptions) tileXs.push_back(t.m_position.x);
    EXPECT_EQ(tileXs, (std::vector<int>{1, 3, 0, 2}));
    ASSERT_EQ(decoded->m_obstacleDescriptions.size(), 3u);
    EXPECT_EQ(decoded->m_obstacleDescriptions[0]->m_type, ObstacleType::Blocker);
    EXPECT_EQ(decoded->m_obstacleDescriptions[1]->m_position.x, 1);
    EXPECT_EQ(decoded->m_obstacleDescriptions[2]->m_position.x, 5);
    EXPECT_EQ(dynamic_cast<const CrateDescription&>(*decoded->m_obstacleDescriptions[2]).m_objectiveType,
              ObjectiveType::Objective3);
}

TEST(PuzzleSerializerTest, EveryKindAndOutOfRangeSubTypesSurvive) {
    const std::string json =
        R"({"p":{"x":1,"y":2},"g":[{"x":1,"y":2}],"h":[],"b":[{"x":0,"z":0,"t":1}],"cr":[{"x":0,"z":1,"t":4}],)"
        R"("co":[{"x":0,"z":2,"t":2}],"t":[{"x":0,"z":3,"t":2,"dx":-7,"dz":9}],"o":[{"x":0,"z":4,"t":3}],)"
        R"("sw":[{"x":0,"z":5,"t":1}],"c":[{"x":0,"z":6,"t":77}]})";
    const auto d = PuzzleSerializer::FromShortSerialization(json);
    EXPECT_EQ(d->m_playerPosition, engine::Vector3Int(1, 0, 2));
    ASSERT_EQ(d->m_obstacleDescriptions.size(), 7u);
    // The text holds one obstacle of each kind, with z counting from 0 to 6 in array order. The
    // loop therefore ties the order of the arrays to the numeric values of ObstacleType;
    // renumbering the enum or moving an array breaks it.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(static_cast<int>(d->m_obstacleDescriptions[k]->m_type), k);
        EXPECT_EQ(d->m_obstacleDescriptions[k]->m_position, engine::Vector3Int(0, 0, k));
    }
    // The decoder keeps a sub-type number it does not know, here 77, instead of refusing or
    // clamping it. Range checks on sub-types belong to PuzzleValidator.
    EXPECT_EQ(
        static_cast<int>(
            dynamic_cast<const ColorerDescription&>(*d->m_obstacleDescriptions[6]).m_colorerObjectiveType),
        77);
    EXPECT_EQ(dynamic_cast<const SwitchDescription&>(*d->m_obstacleDescriptions[5]).m_switchType,
              SwitchType::Bump);
    EXPECT_EQ(PuzzleSerializer::GetShortSerialization(*d), json);
}

TEST(PuzzleSerializerTest, MemoReturnsTheSameObjectPerGuidAndString) {
    const std::string zipped = StringZipper::ZipString(WORKED_EXAMPLE_JSON);
    const auto first = PuzzleSerializer::FromZippedShortPuzzleDescription("guid-memo-a", zipped);
    const auto again = PuzzleSerializer::FromZippedShortPuzzleDescription("guid-memo-a", zipped);
    const auto other = PuzzleSerializer::FromZippedShortPuzzleDescription("guid-memo-b", zipped);
    // A repeated guid and string give back the stored object, while the same string under another
    // guid gets an object of its own.
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), other.get());
    // The same bytes split differently between guid and string are another
    // key: this string is decoded (and refused), not found.
    EXPECT_THROW(PuzzleSerializer::FromZippedShortPuzzleDescription("guid-memo-", "a" + zipped), FormatError);
    // Holders share in-place changes.
    first->m_tileDescriptions.pop_back();
    // Both pointers refer to one description, so removing a tile through the first leaves 6 of the
    // 7 for the second. Another test that reused this guid and string could be handed the
    // shortened board.
    EXPECT_EQ(again->m_tileDescriptions.size(), 6u);
    EXPECT_EQ(other->m_tileDescriptions.size(), 7u);
}

TEST(PuzzleSerializerTest, FailedDecodeStoresNothing) {
    // The size is compared with its value beforehand rather than with zero, since other tests in
    // the same process may already have filled the memo.
    const size_t before = PuzzleSerializer::MemoSize();
    // The two calls fail at different stages: the first string is not valid base64, while the
    // second unzips to well-formed JSON that lacks the required keys. Neither may leave an entry
    // behind.
    EXPECT_THROW(PuzzleSerializer::FromZippedShortPuzzleDescription("guid-bad", "not base64!"), FormatError);
    EXPECT_THROW(
        PuzzleSerializer::FromZippedShortPuzzleDescription("guid-bad", StringZipper::ZipString("{}")),
        FormatError);
    EXPECT_EQ(PuzzleSerializer::MemoSize(), before);
}

TEST(PuzzleSerializerTest, RefusesDescriptionsItCannotWrite) {
    PuzzleDescription d;
    auto wrong = std::make_shared<CrateDescription>();
    // The object stays a CrateDescription while its m_type claims a teleporter, so the writer
    // cannot tell which fields to write.
    wrong->m_type = ObstacleType::Teleporter;
    d.m_obstacleDescriptions.push_back(wrong);
    EXPECT_THROW(PuzzleSerializer::GetShortSerialization(d), std::invalid_argument);
    // Replacing the whole list removes the mismatched crate, which leaves the null pointer as the
    // only reason to refuse.
    d.m_obstacleDescriptions = {nullptr};
    EXPECT_THROW(PuzzleSerializer::GetShortSerialization(d), std::invalid_argument);
}

// One malformed text together with a piece of the error that must be reported for it. The message
// is matched as a substring, so it can leave out the path or the wording around it.
struct BadJsonCase {
    const char* name;
    std::string json;
    const char* message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const BadJsonCase& c, std::ostream* os) {
    *os << c.name;
}

// Swaps the first occurrence only. If the pattern is absent, find returns npos and replace throws
// std::out_of_range, so a change to the fixture cannot silently turn a bad case into valid text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Nearly every case damages the worked example in a single spot, so the index in the expected path
// is that of the fixture: "g"[5] is its sixth ground tile, (3,1). PairWithZ lacks "y" as well as
// having a stray "z", and the stray key is the one reported. TooLarge and TooSmall lie one step
// outside the 32-bit range, while the number in Huge would not fit 64 bits either.
std::vector<BadJsonCase> BadJsonCases() {
    const std::string& j = WORKED_EXAMPLE_JSON;
    return {
        {"Empty", "", "syntax error"},
        {"NotJson", "p=1", "syntax error"},
        {"TrailingText", j + "x", "syntax error"},
        {"TopIsArray", "[]", "expected an object at the top, found an array"},
        {"MissingKey", Replace(j, R"("cr":[{"x":1,"z":0,"t":1}],)", ""), "missing key \"cr\""},
        {"UnknownKey", Replace(j, R"("sw":[])", R"("sw":[],"q":[])"), "unknown key \"q\""},
        {"DuplicateKey", Replace(j, R"("sw":[])", R"("sw":[],"sw":[])"), "duplicate key \"sw\""},
        {"MissingField", Replace(j, R"({"x":0,"z":1,"t":0,"dx":3,"dz":1})", R"({"x":0,"z":1,"t":0,"dx":3})"),
         "\"t\"[0]: missing key \"dz\""},
        {"UnknownField", Replace(j, R"({"x":1,"y":1})", R"({"x":1,"y":1,"z":1})"),
         "\"h\"[0]: unknown key \"z\""},
        {"PairWithZ", Replace(j, R"("p":{"x":0,"y":0})", R"("p":{"x":0,"z":0})"), "\"p\": unknown key \"z\""},
        {"FloatValue", Replace(j, R"({"x":2,"z":0,"t":1})", R"({"x":2,"z":0,"t":1.5})"),
         "\"o\"[0].t: expected a 32-bit integer, found 1.5"},
        {"StringValue", Replace(j, R"({"x":3,"z":0,"t":2})", R"({"x":"3","z":0,"t":2})"),
         "\"b\"[0].x: expected a 32-bit integer, found a string"},
        {"NullValue", Replace(j, R"("p":{"x":0,"y":0})", R"("p":{"x":null,"y":0})"),
         "\"p\".x: expected a 32-bit"},
        {"TooLarge", Replace(j, R"({"x":3,"y":1})", R"({"x":2147483648,"y":1})"),
         "\"g\"[5].x: value out of the 32-bit"},
        {"TooSmall", Replace(j, R"({"x":3,"y":1})", R"({"x":-2147483649,"y":1})"), "value out of the 32-bit"},
        {"Huge", Replace(j, R"({"x":3,"y":1})", R"({"x":123456789012345678901234567890,"y":1})"),
         "\"g\"[5].x"},
        {"ListIsObject", Replace(j, R"("co":[])", R"("co":{})"),
         "\"co\": expected an array, found an object"},
        {"PlayerIsArray", Replace(j, R"("p":{"x":0,"y":0})", R"("p":[])"),
         "\"p\": expected an object, found an array"},
        {"NestedArray", Replace(j, R"("sw":[])", R"("sw":[[]])"),
         "\"sw\"[0]: expected an object, found an array"},
    };
}

class PuzzleSerializerBadJsonTest : public ::testing::TestWithParam<BadJsonCase> {};

TEST_P(PuzzleSerializerBadJsonTest, FailsNamingTheProblem) {
    const BadJsonCase& c = GetParam();
    PuzzleSerializer::ShortPuzzleDescription ignored;
    // This reader signals failure by returning false and gives no message, so the wording is
    // checked through FromShortSerialization below.
    EXPECT_FALSE(ReadCanonicalShortJson(c.json, ignored));
    try {
        PuzzleSerializer::FromShortSerialization(c.json);
        // FAIL records the failure and returns from the test; unless GoogleTest is set to throw,
        // the handler below does not see it. An exception of another type is not caught here and
        // fails the test too.
        FAIL() << "accepted " << c.json;
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PuzzleSerializerBadJsonTest, ::testing::ValuesIn(BadJsonCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PuzzleSerializerTest, AcceptsKeysInAnyOrderAndWhitespace) {
    // The top-level keys run in reverse of the written order, and "y" precedes "x" inside the
    // objects. The values 3 and 4 differ, so reading by position instead of by key would show as a
    // swapped cell.
    const std::string json =
        "{ \"c\":[], \"sw\":[], \"o\":[], \"t\":[], \"co\":[], \"cr\":[], \"b\":[], \"h\":[],\n"
        "  \"g\":[ {\"y\":4, \"x\":3} ], \"p\":{\"y\":4,\"x\":3} }";
    const auto d = PuzzleSerializer::FromShortSerialization(json);
    EXPECT_EQ(d->m_playerPosition, engine::Vector3Int(3, 0, 4));
    ASSERT_EQ(d->m_tileDescriptions.size(), 1u);
    EXPECT_EQ(d->m_tileDescriptions[0].m_position, engine::Vector3Int(3, 0, 4));
}

}  // namespace
}  // namespace sw
