// The puzzle screen's camera: the opening framing from the board's hull, the
// opening move, following the player, panning and zooming within their
// limits, and the shake.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/game_manager.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/camera_controller.h"
#include "input/input_manager.h"
#include "input/input_test_support.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "puzzle/puzzle_geometry_utils.h"
#include "puzzle/puzzles_data.h"
#include "tutorial/finished_tutorials_store.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorials_data.h"

namespace sw::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Tests here open a live puzzle screen on a headless runtime, through InputBoard or by building
// the scene by hand, act on CameraController, and judge the result by projecting ground points
// through the main camera. The small helpers turn the board, the player and the hull into viewport
// coordinates, where 0 to 1 spans the view and 0.5 is its middle. Display size, the current
// puzzle, the covered view and event subscriptions are global, so tests that change them put them
// back. The display size is set before the board opens, because the opening framing depends on it.
engine::Camera& MainCamera() {
    return *engine::Camera::Main();
}
Vector3 CameraPosition() {
    return MainCamera().GetTransform().Position();
}
// Normalized so that it can be scaled by a camera distance: focus - Forward() * distance is where
// the camera must stand to look at the focus from that far.
Vector3 Forward() {
    return glm::normalize(MainCamera().GetTransform().Forward());
}
Vector3 Viewport(Vector3 world) {
    return MainCamera().WorldToViewportPoint(world);
}
// The height is dropped so that the player is measured on the plane y = 0, the same plane as the
// hull corners and the focus point.
Vector3 PlayerGround(const InputBoard& screen) {
    const Vector3 p = screen.PlayerPosition();
    return {p.x, 0.0f, p.z};
}

// The slack widens the band on all four sides: 0.2 to 0.8 with eps 0.01 accepts 0.19 to 0.81.
// Depth (v.z) plays no part. Pass eps = 0 where a point just outside must count as out.
bool InBand(Vector3 v, float xMin, float xMax, float yMin, float yMax, float eps = 1e-3f) {
    return v.x >= xMin - eps && v.x <= xMax + eps && v.y >= yMin - eps && v.y <= yMax + eps;
}

// A hull cell's outer corner as seen from the focus: the one a framing must
// keep in view.
Vector3 OuterCorner(const engine::Vector3Int& p, Vector3 focus) {
    // A cell is centred on its integer coordinates and reaches half a unit each way; on each axis
    // the side away from the focus is taken. With the focus at (1.1, 0, 1), cell (2, 0) gives x =
    // 2.5 and z = -0.5. When focus and cell share a coordinate, the lower side is used.
    return {static_cast<float>(p.x) + (focus.x < static_cast<float>(p.x) ? 0.5f : -0.5f), 0.0f,
            static_cast<float>(p.z) + (focus.z < static_cast<float>(p.z) ? 0.5f : -0.5f)};
}

// Rows run from the greatest z down to 0, so the player's row is depth - 1 - pz from the top:
// Rect(3, 2, 0, 0) gives "..." and then "P..". px must lie within the width, since it indexes the
// row directly; a pz outside the depth gives a board without a player.
std::vector<std::string> Rect(int width, int depth, int px, int pz) {
    std::vector<std::string> rows;
    for (int z = depth - 1; z >= 0; --z) {
        std::string row(static_cast<std::size_t>(width), '.');
        if (z == pz)
            row[static_cast<std::size_t>(px)] = 'P';
        rows.push_back(row);
    }
    return rows;
}

// --- Framing -----------------------------------------------------------------------

TEST(CameraFramingTest, ASmallBoardIsSeenFromTheStartDistanceJustRightOfItsCentre) {
    InputBoard screen(Rect(3, 3, 1, 1));
    CameraController& camera = *CameraController::Instance;
    EXPECT_EQ(camera.PuzzleCenter(), Vector3(1.0f, 0.0f, 1.0f));
    // The radius reaches the centre of the farthest cell, not its outer corner: from (1, 1) to (0,
    // 0) is the square root of 2, about 1.41, while the corner at (-0.5, -0.5) would be about 2.12
    // away.
    EXPECT_FLOAT_EQ(camera.PuzzleRadius(), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(camera.CameraDistance(), CameraController::START_DISTANCE);
    const Vector3 focus = camera.WorldFocusPoint();
    // The focus stands 0.1 to the right of the board's centre at x = 1. The parameterized test
    // below allows for the same 0.1 when it decides whether a view has slid.
    EXPECT_NEAR(focus.x, 1.1f, 1e-5f);
    EXPECT_NEAR(focus.z, 1.0f, 1e-5f);
    EXPECT_EQ(focus.y, 0.0f);
    // The opening is over: the camera stands there, looking at the focus.
    const Vector3 expected = focus - Forward() * CameraController::START_DISTANCE;
    EXPECT_NEAR(glm::length(CameraPosition() - expected), 0.0f, 1e-4f);
    const Vector3 centre = Viewport(focus);
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
}

// One board and screen for the parameterized framing test. The two screen sizes have defaults, so
// a case names them only when it is about another shape of screen.
struct FramingCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    int width, depth, px, pz;
    bool capped;  // the board is too big to fit at the farthest distance
    int screenWidth = 1280, screenHeight = 720;
};

