// The one check of every puzzle that comes from outside: each rule on a board
// of a tile or three, and the error text that names the cell and the rule.
#include "puzzle/puzzle_validator.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "puzzle/puzzle_serializer.h"

namespace sw {
namespace {

// A row of ground tiles (0,0) (1,0) (2,0), the player on the first.
PuzzleDescription Row() {
    // The player's position keeps its default of (0,0,0), which is the first tile. A case that
    // changes or removes that tile therefore affects the player as well.
    PuzzleDescription d;
    for (int x = 0; x < 3; ++x) d.m_tileDescriptions.push_back({{x, 0, 0}, TileType::Ground});
    return d;
}

// Builds an obstacle of class T at height 0 and leaves its other fields as the constructor set
// them, including the m_type that has to match the class.
template <class T>
std::shared_ptr<T> At(int x, int z) {
    auto o = std::make_shared<T>();
    o->m_position = {x, 0, z};
    return o;
}

std::shared_ptr<CrateDescription> CrateAt(int x, int z) {
    return At<CrateDescription>(x, z);
}

std::shared_ptr<BlockerDescription> WallAt(int x, int z, BlockerType type = BlockerType::Basic) {
    auto o = At<BlockerDescription>(x, z);
    o->m_blockerType = type;
    return o;
}

std::shared_ptr<ObjectiveDescription> ObjectiveAt(int x, int z) {
    auto o = At<ObjectiveDescription>(x, z);
    // A colour is set because an objective without one is refused, which would hide the rule a
    // case is meant to test.
    o->m_objectiveType = ObjectiveType::Objective1;
    return o;
}

// Makes one end only. A valid pair takes two calls whose destinations point at each other's cells
// and whose types are equal.
std::shared_ptr<TeleporterDescription> TeleporterAt(int x, int z, int dx, int dz,
                                                    TeleporterType type = TeleporterType::Type1) {
    auto o = At<TeleporterDescription>(x, z);
    o->m_teleportDestination = {dx, 0, dz};
    o->m_teleporterType = type;
    return o;
}

// One row of the table: a change applied to a fresh Row board and the outcome expected from it.
struct Case {
    const char* name;
    std::function<void(PuzzleDescription&)> change;
    // Empty: the board is valid. Otherwise a piece of the error text.
    std::string error;
};

class PuzzleValidatorTable : public ::testing::TestWithParam<Case> {};

// Runs each case through both entry points, which have to agree: Validate returns the error text
// or nothing, and Require throws for the same boards.
TEST_P(PuzzleValidatorTable, RefusesWhatBreaksARuleWithTheCellAndTheRule) {
    const Case& c = GetParam();
    PuzzleDescription d = Row();
    c.change(d);
    const auto error = PuzzleValidator::Validate(d);
    if (c.error.empty()) {
        // The streamed *error is evaluated only when the expectation fails, and then the optional
        // holds a value.
        EXPECT_FALSE(error.has_value()) << *error;
        EXPECT_NO_THROW(PuzzleValidator::Require(d));
    } else {
        // Has to be an ASSERT, since the next line dereferences the optional and must not run when
        // it is empty.
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.error), std::string::npos) << *error;
        EXPECT_THROW(PuzzleValidator::Require(d), InvalidPuzzleError);
    }
}

