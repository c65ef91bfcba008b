// Building the board from a description: maps, registries, the retired
// blocker kind, refused descriptions, the entrance and leaving animations and
// the solve test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "board_fixture.h"
#include "data/game_manager.h"
#include "gameplay/board_error.h"
#include "gameplay/crate.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/switch.h"
#include "gameplay/switches_manager.h"
#include "gameplay/tile.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/puzzle_serializer.h"
#include "ui/ui_contexts_manager.h"
#include "undo/undo_manager.h"

namespace sw::testing {
namespace {

// Builds boards from small character drawings and checks what the puzzle manager makes of them:
// tile and obstacle maps, registries, error handling, entrance and leaving animations and the
// solve test. In a drawing each character is one tile, x grows to the right and the last row is z
// = 0. Most tests open a LiveBoard, act on it through pushes, context changes or frames, and then
// read the manager and the static physics and switch registries. The tests for unreadable and
// never saved puzzles set the static current puzzle themselves and have to do so before they build
// the scene.
bool HasTileAt(const PuzzleDescription& d, engine::Vector3Int p) {
    return std::any_of(d.m_tileDescriptions.begin(), d.m_tileDescriptions.end(),
                       [&](const TileDescription& t) { return t.m_position == p; });
}

bool HasObstacleAt(const PuzzleDescription& d, engine::Vector3Int p) {
    return std::any_of(d.m_obstacleDescriptions.begin(), d.m_obstacleDescriptions.end(),
                       [&](const auto& o) { return o->m_position == p; });
}

TEST(PuzzleBoard, BuildsOneObjectPerTileAndObstacleAtItsGridPosition) {
    LiveBoard board({"#:O.", "P.cA"});
    PuzzleManager& pm = board.Board();
    // Two rows of four characters give 8 tiles, the hole included, and four of the cells also
    // carry an obstacle.
    EXPECT_EQ(pm.PositionToTile().size(), 8u);
    EXPECT_EQ(pm.PositionToObstacle().size(), 4u);
    for (const auto& [position, tile] : pm.PositionToTile()) {
        EXPECT_EQ(tile->GetTransform().Position(), World(position.x, position.z));
        EXPECT_EQ(tile->m_description.m_position, position);
    }
    const PuzzleDescription& description = *pm.CurrentPuzzleDescription();
    for (const auto& shared : description.m_obstacleDescriptions) {
        Obstacle* obstacle = board.ObstacleAt(shared->m_position.x, shared->m_position.z);
        ASSERT_NE(obstacle, nullptr);
        EXPECT_EQ(obstacle->m_description, shared);  // the description's own object
        EXPECT_EQ(obstacle->GetTransform().Position(), World(shared->m_position.x, shared->m_position.z));
    }
    EXPECT_EQ(pm.GetTileTypeAt({2, 0, 1}), TileType::Hole);
    EXPECT_TRUE(pm.IsInPuzzle({2, 0, 1}));
    EXPECT_EQ(pm.GetTileTypeAt({1, 0, 0}), TileType::Ground);
    EXPECT_FALSE(pm.IsInPuzzle({4, 0, 0}));
    EXPECT_EQ(pm.Objectives().size(), 1u);
    // The player stands on its start tile and knows it.
    EXPECT_EQ(board.PlayerObject().GetTransform().Position(), World(0, 0));
    EXPECT_EQ(board.Player().CurrentTilePosition(), engine::Vector3Int(0, 0, 0));
    EXPECT_EQ(pm.LowerLeftDistance(), 0);
    // The distances are x + z over the board: 0 at the start corner and 3 + 1 = 4 at the far one.
    EXPECT_EQ(pm.UpperRightDistance(), 4);
}

TEST(PuzzleBoard, AskingForTheTileTypeWhereThereIsNoTileIsAnError) {
    LiveBoard board({"P."});
    // The query still answers, with Ground as its fallback, so code that must tell a missing tile
    // from real ground needs IsInPuzzle.
    EXPECT_EQ(board.Board().GetTileTypeAt({5, 0, 5}), TileType::Ground);
    EXPECT_TRUE(board.Log().Contains(engine::LogLevel::Error, "no tile at (5, 0, 5)"));
}

TEST(PuzzleBoard, RetiredPassThroughBlockerGoesWithItsTileAlsoFromTheSharedDescription) {
    const PuzzleDescription drawn = ParseBoard({"..X", "P.."});
    // The X stands at (2, 1) on one of six tiles. Building drops the obstacle and the tile below
    // it, which leaves 5.
    ASSERT_TRUE(HasObstacleAt(drawn, {2, 0, 1}));
    LiveBoard board(drawn);
    PuzzleManager& pm = board.Board();
    EXPECT_FALSE(pm.IsInPuzzle({2, 0, 1}));
    EXPECT_FALSE(pm.IsOnObstacle({2, 0, 1}));
    EXPECT_EQ(pm.PositionToTile().size(), 5u);
    // Everyone who asks the decoder for this puzzle gets the same, mended description.
    const auto shared = PuzzleSerializer::FromZippedShortPuzzleDescription(
        PuzzleManager::CurrentPuzzleData->m_guid, PuzzleManager::CurrentPuzzleData->m_jsonZipped);
    // Comparing shared pointers compares addresses: the decoder must hand out the very object that
    // the board mended, not an equal copy.
    EXPECT_EQ(shared, pm.CurrentPuzzleDescription());
    EXPECT_FALSE(HasTileAt(*shared, {2, 0, 1}));
    EXPECT_FALSE(HasObstacleAt(*shared, {2, 0, 1}));
}

TEST(PuzzleBoard, ObstaclesAreBuiltLastFirst) {
    LiveBoard board({"P.s.b"});
    const auto& switches = SwitchesManager::Instance->Switches();
    ASSERT_EQ(switches.size(), 2u);
    // The drawing has s at x = 2 and b at x = 4. The later one comes first in the list, because
    // switches are listed in the order in which they are built.
    EXPECT_EQ(switches[0]->GetTransform().Position(), World(4, 0));
    EXPECT_EQ(switches[1]->GetTransform().Position(), World(2, 0));
    // Only the bump switch is solid.
    EXPECT_TRUE(PhysicsManager::IsColliding(&board.ObstacleAt(4, 0)->GetGameObject()));
    EXPECT_FALSE(PhysicsManager::IsColliding(&board.ObstacleAt(2, 0)->GetGameObject()));
}

TEST(PuzzleBoard, CratesRegisterAsSolidMovablesAndColouredOnesAsObjectiveCrates) {
    LiveBoard board({"P.c2"});
    const auto& movables = PhysicsManager::_movableObjects;
    EXPECT_EQ(movables.size(), 3u);  // the player and both crates
    EXPECT_EQ(board.Board().ObjectiveCrates().size(), 1u);
    Crate& coloured = board.CrateColorsFrom(3, 0);
    // The build has already registered this crate, so this is a second registration. The count
    // stays 1 because a duplicate is ignored, and a single unregister then empties the list.
    board.Board().RegisterObjectiveCrate(&coloured);
    EXPECT_EQ(board.Board().ObjectiveCrates().size(), 1u);
    board.Board().UnregisterObjectiveCrate(&coloured);
    EXPECT_TRUE(board.Board().ObjectiveCrates().empty());
}

// Values with no meaning are refused before anything is built: the board that
// was there stays as it was.
TEST(PuzzleBoard, DescriptionsWithKindsOutOfRangeAreRefused) {
    // Each case puts one bad value into a sound description and names the text that the error must
    // contain. The casts produce enum values outside the known kinds. Added obstacles go to (1, 0,
    // 0), a free ground tile of the row used below, so that nothing but the value is wrong.
    struct Case {
        const char* name;
        std::function<void(PuzzleDescription&)> spoil;
        const char* message;
    } cases[] = {
        {"blocker type 7",
         [](PuzzleDescription& d) {
             auto b = std::make_shared<BlockerDescription>();
             b->m_position = {1, 0, 0};
             b->m_blockerType = static_cast<BlockerType>(7);
             d.m_obstacleDescriptions.push_back(b);
         },
         "blocker type 7"},
        {"blocker type -1",
         [](PuzzleDescription& d) {
             auto b = std::make_shared<BlockerDescription>();
             b->m_position = {1, 0, 0};
             // A negative value needs its own case, since a check against the upper end alone
             // would let it through.
             b->m_blockerType = static_cast<BlockerType>(-1);
             d.m_obstacleDescriptions.push_back(b);
         },
         "blocker type -1"},
        {"switch type 2",
         [](PuzzleDescription& d) {
             auto s = std::make_shared<SwitchDescription>();
             s->m_position = {1, 0, 0};
             s->m_switchType = static_cast<SwitchType>(2);
             d.m_obstacleDescriptions.push_back(s);
         },
         "switch type 2"},
        {"tile type 2",
         [](PuzzleDescription& d) { d.m_tileDescriptions[1].m_type = static_cast<TileType>(2); },
         "tile type 2"},
        {"crate colour 5",
         [](PuzzleDescription& d) {
             auto c = std::make_shared<CrateDescription>();
             c->m_position = {1, 0, 0};
             c->m_objectiveType = static_cast<ObjectiveType>(5);
             d.m_obstacleDescriptions.push_back(c);
         },
         "objective type 5"},
        {"teleporter type 3",
         [](PuzzleDescription& d) {
             auto t = std::make_shared<TeleporterDescription>();
             t->m_position = {1, 0, 0};
             t->m_teleporterType = static_cast<TeleporterType>(3);
             d.m_obstacleDescriptions.push_back(t);
         },
         "teleporter type 3"},
        {"belt direction 4",
         [](PuzzleDescription& d) {
             auto b = std::make_shared<ConveyorBeltDescription>();
             b->m_position = {1, 0, 0};
             b->m_direction = static_cast<Direction>(4);
             d.m_obstacleDescriptions.push_back(b);
         },
         "direction 4"},
        {"colorer colour 9",
         [](PuzzleDescription& d) {
             auto c = std::make_shared<ColorerDescription>();
             c->m_position = {1, 0, 0};
             // The expected text includes the word colorer, so the objective type message of a
             // crate would not satisfy this case.
             c->m_colorerObjectiveType = static_cast<ObjectiveType>(9);
             d.m_obstacleDescriptions.push_back(c);
         },
         "colorer objective type 9"},
        {"missing obstacle", [](PuzzleDescription& d) { d.m_obstacleDescriptions.push_back(nullptr); },
         "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The standing board has a wall and a crate, while the refused one is drawn without
        // obstacles. Traces of a build that was started and then given up would show in the counts
        // and the state below.
        LiveBoard board({"P.#c"});
        PuzzleManager& pm = board.Board();
        const BoardState before = board.State();
        const size_t solids = PhysicsManager::_collidingObjects.size();
        auto spoilt = std::make_shared<PuzzleDescription>(ParseBoard({"P..."}));
        c.spoil(*spoilt);
        // Counted after the spoiling, so the later comparison shows whether InstantiatePuzzle
        // changed the list before it refused.
        const size_t obstaclesBefore = spoilt->m_obstacleDescriptions.size();
        // Getting past InstantiatePuzzle means that nothing was thrown. Only BoardError is caught
        // here; an exception of another type leaves the test body and fails the test.
        try {
            pm.InstantiatePuzzle(spoilt);
            ADD_FAILURE() << "not refused";
        } catch (const BoardError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_EQ(spoilt->m_obstacleDescriptions.size(), obstaclesBefore);  // untouched
        EXPECT_EQ(pm.PositionToTile().size(), 4u);
        EXPECT_EQ(pm.PositionToObstacle().size(), 2u);
        EXPECT_EQ(PhysicsManager::_collidingObjects.size(), solids);
        EXPECT_EQ(board.State(), before);
    }
}

TEST(PuzzleBoard, RefusedPuzzleOpensAsAnEmptyBoardWithAnError) {
    PuzzleDescription spoilt = ParseBoard({"P.#."});
    auto sw = std::make_shared<SwitchDescription>();
    sw->m_position = {1, 0, 0};
    sw->m_switchType = static_cast<SwitchType>(2);
    spoilt.m_obstacleDescriptions.push_back(sw);
    // Opening the board this way does not throw, unlike a direct InstantiatePuzzle. The refusal
    // goes to the log and to BuildError, and the board stays empty. The valid wall at x = 2 is
    // missing too, because a description is refused as a whole.
    LiveBoard board(spoilt);
    PuzzleManager& pm = board.Board();
    EXPECT_TRUE(board.Log().Contains(engine::LogLevel::Error, "switch type 2"));
    EXPECT_NE(pm.BuildError().find("switch type 2"), std::string::npos);
    EXPECT_TRUE(pm.PositionToTile().empty());
    EXPECT_TRUE(pm.PositionToObstacle().empty());
    EXPECT_TRUE(SwitchesManager::Instance->Switches().empty());
    // Only the player is solid.
    ASSERT_EQ(PhysicsManager::_collidingObjects.size(), 1u);
    EXPECT_EQ(PhysicsManager::_collidingObjects[0], &board.PlayerObject());
}

TEST(PuzzleBoard, UnreadablePuzzleStringOpensAnEmptyBoardWithAnError) {
    // The capture has to exist before the scene is built, or it would miss an error that is logged
    // during the build.
    engine::LogCapture log;
    engine::headless::HeadlessRuntime runtime;
    auto data = std::make_shared<PuzzleData>();
    data->m_jsonZipped = "this is not a puzzle";
    data->m_size = 3;
    PuzzleManager::CurrentPuzzleData = data;
    PuzzleManager* pm = PuzzleScene::Build();
    runtime.RunFrame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be read"));
    EXPECT_TRUE(pm->PositionToTile().empty());
    // The current puzzle is static and outlives the runtime of this test, so it is cleared to keep
    // it away from the next one.
    PuzzleManager::CurrentPuzzleData.reset();
}

TEST(PuzzleBoard, NeverSavedCreatedPuzzleOpensWithOneGroundTileAndNoDelay) {
    engine::LogCapture log;
    engine::headless::HeadlessRuntime runtime;
    GameManager* game = engine::CreateGameObject("GameManager")->AddComponent<GameManager>();
    // The mode is set before the scene is built, and the puzzle data below stays as constructed.
    // Together they stand for a created puzzle that has no saved board yet.
    game->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
    PuzzleManager::CurrentPuzzleData = std::make_shared<PuzzleData>();
    PuzzleManager* pm = PuzzleScene::Build();
    runtime.RunFrame();
    ASSERT_EQ(pm->PositionToTile().size(), 1u);
    EXPECT_EQ(pm->GetTileTypeAt({0, 0, 0}), TileType::Ground);
    EXPECT_TRUE(pm->PositionToObstacle().empty());
    EXPECT_EQ(pm->Player()->GetTransform().Position().x, 0.0f);
    EXPECT_EQ(pm->EntranceDelay(0), 0.0f);
    // The editor keeps its grid.
    EXPECT_NE(pm->m_templates.m_gridOverlay, nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
    PuzzleManager::CurrentPuzzleData.reset();
}

TEST(PuzzleBoard, PlayingAPuzzleRemovesTheEditorGrid) {
    LiveBoard board({"P."});
    EXPECT_EQ(board.Board().m_templates.m_gridOverlay, nullptr);
    // Looking the grid up by name shows that the object has left the world, not just that the
    // template pointer was cleared.
    EXPECT_EQ(engine::Find("GridOverlay"), nullptr);
}

TEST(PuzzleBoard, EntranceStaggersTilesByTheirDistanceFromTheLowerLeft) {
    LiveBoard::Options options;
    // With this option the entrance animation plays, so the tiles can be watched while they wait
    // and grow.
    options.keepEntrance = true;
    LiveBoard board({"P......"}, {}, options);
    PuzzleManager& pm = board.Board();
    ASSERT_EQ(pm.LowerLeftDistance(), 0);
    ASSERT_EQ(pm.UpperRightDistance(), 6);
    // The delay is the tile's share of the distance range times 0.625 s: 3 of 6 gives 0.3125 s,
    // and 6 of 6 gives the full 0.625 s.
    EXPECT_FLOAT_EQ(pm.EntranceDelay(3), 0.3125f);
    EXPECT_FLOAT_EQ(pm.EntranceDelay(6), 0.625f);
    Tile* middle = nullptr;
    ASSERT_TRUE(pm.IsInPuzzle({3, 0, 0}, &middle));
    engine::Transform& t = middle->GetTransform();
    EXPECT_EQ(t.LocalScale(), engine::Vector3(0.0f));
    board.RunFrames(17);  // 0.3 s since the board was built
    EXPECT_EQ(t.LocalScale(), engine::Vector3(0.0f));
    // This brings the total to 20 frames, about 0.33 s, which is past the 0.3125 s delay of the
    // middle tile, so it has begun to grow.
    board.RunFrames(3);
    EXPECT_GT(t.LocalScale().x, 0.0f);
    board.RunFrames(40);
    EXPECT_EQ(t.LocalScale(), engine::Vector3(1.0f));
}

TEST(PuzzleBoard, SingleTileBoardAnimatesWithoutDelay) {
    LiveBoard::Options options;
    options.keepEntrance = true;
    LiveBoard board({"P"}, {}, options);
    // With one tile the lower left and upper right distances are equal. The range is 0, and a
    // share of it would be 0 / 0, so the delay has to come out as 0 by itself.
    EXPECT_EQ(board.Board().EntranceDelay(0), 0.0f);
    Tile* tile = nullptr;
    ASSERT_TRUE(board.Board().IsInPuzzle({0, 0, 0}, &tile));
    board.RunFrames(2);
    EXPECT_GT(tile->GetTransform().LocalScale().x, 0.0f);
}

TEST(PuzzleBoard, PlayerDropsOntoTheBoardAfterTheStagger) {
    LiveBoard::Options options;
    options.keepEntrance = true;
    LiveBoard board({"P......"}, {}, options);
    engine::Transform& player = board.PlayerObject().GetTransform();
    EXPECT_FLOAT_EQ(player.Position().y, PuzzleManager::PLAYER_DROP_HEIGHT);
    board.RunFrames(36);  // still waiting for the 0.625 s stagger
    EXPECT_FLOAT_EQ(player.Position().y, PuzzleManager::PLAYER_DROP_HEIGHT);
    board.RunFrames(40);  // fallen
    EXPECT_NEAR(player.Position().y, 0.0f, 1e-4f);
    board.RunFrames(60);  // hop and turn over
    EXPECT_NEAR(player.Position().y, 0.0f, 1e-5f);
    // The landing hop must leave nothing behind: the player ends at full size, level with the
    // board and still in its starting column.
    EXPECT_NEAR(player.LocalScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(player.Position().x, 0.0f);
}

TEST(PuzzleBoard, LeavingTheScreenShrinksTheBoardAway) {
    LiveBoard board({"P.c#"});
    // A null context stands for leaving the screen. The tiles stay in the board's map while they
    // shrink, so they can still be looked up afterwards.
    UIContextsManager::Main->ChangeContext(nullptr);
    board.RunFrames(15);  // 0.25 s
    for (const auto& [position, tile] : board.Board().PositionToTile())
        EXPECT_NEAR(tile->GetTransform().LocalScale().x, 0.0f, 1e-6f);
    EXPECT_NEAR(board.ObstacleAt(2, 0)->GetTransform().LocalScale().x, 0.0f, 1e-6f);
    EXPECT_NEAR(board.PlayerObject().GetTransform().LocalScale().x, 0.0f, 1e-6f);
}

// Gives the name of the mesh that a tile draws. A missing tile or renderer is returned as text, so
// a failed comparison prints the reason and no null pointer is followed.
std::string SlabMesh(PuzzleManager& pm, int x, int z) {
    Tile* tile = nullptr;
    if (!pm.IsInPuzzle({x, 0, z}, &tile))
        return "no tile";
    const auto* slab = tile->GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true);
    return slab != nullptr ? slab->mesh : "no slab";
}

// Only a ground tile with a tile on every side (a hole counts) loses its
// upright sides, and only while the board stands still: growing and
// shrinking tiles show them.
TEST(PuzzleBoard, EnclosedGroundTilesDrawTheirTopOnlyOnceTheEntranceHasEnded) {
    LiveBoard::Options options;
    options.keepEntrance = true;
    LiveBoard board({".....", ".P.O.", "....."}, {}, options);
    PuzzleManager& pm = board.Board();
    // Tile (1, 1) has neighbours on all four sides, but it is still growing and must therefore
    // show its upright sides.
    EXPECT_EQ(SlabMesh(pm, 1, 1), "tile");
    board.RunFrames(120);
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 3; ++z) {
            // On a 5 x 3 board only x = 1 to 3 at z = 1 have four neighbours. The one at x = 3 is
            // the hole itself, which leaves x = 1 and x = 2.
            const bool enclosed = (x == 1 || x == 2) && z == 1;  // (2, 1) beside the hole
            const std::string expected = x == 3 && z == 1 ? "hole" : enclosed ? "tile_top" : "tile";
            EXPECT_EQ(SlabMesh(pm, x, z), expected) << x << ", " << z;
        }
    UIContextsManager::Main->ChangeContext(nullptr);
    // No frame runs after the context change, so the full meshes must be back at once, before the
    // tiles begin to shrink.
    EXPECT_EQ(SlabMesh(pm, 1, 1), "tile");
    EXPECT_EQ(SlabMesh(pm, 2, 1), "tile");
}

TEST(PuzzleBoard, SolvedWhenEveryColouredCrateRestsOnAnObjectiveOfItsColour) {
    LiveBoard board({"P.1A#", "..1A#"});
    PuzzleManager& pm = board.Board();
    EXPECT_FALSE(pm.CheckForPuzzleSolved());
    // This is the upper row, z = 1. The crate rolls from x = 2 onto the objective at x = 3, where
    // the wall at x = 4 holds it.
    board.Push(board.CrateFrom(2, 1), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_FALSE(pm.CheckForPuzzleSolved());  // one of two
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_TRUE(pm.CheckForPuzzleSolved());
    EXPECT_TRUE(pm.LastSolveCheckResult());
    // A crate that is not level with the board (sinking) does not count.
    engine::Transform& crate = board.CrateFrom(2, 0).GetTransform();
    // Only the height differs from the solved position: x and z still match the objective, so the
    // failed check is due to y = -0.1.
    crate.SetPosition({3.0f, -0.1f, 0.0f});
    EXPECT_FALSE(pm.CheckForPuzzleSolved());
}

TEST(PuzzleBoard, NotSolvedWithTheWrongColourAPlainCrateOrUnequalCounts) {
    // In each row the crate from x = 2 is pushed onto the objective at x = 3 and stopped by the
    // wall, so colour and counts alone decide the result. In P.1A#1 the crate behind the wall
    // makes two coloured crates for one objective. The last row proves that the same push can
    // solve a board.
    struct Case {
        const char* row;
        bool solved;
    } cases[] = {
        {"P.2A#", false},   // wrong colour
        {"P.cA#", false},   // a plain crate never counts
        {"P.1A#1", false},  // more coloured crates than objectives
        {"P.1A#", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        LiveBoard board({c.row});
        board.Push(board.CrateFrom(2, 0), Direction::Right);
        ASSERT_GT(board.Settle(), 0);
        EXPECT_EQ(board.Board().CheckForPuzzleSolved(), c.solved);
    }
}

}  // namespace
}  // namespace sw::testing