// The screen's size for one test, and back after it.
struct ScreenSize {
    // These initializers run before the constructor's body, so they hold the size from before the
    // change. Declare a ScreenSize ahead of the board: locals are destroyed in reverse order, so
    // the board is gone before the old size returns.
    int width = engine::Display::Width(), height = engine::Display::Height();
    ScreenSize(int w, int h) { engine::Display::SetScreenSize(w, h); }
    ~ScreenSize() { engine::Display::SetScreenSize(width, height); }
};

class CameraFramingBoardsTest : public ::testing::TestWithParam<FramingCase> {};

// A capped board is checked only for its player, since its corners cannot all be in view. Any
// other board must show each hull corner within the margins and, where that can be judged, must
// not stand farther back than needed.
TEST_P(CameraFramingBoardsTest, EveryHullCellFitsTheMarginsAndThePlayerIsWellInView) {
    const FramingCase& c = GetParam();
    const ScreenSize size(c.screenWidth, c.screenHeight);
    InputBoard screen(Rect(c.width, c.depth, c.px, c.pz));
    CameraController& camera = *CameraController::Instance;
    const float distance = camera.CameraDistance();
    EXPECT_GE(distance, CameraController::START_DISTANCE);
    EXPECT_LE(distance, CameraController::START_FIT_MAX_DISTANCE);
    // The comparison is exact on purpose: a board that does not fit must end on the limit itself,
    // and one that fits must stop short of it.
    EXPECT_EQ(c.capped, distance == CameraController::START_FIT_MAX_DISTANCE) << "distance " << distance;
    // Zooming out may go back to where the board opened.
    EXPECT_GE(camera._cameraMaxDistance, distance);

    // A board too big for any distance shows its player well inside the
    // view; one that is wholly seen keeps the player somewhere in it.
    const Vector3 player = Viewport(PlayerGround(screen));
    if (c.capped) {
        EXPECT_TRUE(InBand(player, 0.15f, 0.85f, 0.15f, 0.85f))
            << "player at " << player.x << ", " << player.y;
        return;
    }
    EXPECT_TRUE(InBand(player, 0.0f, 1.0f, 0.0f, 1.0f)) << "player at " << player.x << ", " << player.y;
    const Vector3 focus = camera.WorldFocusPoint();
    const auto hull = PuzzleGeometryUtils::GetPuzzleHull(*screen.Board().Board().CurrentPuzzleDescription());
    // The margins are uneven: corners may touch the left edge, but keep 0.05 clear at the right
    // and top and 0.075 at the bottom. InBand's default slack of 0.001 absorbs rounding.
    for (const engine::Vector3Int& p : hull.m_hullPoints) {
        const Vector3 v = Viewport(OuterCorner(p, focus));
        EXPECT_TRUE(InBand(v, 0.0f, 0.95f, 0.075f, 0.95f))
            << "corner of " << p.x << "," << p.z << " at " << v.x << ", " << v.y;
    }
    // Not farther than it takes: one step closer, some corner would be out
    // (when the view did not slide towards the player since).
    const bool slid = glm::length(focus - camera.PuzzleCenter()) > 0.1f + 1e-4f;
    if (distance > CameraController::START_DISTANCE && !slid) {
        // The spacing of the distances tried: the range from the near limit to START_MAX_DISTANCE,
        // cut into START_DISTANCE_STEPS equal parts. A board already at START_DISTANCE is left out
        // because the framing goes no closer than that.
        const float step = (CameraController::START_MAX_DISTANCE - camera._cameraMinDistance) /
                           static_cast<float>(CameraController::START_DISTANCE_STEPS);
        // The transform is moved directly, past the controller, and no frame runs afterwards, so
        // nothing moves it back before the corners are projected. The focus and the viewing
        // direction stay as they were; only the distance changes.
        MainCamera().GetTransform().SetPosition(focus - Forward() * (distance - step));
        bool someOut = false;
        for (const engine::Vector3Int& p : hull.m_hullPoints) {
            // No slack here: a corner that is out by any amount is enough to show that the closer
            // distance would not do.
            someOut = someOut || !InBand(Viewport(OuterCorner(p, focus)), 0.0f, 0.95f, 0.075f, 0.95f, 0.0f);
        }
        EXPECT_TRUE(someOut);
    }
}