// Where a board breaks more than one rule, the expected text also fixes which one is reported
// first. A far-away player also stands on no tile, yet the extent is what gets named. Indices in
// the texts count from 0, so a tile added to Row is tile 3.
const Case CASES[] = {
    {"ValidRow", [](PuzzleDescription&) {}, ""},
    {"ValidEverything",
     [](PuzzleDescription& d) {
         // Extends the row to seven ground tiles, x = 0 to 6, so that every obstacle gets a cell
         // of its own. The hole lies apart at (0,1), where nothing stands on it.
         for (int x = 3; x < 7; ++x) d.m_tileDescriptions.push_back({{x, 0, 0}, TileType::Ground});
         d.m_tileDescriptions.push_back({{0, 0, 1}, TileType::Hole});
         d.m_obstacleDescriptions = {CrateAt(1, 0), ObjectiveAt(2, 0), TeleporterAt(3, 0, 5, 0),
                                     TeleporterAt(5, 0, 3, 0), WallAt(6, 0, BlockerType::PassThroughUp)};
     },
     ""},
    {"CoordinatesAtTheExtentAreAllowed",
     [](PuzzleDescription& d) {
         // The limit is inclusive on both sides: 1000 and -1000 pass here, and 1001 is refused in
         // the next case. The crate shows that obstacles have the same limit.
         d.m_tileDescriptions.push_back({{1000, 0, -1000}, TileType::Ground});
         d.m_obstacleDescriptions = {CrateAt(1000, -1000)};
     },
     ""},
    {"TileBeyondTheExtent",
     [](PuzzleDescription& d) {
         d.m_tileDescriptions.push_back({{1001, 0, 0}, TileType::Ground});
     },
     "tile 3 at cell (1001, 0) is outside the board's extent"},
    {"TileAtTheInt32Limits",
     [](PuzzleDescription& d) {
         // The negation of INT_MIN does not fit an int, so an extent check built on the absolute
         // value would overflow on this tile.
         d.m_tileDescriptions.push_back({{INT_MAX, 0, INT_MIN}, TileType::Hole});
     },
     "is outside the board's extent"},
    {"PlayerFarAway",
     [](PuzzleDescription& d) {
         d.m_playerPosition = {0, 0, -1000000000};
     },
     "the player's start at cell (0, -1000000000) is outside"},
    {"ObstacleFarAway", [](PuzzleDescription& d) { d.m_obstacleDescriptions = {CrateAt(-5000, 0)}; },
     "obstacle 0 at cell (-5000, 0) is outside"},
    {"TeleporterDestinationFarAway",
     [](PuzzleDescription& d) { d.m_obstacleDescriptions = {TeleporterAt(1, 0, INT_MIN, 0)}; },
     "the destination of the teleporter at cell (1, 0)"},
    {"HeightNotZero", [](PuzzleDescription& d) { d.m_tileDescriptions[1].m_position.y = 1; },
     "tile 1 at cell (1, 0)"},
    {"TooManyTiles",
     [](PuzzleDescription& d) {
         // Adds 101 * 100 = 10100 tiles to the 3 in the row. Starting at z = 1 keeps them off the
         // row's cells, and all lie within the extent, so the count is the only rule broken.
         for (int x = 0; x < 101; ++x)
             for (int z = 1; z <= 100; ++z) d.m_tileDescriptions.push_back({{x, 0, z}, TileType::Ground});
     },
     "tiles, more than the 10000"},
    {"TwoTilesOnOneCell",
     [](PuzzleDescription& d) {
         // The second tile is a hole over ground, which shows that the cell alone decides and a
         // different type does not excuse the overlap.
         d.m_tileDescriptions.push_back({{2, 0, 0}, TileType::Hole});
     },
     "cell (2, 0) has two tiles"},
    {"PlayerOnNoTile",
     [](PuzzleDescription& d) {
         d.m_playerPosition = {0, 0, 1};
     },
     "the player's start cell (0, 1) is on no tile"},
    {"BoardWithNoTiles", [](PuzzleDescription& d) { d.m_tileDescriptions.clear(); },
     "the player's start cell (0, 0) is on no tile"},
    {"PlayerOnAHole", [](PuzzleDescription& d) { d.m_tileDescriptions[0].m_type = TileType::Hole; },
     "the player's start cell (0, 0) is on a hole"},
    {"PlayerOnACrate", [](PuzzleDescription& d) { d.m_obstacleDescriptions = {CrateAt(0, 0)}; },
     "the player's start cell (0, 0) is on a crate"},
    {"ObstacleOnNoTile", [](PuzzleDescription& d) { d.m_obstacleDescriptions = {CrateAt(1, 1)}; },
     "cell (1, 1): a crate stands on no tile"},
    {"ObstacleOnAHole",
     [](PuzzleDescription& d) {
         // Turns an existing tile into a hole. Adding a hole at (2,0) would put two tiles on one
         // cell and trip a different rule.
         d.m_tileDescriptions[2].m_type = TileType::Hole;
         d.m_obstacleDescriptions = {ObjectiveAt(2, 0)};
     },
     "cell (2, 0): an objective stands on a hole"},
    {"TwoCratesOnOneTile",
     [](PuzzleDescription& d) {
         d.m_obstacleDescriptions = {CrateAt(1, 0), CrateAt(1, 0)};
     },
     "cell (1, 0) holds two obstacles (a crate and a crate)"},
    {"CrateWallAndObjectiveOnOneTile",
     [](PuzzleDescription& d) {
         // Three obstacles share the cell, and the text names the first two in list order, the
         // crate and the wall.
         d.m_obstacleDescriptions = {CrateAt(2, 0), WallAt(2, 0), ObjectiveAt(2, 0)};
     },
     "cell (2, 0) holds two obstacles (a crate and a wall)"},
    {"LoneTeleporter", [](PuzzleDescription& d) { d.m_obstacleDescriptions = {TeleporterAt(1, 0, 2, 0)}; },
     "cell (1, 0): the teleporter has no partner at its destination cell (2, 0)"},
    {"TeleporterPointingAtItself",
     [](PuzzleDescription& d) { d.m_obstacleDescriptions = {TeleporterAt(1, 0, 1, 0)}; },
     "the teleporter has no partner"},
    {"TeleporterPartnerPointingElsewhere",
     [](PuzzleDescription& d) {
         // The teleporters at x = 2 and 3 form a proper pair. The one at x = 1 does lead to a
         // teleporter, but that one points to 3 and not back to 1, so it is no partner.
         d.m_tileDescriptions.push_back({{3, 0, 0}, TileType::Ground});
         d.m_obstacleDescriptions = {TeleporterAt(1, 0, 2, 0), TeleporterAt(2, 0, 3, 0),
                                     TeleporterAt(3, 0, 2, 0)};
     },
     "cell (1, 0): the teleporter has no partner"},
    {"TeleporterPartnerOfAnotherType",
     [](PuzzleDescription& d) {
         // The two ends point at each other correctly, so only the difference between Type1 and
         // Type2 is left to refuse.
         d.m_obstacleDescriptions = {TeleporterAt(1, 0, 2, 0),
                                     TeleporterAt(2, 0, 1, 0, TeleporterType::Type2)};
     },
     "is of another teleporter type"},
    {"UnknownBlockerType",
     [](PuzzleDescription& d) { d.m_obstacleDescriptions = {WallAt(1, 0, static_cast<BlockerType>(7))}; },
     "obstacle 0 at cell (1, 0) has blocker type 7, which does not exist"},
    {"ObjectiveWithoutColour",
     [](PuzzleDescription& d) {
         auto o = ObjectiveAt(1, 0);
         o->m_objectiveType = ObjectiveType::None;
         d.m_obstacleDescriptions = {o};
     },
     "obstacle 0 at cell (1, 0): an objective needs a colour"},
    {"UnknownBeltDirection",
     [](PuzzleDescription& d) {
         auto o = At<ConveyorBeltDescription>(1, 0);
         // A value below the first enumerator has to be caught as well as one past the last, and
         // the text prints it as a number.
         o->m_direction = static_cast<Direction>(-1);
         d.m_obstacleDescriptions = {o};
     },
     "has direction -1, which does not exist"},
    {"UnknownTileType",
     [](PuzzleDescription& d) { d.m_tileDescriptions[1].m_type = static_cast<TileType>(2); },
     "tile 1 at cell (1, 0) has tile type 2, which does not exist"},
    {"KindDisagreesWithRecord",
     [](PuzzleDescription& d) {
         auto o = CrateAt(1, 0);
         // The object remains a CrateDescription, so code that picked the class by m_type alone
         // would treat it as a switch.
         o->m_type = ObstacleType::Switch;
         d.m_obstacleDescriptions = {o};
     },
     "has a kind that does not match its description"},
    {"MissingObstacle", [](PuzzleDescription& d) { d.m_obstacleDescriptions = {nullptr}; },
     "obstacle 0 is missing"},
    // A retired wall goes with its tile when the board is built; the cell
    // then holds nothing, and whatever else stands there stands on no tile.
    {"RetiredWallIsAllowed",
     [](PuzzleDescription& d) {
         // No other obstacle and no player is at (2,0), so losing that tile breaks no rule.
         d.m_obstacleDescriptions = {WallAt(2, 0, BlockerType::PassThrough_DELETED)};
     },
     ""},
    {"PlayerOnARetiredWallsTile",
     [](PuzzleDescription& d) {
         // The retired wall stands on the player's start and takes the tile with it. The error is
         // therefore that the cell has no tile, not that a wall blocks it.
         d.m_obstacleDescriptions = {WallAt(0, 0, BlockerType::PassThrough_DELETED)};
     },
     "the player's start cell (0, 0) is on no tile"},
};

INSTANTIATE_TEST_SUITE_P(Rules, PuzzleValidatorTable, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// The same rules hold for what a compact string decodes to, so a string
// from a stranger is refused before any board exists.
TEST(PuzzleValidator, DecodedStringWithTwoCratesOnOneTileIsRefused) {
    // Decoding succeeds although both crates are at (1,0), because it checks the form of the text
    // and not the rules of the board. Code that takes in a string has to call the validator as
    // well.
    const auto description = PuzzleSerializer::FromShortSerialization(
        R"({"p":{"x":0,"y":0},"g":[{"x":0,"y":0},{"x":1,"y":0}],"h":[],"b":[],)"
        R"("cr":[{"x":1,"z":0,"t":0},{"x":1,"z":0,"t":1}],"co":[],"t":[],"o":[],"sw":[],"c":[]})");
    const auto error = PuzzleValidator::Validate(*description);
    ASSERT_TRUE(error.has_value());
    // Compares the whole sentence, unlike the table above. The crates differ in colour, 0 and 1,
    // but the text describes both simply as a crate.
    EXPECT_EQ(*error, "cell (1, 0) holds two obstacles (a crate and a crate); a tile holds at most one");
}

}  // namespace
}  // namespace sw