// Each case lists width, depth, the player's x and z, whether the distance is capped, and
// optionally the screen's width and height. The last argument names each test after its case, so a
// failure shows which board it was.
INSTANTIATE_TEST_SUITE_P(Boards, CameraFramingBoardsTest,
                         ::testing::Values(FramingCase{"Square5", 5, 5, 2, 2, false},
                                           FramingCase{"WideRow", 13, 3, 6, 1, false},
                                           FramingCase{"Deep", 4, 7, 1, 3, false},
                                           FramingCase{"Huge", 60, 60, 30, 30, true},
                                           // A long board with the player at one end: the whole board
                                           // comes first, then the view slides towards the player as
                                           // far as it keeps the board in.
                                           FramingCase{"PlayerAtTheFarEnd", 24, 2, 23, 0, false},
                                           FramingCase{"PlayerAtTheFarEndOfAShortBoard", 9, 2, 8, 0, false},
                                           // An upright phone sees a narrow strip: a wide board opens
                                           // farther back than a desktop's limit rather than cut off.
                                           FramingCase{"WideOnAPhone", 9, 3, 0, 1, false, 720, 1280},
                                           FramingCase{"WideOnASmallPhone", 9, 3, 0, 1, false, 540, 960},
                                           FramingCase{"DeepOnADesktop", 5, 14, 2, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraFramingTest, ASingleTileIsFramedOnItself) {
    InputBoard screen({"P"});
    CameraController& camera = *CameraController::Instance;
    EXPECT_EQ(camera.PuzzleCenter(), Vector3(0.0f));
    // With one cell the hull has no extent, so the radius is zero and framing must work without a
    // size to go by. The band around the middle leaves room for a focus slightly off the tile.
    EXPECT_EQ(camera.PuzzleRadius(), 0.0f);
    EXPECT_TRUE(InBand(Viewport(Vector3(0.0f)), 0.45f, 0.55f, 0.45f, 0.55f));
}

// A tutorial that opens on the puzzle shows its bubble high, then low.
constexpr const char* HIGH_THEN_LOW = R"([{"m_guid": "wide", "m_screen": "Puzzle", "_tutorialSteps": [
    {"m_kind": "EmptyTutorialStep", "_startEvent": "PuzzleIntroFinished", "_endsImmediately": true},
    {"m_kind": "ShowTextTutorialStep", "_startEvent": "PreviousStepCompleted", "_textLocalizationKey": "Tutorial/Welcome",
     "_position": "High", "_pointAt": "tile:3,1", "_endEvent": "PlayerSkipsDialog"},
    {"m_kind": "ShowTextTutorialStep", "_startEvent": "PreviousStepCompleted", "_textLocalizationKey": "Tutorial/Choose push",
     "_position": "Low", "_endEvent": "PlayerSkipsDialog"},
    {"m_kind": "HideTextTutorialStep", "_startEvent": "PreviousStepCompleted", "_endsImmediately": true}]}])";

// The scene is built by hand because the tutorial manager must exist before the opening ends: the
// first tutorial step waits for PuzzleIntroFinished. Each case gets its own runtime, screen size
// and tutorial, and then compares the bubble's rectangle with the board's in screen pixels.
TEST(CameraFramingTest, OnAWideScreenTheBoardOpensClearOfTheTutorialBubble) {
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        int width, depth, px, pz;
    };
    const Case cases[] = {
        {"the first puzzle's size on a laptop", 1280, 720, 7, 3, 0, 1},
        {"the first puzzle's size on a full-HD screen", 1920, 1080, 7, 3, 0, 1},
        {"a long row", 1280, 720, 13, 3, 6, 1},
        {"a deep board", 1920, 1080, 5, 9, 2, 0},
        {"a 4:3 window", 1024, 768, 7, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenSize size(c.screenWidth, c.screenHeight);
        // Finished tutorials are kept in static storage, so they are cleared before each case and
        // after the last one. Otherwise the same tutorial, finished in one case, could carry over
        // into the next.
        FinishedTutorialsStore::ClearInMemory();
        engine::LogCapture log;
        engine::headless::HeadlessRuntime runtime;
        std::string error;
        const std::optional<TutorialsData> data = TutorialsData::FromJson(HIGH_THEN_LOW, &error);
        ASSERT_TRUE(data.has_value()) << error;
        TutorialManager& tutorials = TutorialManager::Build(data->ForScreen("Puzzle"));
        PuzzleManager::CurrentPuzzleData = MakePuzzleData(ParseBoard(Rect(c.width, c.depth, c.px, c.pz)));
        PuzzleScene::Build();
        // Runs the whole opening at 60 frames a second plus one second more, so that the event has
        // been raised and the first bubble is up.
        runtime.RunFrames(static_cast<int>((CameraController::INTRO_DURATION + 1.0f) * 60.0f));

        // The board's projected bounds: its outer corners on the ground.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        // Cells reach half a unit past their centres, so a board 7 wide spans x from -0.5 to 6.5.
        // All four corners are projected because perspective gives the near and far edges
        // different widths on screen.
        for (const float x : {-0.5f, static_cast<float>(c.width) - 0.5f})
            for (const float z : {-0.5f, static_cast<float>(c.depth) - 0.5f}) {
                const Vector3 p = MainCamera().WorldToScreenPoint({x, 0.0f, z});
                left = std::min(left, p.x), right = std::max(right, p.x);
                bottom = std::min(bottom, p.y), top = std::max(top, p.y);
            }
        const ui::Rect board{left, bottom, right - left, top - bottom};
        EXPECT_LT(board.XMax(), static_cast<float>(c.screenWidth));
        // The two passes follow the tutorial's text steps in order. The skip at the end of a pass
        // completes the current step, which brings up the low bubble after the high one and hides
        // the text after the low one.
        for (const char* step : {"high", "low"}) {
            ASSERT_TRUE(tutorials.IsTextShown()) << step;
            runtime.RunFrames(40);  // grown in, placed
            const ui::Rect bubble = ui::Rt(*tutorials._textInstance).ScreenRect();
            EXPECT_GT(bubble.width, 0.0f);
            EXPECT_LE(bubble.XMax(), static_cast<float>(c.screenWidth) + 0.5f) << step;
            const ui::Rect overlap = bubble.Intersect(board);
            // The rectangles are apart as soon as their intersection has no extent on one axis;
            // they may still share a range on the other, as a bubble beside the board does.
            EXPECT_TRUE(overlap.width <= 0.0f || overlap.height <= 0.0f)
                << step << ": bubble " << bubble.x << ".." << bubble.XMax() << ", board " << board.x << ".."
                << board.XMax();
            TutorialManager::OnGameEvent(TutorialManager::GameEvent::PlayerSkipsDialog, {});
        }
        // The current puzzle is static and would otherwise outlive this pass's runtime and still
        // be set when the next case begins.
        PuzzleManager::CurrentPuzzleData.reset();
    }
    FinishedTutorialsStore::ClearInMemory();
}

// The on-screen pad, chosen with a puzzle open, covers the right of a wide
// screen: the camera glides back until the whole board is clear of it, and
// goes nowhere for a change of mode that covers nothing new.
TEST(CameraFramingTest, ThePadChosenDuringAPuzzleMovesTheBoardOutFromUnderIt) {
    const ScreenSize size(1280, 720);
    constexpr float PAD = 0.3f;  // of the screen's width, as the pad takes on a wide screen
    // Clears the static hook on every way out of the test, including an ASSERT that returns early.
    // It is declared before the board, so the hook lasts until the board is gone.
    struct CoveredViewReset {
        ~CoveredViewReset() { CameraController::CoveredView = nullptr; }
    } reset;
    // The hook looks up the control mode on each call, so a change of mode alone alters the
    // covered area. With the pad shown, 0.3 of the width is covered and the free view ends at x =
    // 0.7.
    CameraController::CoveredView = [] {
        CameraController::CoveredEdges edges;
        if (PlayerToolsManager::Instance->ShowsOnScreenControls())
            edges.right = PAD;
        return edges;
    };
    InputBoard screen(Rect(13, 3, 6, 1));
    const auto rightmostCorner = [&] {
        float right = -1e9f;
        for (const float x : {-0.5f, 12.5f})
            for (const float z : {-0.5f, 2.5f}) right = std::max(right, Viewport({x, 0.0f, z}).x);
        return right;
    };
    // A precondition: were the board already left of 0.7, the camera would have no reason to move
    // and the checks below would pass without testing anything.
    ASSERT_GT(rightmostCorner(), 1.0f - PAD) << "the board must reach under the pad to show anything";

    const Vector3 opened = CameraPosition();
    // This mode shows no on-screen pad, so the covered edges stay as they were. The position must
    // be exactly equal after 60 frames, which rules out even a slight drift.
    PlayerToolsManager::Instance->SetPlayerControlMode(PlayerToolsManager::PlayerControlMode::TwoButtons);
    screen.Board().RunFrames(60);
    EXPECT_EQ(CameraPosition(), opened);

    PlayerToolsManager::Instance->SetPlayerControlMode(PlayerToolsManager::PlayerControlMode::UiButtons);
    screen.Board().RunFrames(1);
    // The first frame may cover less than one unit; the 240 frames after it, four seconds at 60 a
    // second, give the glide time to finish before the corners are measured.
    EXPECT_LT(glm::length(CameraPosition() - opened), 1.0f) << "a glide, not a jump";
    screen.Board().RunFrames(240);
    EXPECT_LE(rightmostCorner(), 1.0f - PAD);
    const Vector3 player = Viewport(PlayerGround(screen));
    EXPECT_TRUE(InBand(player, 0.0f, 1.0f - PAD, 0.0f, 1.0f));
}

// A window resized (or a phone turned) under an open puzzle: the board is
// framed again for the new shape, wholly in view.
TEST(CameraFramingTest, AResizedScreenFramesTheBoardAgain) {
    const ScreenSize size(1280, 720);
    InputBoard screen(Rect(9, 3, 0, 1));
    // The size is set directly this time, with the board already open. The ScreenSize above still
    // holds the size from before the test and restores that one.
    engine::Display::SetScreenSize(540, 960);
    // One frame has to be enough: the new framing is applied at once, unlike the glide used when
    // the pad appears.
    screen.Board().RunFrames(1);
    const Vector3 focus = CameraController::Instance->WorldFocusPoint();
    const auto hull = PuzzleGeometryUtils::GetPuzzleHull(*screen.Board().Board().CurrentPuzzleDescription());
    for (const engine::Vector3Int& p : hull.m_hullPoints) {
        const Vector3 v = Viewport(OuterCorner(p, focus));
        // Here the corners need only be inside the view, without the margins that the opening
        // framing keeps.
        EXPECT_TRUE(InBand(v, 0.0f, 1.0f, 0.0f, 1.0f)) << "corner of " << p.x << "," << p.z << " at " << v.x;
    }
}

// --- The opening move ---------------------------------------------------------------

TEST(CameraOpeningTest, TheCameraComesInAlongItsAxisWhileInputWaits) {
    std::vector<std::vector<float>> intros;
    // Subscribed before the board exists, so an event raised too early would be caught as well;
    // the list must still be empty just before the opening ends.
    const auto id = TutorialManager::OnGameEventRaised.Subscribe(
        [&](TutorialManager::GameEvent e, const std::vector<float>& parameters) {
            if (e == TutorialManager::GameEvent::PuzzleIntroFinished)
                intros.push_back(parameters);
        });
    LiveBoard::Options options;
    // Keeps the opening move running. Boards made with the default options are handed over with
    // the opening already finished.
    options.keepEntrance = true;
    InputBoard screen(Rect(5, 5, 2, 2), options);
    CameraController& camera = *CameraController::Instance;
    const Vector3 start = camera.CameraTargetPosition();
    EXPECT_TRUE(camera.IsDoingIntroduction());
    EXPECT_FALSE(InputManager::Instance->IsInputAllowed());
    // After the first frame it is on the axis, behind the start, on its way in.
    const Vector3 behind = CameraPosition() - start;
    // One frame has already passed, so the camera is somewhat nearer than the full back offset but
    // must still be well behind its target.
    EXPECT_GT(glm::length(behind), 2.5f);
    EXPECT_LT(glm::length(behind), CameraController::INTRO_BACK_OFFSET + 1e-4f);
    // Two unit vectors have a dot product of 1 only when they point the same way, so the camera is
    // straight behind its target along the viewing axis, not off to a side.
    EXPECT_NEAR(glm::dot(glm::normalize(behind), -Forward()), 1.0f, 1e-4f);

    float last = glm::length(behind);
    // For an opening of N frames this is N - 1, as one has already run. The loop runs N - 2, which
    // stops one frame short of the end; the two frames after it carry the opening past its end.
    const int frames = static_cast<int>(CameraController::INTRO_DURATION * 60.0f) - 1;
    for (int i = 0; i < frames - 1; ++i) {
        screen.Person().Frames();
        const float now = glm::length(CameraPosition() - start);
        // Strictly less each frame: the camera may neither pause nor overshoot and come back.
        ASSERT_LT(now, last) << "frame " << i;
        last = now;
    }
    EXPECT_TRUE(camera.IsDoingIntroduction());
    EXPECT_TRUE(intros.empty());
    screen.Person().Frames(2);
    EXPECT_FALSE(camera.IsDoingIntroduction());
    EXPECT_TRUE(InputManager::Instance->IsInputAllowed());
    EXPECT_NEAR(glm::length(CameraPosition() - start), 0.0f, 1e-5f);
    ASSERT_EQ(intros.size(), 1u);
    // The mode, and the puzzle's place among the built-in ones (none here).
    EXPECT_EQ(intros[0], (std::vector<float>{0.0f, -1.0f}));
    // The handler holds a reference to the local list, while the event is static, so it must be
    // removed before the list goes out of scope.
    TutorialManager::OnGameEventRaised.Unsubscribe(id);
}

// With no tiles there is no hull to frame, so the camera must stay exactly where the scene put it,
// and only the wait for input remains. The game mode and the empty puzzle are set before the scene
// is built, since the build reads them.
TEST(CameraOpeningTest, AnEmptyNewPuzzleKeepsThePlacedCameraAndWaitsASecond) {
    engine::LogCapture log;
    engine::headless::HeadlessRuntime runtime;
    engine::headless::SimulatedInput person(runtime);
    engine::GameObject* game = engine::CreateGameObject("GameManager");
    game->AddComponent<GameManager>()->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
    auto data = std::make_shared<PuzzleData>();
    data->m_guid = "new-created-puzzle";
    data->m_size = 0;
    PuzzleManager::CurrentPuzzleData = data;
    PuzzleScene::Build();
    const Vector3 placed = CameraPosition();
    runtime.RunFrame();
    EXPECT_EQ(CameraPosition(), placed);
    EXPECT_FALSE(InputManager::Instance->IsInputAllowed());
    // With a wait of one second, 60 frames, this brings the total to 1 + 58 = 59, just before the
    // end, and the two frames below bring it to 61, just past it.
    runtime.RunFrames(static_cast<int>(CameraController::EMPTY_INTRO_DURATION * 60.0f) - 2);
    EXPECT_FALSE(InputManager::Instance->IsInputAllowed());
    runtime.RunFrames(2);
    EXPECT_TRUE(InputManager::Instance->IsInputAllowed());
    EXPECT_EQ(CameraPosition(), placed);
    PuzzleManager::CurrentPuzzleData.reset();
}

// --- Following the player ------------------------------------------------------------

TEST(CameraFollowTest, APlayerSlidingToTheEdgeOfTheViewIsFollowedFrameByFrame) {
    InputBoard screen(Rect(60, 3, 0, 1));
    PlayerToolsManager::Instance->SelectMoveAction();
    screen.ThePlayer().OnPlay(static_cast<int>(Direction::Right));
    int frames = 0;
    // The limit of 2000 frames keeps a slide that never ends from hanging the test; the check
    // after the loop then reports it.
    while (screen.ThePlayer().IsPlayInProgress() && frames < 2000) {
        screen.Person().Frames();
        ++frames;
        const Vector3 v = Viewport(PlayerGround(screen));
        // Checked on each frame rather than at the end, so a camera that lags behind and catches
        // up later fails. The slack of 0.01 allows a small lag within a frame.
        ASSERT_TRUE(InBand(v, 0.2f, 0.8f, 0.15f, 0.85f, 0.01f))
            << "frame " << frames << ": " << v.x << ", " << v.y;
    }
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    EXPECT_NEAR(PlayerGround(screen).x, 59.0f, 1e-3f);
    EXPECT_FALSE(CameraController::Instance->IsKeepingPlayerInSight());
    // Well past where the board was first framed.
    EXPECT_GT(CameraController::Instance->WorldFocusPoint().x, 40.0f);
}

TEST(CameraFollowTest, AOneFrameRequestBringsThePlayerBackOnceAndEnds) {
    InputBoard screen(Rect(40, 40, 20, 20));
    CameraController& camera = *CameraController::Instance;
    // Pan away until the player is out of the band.
    for (int i = 0; i < 10; ++i) camera.MoveCamera({-400.0f, 0.0f});
    // A drag to the left moves the focus to the right. The player must really be out of the band
    // here, or bringing it back would prove nothing.
    ASSERT_FALSE(InBand(Viewport(PlayerGround(screen)), 0.2f, 0.8f, 0.15f, 0.85f));
    // The second argument limits the request to one frame: the next frame moves the camera and
    // clears both flags, and the five frames below must leave it still.
    camera.SetKeepPlayerInSight(true, true);
    screen.Person().Frames();
    EXPECT_TRUE(InBand(Viewport(PlayerGround(screen)), 0.2f, 0.8f, 0.15f, 0.85f, 0.02f));
    EXPECT_FALSE(camera.IsKeepingPlayerInSight());
    EXPECT_FALSE(camera.IsKeepingPlayerInSightForOneFrame());
    const Vector3 after = CameraPosition();
    screen.Person().Frames(5);
    EXPECT_EQ(CameraPosition(), after);
}

// A board nobody watches (the solver's) leaves the camera where it stands
// while the player slides out of view; watched again, the camera catches up.
TEST(CameraFollowTest, AnUnwatchedBoardLeavesTheCameraWhereItIs) {
    InputBoard screen(Rect(60, 3, 0, 1));
    engine::Runtime& runtime = engine::Runtime::Current();
    // Switched off only after the board has opened, so the framing itself is the usual one and the
    // test covers only the following.
    runtime.SetWatched(false);
    const Vector3 placed = CameraPosition();
    PlayerToolsManager::Instance->SelectMoveAction();
    screen.ThePlayer().OnPlay(static_cast<int>(Direction::Right));
    for (int frames = 0; screen.ThePlayer().IsPlayInProgress() && frames < 2000; ++frames)
        screen.Person().Frames();
    EXPECT_NEAR(PlayerGround(screen).x, 59.0f, 1e-3f);
    EXPECT_EQ(CameraPosition(), placed);
    ASSERT_FALSE(InBand(Viewport(PlayerGround(screen)), 0.2f, 0.8f, 0.15f, 0.85f));

    runtime.SetWatched(true);
    // Being watched again is paired with a one-frame request, which brings the player into the
    // band within a single frame.
    CameraController::Instance->SetKeepPlayerInSight(true, true);
    screen.Person().Frames();
    EXPECT_TRUE(InBand(Viewport(PlayerGround(screen)), 0.2f, 0.8f, 0.15f, 0.85f, 0.02f));
}

TEST(CameraFollowTest, PanningEndsFollowing) {
    InputBoard screen(Rect(9, 9, 4, 4));
    CameraController& camera = *CameraController::Instance;
    // Without the one-frame flag the request would stay in force, so it is the pan that ends it.
    camera.SetKeepPlayerInSight(true, false);
    camera.MoveCamera({20.0f, 0.0f});
    EXPECT_FALSE(camera.IsKeepingPlayerInSight());
}

// --- Panning and zooming -------------------------------------------------------------------

TEST(CameraPanTest, AFullScreenWidthDragMovesTheFocusByTheWidthTheViewSpansAtItsCentreLine) {
    InputBoard screen(Rect(40, 40, 20, 20));
    CameraController& camera = *CameraController::Instance;
    // Close in, so that a screen's width of ground stays inside the board.
    camera.ApplyZoomDelta(-10000.0f);
    // Finds where the view's middle line meets the ground. The height along the ray is origin.y +
    // t * direction.y, which is zero at t = -origin.y / direction.y: from a height of 10 with a
    // slope of -0.5, t is 20.
    const auto ground = [](float vx) {
        const engine::Ray ray = MainCamera().ViewportPointToRay({vx, 0.5f});
        return ray.GetPoint(-ray.origin.y / ray.direction.y);
    };
    const float span = ground(1.0f).x - ground(0.0f).x;
    const Vector3 before = camera.WorldFocusPoint();
    // The ground follows the finger, so a drag to the right moves the focus to the left by the
    // same span.
    camera.MoveCamera({static_cast<float>(engine::Display::Width()), 0.0f});
    EXPECT_NEAR(camera.WorldFocusPoint().x, before.x - span, 1e-3f);
    EXPECT_NEAR(camera.WorldFocusPoint().z, before.z, 1e-3f);
    // No frame has run since the drag: panning moves the camera at once instead of easing towards
    // its target.
    EXPECT_EQ(CameraPosition(), camera.CameraTargetPosition());
}

TEST(CameraPanTest, TheFocusStaysWithinTheHullRadiusAlongTheDragDirection) {
    InputBoard screen(Rect(7, 7, 3, 3));
    CameraController& camera = *CameraController::Instance;
    for (int i = 0; i < 20; ++i) camera.MoveCamera({-300.0f, -300.0f});
    const Vector3 fromCenter = camera.WorldFocusPoint() - camera.PuzzleCenter();
    // The cells run from 0 to 6 around a centre at 3, so the radius is 3 times the square root of
    // 2, about 4.24. Twenty long drags would go far beyond it, and the focus must stop on that
    // circle, on the side the drags led to.
    EXPECT_NEAR(glm::length(fromCenter), camera.PuzzleRadius(), 1e-3f);
    EXPECT_GT(fromCenter.x, 0.0f);
    EXPECT_GT(fromCenter.z, 0.0f);
    // The camera stands over the clamped focus.
    const Vector3 centre = Viewport(camera.WorldFocusPoint());
    EXPECT_NEAR(centre.x, 0.5f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-3f);
}

TEST(CameraPanTest, InTheEditorTheFocusStaysInsideItsRectangle) {
    InputBoard screen(Rect(3, 3, 1, 1));
    GameManager::Instance->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
    CameraController& camera = *CameraController::Instance;
    // Opposite diagonal drags push against both ends of each axis. Unlike the circle around a
    // played board, the rectangle limits x and z separately, so the focus must land exactly on a
    // limit on both.
    for (const Vector2 drag : {Vector2(-900.0f, -900.0f), Vector2(900.0f, 900.0f)}) {
        for (int i = 0; i < 20; ++i) camera.MoveCamera(drag);
        const Vector3 f = camera.WorldFocusPoint();
        EXPECT_TRUE(f.x == CameraController::CREATED_MIN_X || f.x == CameraController::CREATED_MAX_X) << f.x;
        EXPECT_TRUE(f.z == CameraController::CREATED_MIN_Z || f.z == CameraController::CREATED_MAX_Z) << f.z;
    }
    GameManager::Instance->m_currentGameMode = GameManager::GameMode::NormalPuzzles;
}

TEST(CameraZoomTest, ZoomStopsExactlyAtItsLimitsEvenForAHugeSpreadInOneFrame) {
    InputBoard screen(Rect(5, 5, 2, 2));
    CameraController& camera = *CameraController::Instance;
    const Vector3 focus = camera.WorldFocusPoint();
    // Fingers spreading by 5,000 pixels in one frame: 50 units towards the
    // board, far past the focus. The camera stops at the near limit on this
    // side of the board.
    camera.ApplyZoomDelta(-5000.0f);
    EXPECT_FLOAT_EQ(camera.CameraDistance(), camera._cameraMinDistance);
    EXPECT_NEAR(glm::length(CameraPosition() - (focus - Forward() * camera._cameraMinDistance)), 0.0f, 1e-4f);
    EXPECT_EQ(camera.CameraTargetPosition(), CameraPosition());

    // Zooming out from the near limit by the same 50 units must also stop exactly, now at the far
    // one. The focus stays put throughout; only the distance along the viewing axis changes.
    camera.ApplyZoomDelta(5000.0f);
    EXPECT_FLOAT_EQ(camera.CameraDistance(), camera._cameraMaxDistance);
    EXPECT_NEAR(glm::length(CameraPosition() - (focus - Forward() * camera._cameraMaxDistance)), 0.0f, 1e-4f);

    camera.ApplyZoomDelta(-100.0f);
    // A pixel is worth 0.01 units, so 100 pixels bring the camera 1 unit closer. It starts from
    // the limit itself, so the excess of the earlier zoom was dropped and need not be undone
    // first.
    EXPECT_NEAR(camera.CameraDistance(), camera._cameraMaxDistance - 1.0f, 1e-4f);
    EXPECT_EQ(camera.WorldFocusPoint(), focus);
}

// --- Shake --------------------------------------------------------------------------

std::vector<Vector3> ShakePath() {
    InputBoard screen(Rect(5, 5, 2, 2));
    CameraController& camera = *CameraController::Instance;
    camera.Shake();
    std::vector<Vector3> path;
    for (int i = 0; i < 12; ++i) {
        screen.Person().Frames();
        path.push_back(CameraPosition());
    }
    return path;
}

TEST(CameraShakeTest, AShakeIgnoresGesturesAndComesBackHomeExactly) {
    InputBoard screen(Rect(5, 5, 2, 2));
    CameraController& camera = *CameraController::Instance;
    const Vector3 home = CameraPosition();
    const Vector3 focus = camera.WorldFocusPoint();
    const float distance = camera.CameraDistance();
    camera.Shake();
    EXPECT_TRUE(camera.IsShaking());
    float farthest = 0.0f;
    // The position is read before the gestures of each pass, so a gesture that got through would
    // show in the next frame's offset as well as in the focus and distance checked below.
    for (int i = 0; i < 6; ++i) {
        screen.Person().Frames();
        farthest = std::max(farthest, glm::length(CameraPosition() - home));
        camera.MoveCamera({300.0f, 0.0f});
        camera.ApplyZoomDelta(500.0f);
    }
    EXPECT_GT(farthest, 0.0f);
    EXPECT_LE(farthest, camera._shakeStrength + 1e-4f);
    EXPECT_EQ(camera.WorldFocusPoint(), focus);
    EXPECT_EQ(camera.CameraDistance(), distance);
    // Together with the six frames above this makes 16, enough for the shake to run out. The
    // return must be exact, or repeated shakes would slowly shift the view.
    screen.Person().Frames(10);
    EXPECT_FALSE(camera.IsShaking());
    EXPECT_EQ(CameraPosition(), home);

    // A shake on top of a running one still ends at home.
    camera.Shake();
    screen.Person().Frames(4);
    // This one begins while the camera is off its place. Home must stay the position from before
    // the first shake; taking the current position instead would leave the camera displaced for
    // good.
    camera.Shake();
    screen.Person().Frames(15);
    EXPECT_EQ(CameraPosition(), home);
    EXPECT_FALSE(camera.IsShaking());
}

TEST(CameraShakeTest, AShakeIsTheSameOnEveryRun) {
    // Exact equality means that the offsets may not depend on anything that varies between runs,
    // such as a clock or an unseeded random source.
    EXPECT_EQ(ShakePath(), ShakePath());
}

}  // namespace
}  // namespace sw::testing
