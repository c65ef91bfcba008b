// The pointer on the puzzle screen, as a person uses it: taps in line with
// the player, drags with their glide, pinches, presses on the interface, and
// the moments at which the board takes no input.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/game_manager.h"
#include "gameplay/player.h"
#include "gameplay/player_tools.h"
#include "input/camera_controller.h"
#include "input/input_manager.h"
#include "input/input_test_support.h"
#include "input/player_tools_manager.h"
#include "input/swipe_left_right_helper.h"
#include "input/ui_hit_test.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "puzzle/extension_methods.h"
#include "ui/ui_contexts_manager.h"

namespace sw::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// A 9 by 9 board with the player in the middle, so four free cells lie on each side of it and a
// tap or a play is possible in all four directions.
const std::vector<std::string> OPEN_BOARD = {
    ".........",  //
    ".........",  //
    ".........",  //
    ".........",  //
    "....P....",  //
    ".........",  //
    ".........",  //
    ".........",  //
    ".........",  //
};
// The cell of the P in OPEN_BOARD, counted from zero. The drawing is symmetric, so the numbers
// hold whichever row is taken as z = 0. Redrawing the board means changing these too.
constexpr int PX = 4, PZ = 4;

// Returns a copy of the position, so a value taken before a gesture can be compared with one taken
// after it. It needs a screen that is already built, since it reads the main camera.
Vector3 CameraPosition() {
    return engine::Camera::Main()->GetTransform().Position();
}

// --- Taps ------------------------------------------------------------------

struct TapCase {
    const char* name;
    int x, z;
    // Otherwise the number of a Direction. The cases show the order: 0 is up (greater z), 1 right
    // (greater x), 2 down and 3 left.
    int direction;  // -1: no play
};

class TapDirectionTest : public ::testing::TestWithParam<TapCase> {};

// The board is fresh for each case and no tool is chosen, so the expected action is Move, the tool
// a new screen starts with.
TEST_P(TapDirectionTest, ATapInLineWithThePlayerPlaysThatWay) {
    const TapCase& c = GetParam();
    InputBoard screen(OPEN_BOARD);
    screen.TapCell(c.x, c.z);
    Player& player = screen.ThePlayer();
    // Both checks are needed here: a play that had started and already ended would leave nothing
    // in progress, but it would show in the count.
    if (c.direction < 0) {
        EXPECT_FALSE(player.IsPlayInProgress());
        EXPECT_EQ(player.FinishedPlayCount(), 0);
        return;
    }
    ASSERT_TRUE(player.IsPlayInProgress());
    EXPECT_EQ(player.CurrentPlayDirection(), DirectionStep(static_cast<Direction>(c.direction)));
    EXPECT_EQ(player.CurrentPlayAction(), PlayerAction::Move);
}

// The last argument names each case after its name field instead of its index. GoogleTest wants
// these names unique and made of letters and digits. The refused cases differ from the player on
// both axes: Diagonal is (5, 5) and OffLine is (7, 2), while the player is at (4, 4).
INSTANTIATE_TEST_SUITE_P(Cells, TapDirectionTest,
                         ::testing::Values(TapCase{"NextAbove", PX, PZ + 1, 0},
                                           TapCase{"FarRight", PX + 4, PZ, 1}, TapCase{"FarBelow", PX, 0, 2},
                                           TapCase{"NextLeft", PX - 1, PZ, 3},
                                           // Past the board's edge still counts: only the line matters.
                                           TapCase{"OffTheBoardAbove", PX, PZ + 12, 0},
                                           TapCase{"Diagonal", PX + 1, PZ + 1, -1},
                                           TapCase{"OffLine", PX + 3, PZ - 2, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputManagerTest, ATapPlaysWithTheSelectedToolAndTheBoardMoves) {
    InputBoard screen(OPEN_BOARD);
    // Push differs from the tool a new screen starts with, so the check on the play's action shows
    // that the tap asked for the current selection.
    PlayerToolsManager::Instance->SelectPushAction();
    screen.TapCell(PX + 2, PZ);
    EXPECT_EQ(screen.ThePlayer().CurrentPlayAction(), PlayerAction::Push);
    // The first play must be over before the next tap, because a tap during a play is dropped.
    ASSERT_TRUE(screen.FinishPlay());

    PlayerToolsManager::Instance->SelectMoveAction();
    screen.TapCell(PX, PZ - 1);
    ASSERT_TRUE(screen.FinishPlay());
    // The tap was on the next cell, (4, 3), yet the player ends in row 0: a tap gives the
    // direction, not the distance. The x of 4 also shows that the push to the right left the
    // player in its column.
    EXPECT_EQ(ExtensionMethods::ToVector3IntZeroY(screen.PlayerPosition()), engine::Vector3Int(PX, 0, 0));
}

TEST(InputManagerTest, ATapWhileThePlayRunsOrThePuzzleIsSolvedDoesNothing) {
    InputBoard screen(OPEN_BOARD);
    PlayerToolsManager::Instance->SelectPushAction();  // a play of many frames
    screen.TapCell(PX + 1, PZ);
    // An assertion that stops the test, because the next tap proves nothing unless the play is
    // still running when it arrives.
    ASSERT_TRUE(screen.ThePlayer().IsPlayInProgress());
    screen.TapCell(PX, PZ + 2);
    // The second tap was above the player, so a direction of (1, 0, 0) is still that of the first
    // tap, to the right.
    EXPECT_EQ(screen.ThePlayer().CurrentPlayDirection(), engine::Vector3Int(1, 0, 0));
    // The player's own guard never had to refuse it.
    EXPECT_FALSE(screen.Board().Log().Contains(engine::LogLevel::Warning, "another one is running"));
    ASSERT_TRUE(screen.FinishPlay());
    EXPECT_EQ(screen.ThePlayer().FinishedPlayCount(), 1);

    // The context alone now blocks the board: the play has finished and the cell tapped next is in
    // line with the player.
    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::PuzzleClearedContext());
    screen.TapCell(PX, PZ + 2);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // The count stays at 1, the push from before, so no short play slipped through between the two
    // checks.
    EXPECT_EQ(screen.ThePlayer().FinishedPlayCount(), 1);
}

TEST(InputManagerTest, WithAHintPendingOnlyItsDirectionPlaysAndThePlayerKeepsItsTool) {
    InputBoard screen(OPEN_BOARD);
    // The pending hint is stored as the number of its direction. It is set here directly, without
    // going through the hint's own interface.
    PlayerTools::Instance->_availableDirection = static_cast<int>(Direction::Right);
    screen.TapCell(PX, PZ + 2);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // A tap on the player's own cell would switch from Move to the next tool in one-button mode.
    // With the hint pending the selection must stay as it is.
    screen.TapCell(PX, PZ);
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Move);
    // The tap in the hinted direction comes last, which shows that the two refused taps left the
    // hint usable.
    screen.TapCell(PX + 2, PZ);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

// --- Drags, the glide, pinches ---------------------------------------------------

TEST(InputManagerTest, MovementUpToTheThresholdIsATapAndMoreIsADragThatNeverTaps) {
    InputBoard screen(OPEN_BOARD);
    const float threshold = InputManager::Instance->MinMouseMovement();
    // The threshold scales with the display, at one hundredth of its width. A display 1000 pixels
    // wide would give 10 pixels.
    EXPECT_FLOAT_EQ(threshold, 0.01f * static_cast<float>(engine::Display::Width()));
    const Vector2 above = InputBoard::ScreenOf(PX, PZ + 2);

    const Vector3 before = CameraPosition();
    // Moves by exactly the threshold, which checks that the limit itself still counts as a tap.
    // The start is in line with the player, so the tap shows up as a play.
    screen.Person().Drag(above, above + Vector2(threshold, 0.0f), 4, true);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress()) << "a small wobble is still a tap";
    EXPECT_EQ(CameraPosition(), before);
    ASSERT_TRUE(screen.FinishPlay());

    // The play that just ended went up the same column, so (4, 2) is still in line below the
    // player. A tap there would play, which gives the missing play its meaning.
    const Vector2 below = InputBoard::ScreenOf(PX, PZ - 2);
    screen.Person().Drag(below, below + Vector2(threshold + 2.0f, 0.0f), 4, true);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // The one finished play is the small wobble's; the drag added none.
    EXPECT_EQ(screen.ThePlayer().FinishedPlayCount(), 1);
    EXPECT_NE(CameraPosition(), before);
    EXPECT_TRUE(InputManager::Instance->CameraMovedOrZoomed());
}

TEST(InputManagerTest, TheGroundUnderTheFingerFollowsADrag) {
    InputBoard screen(OPEN_BOARD);
    // The player's cell serves as a marker on the ground: its screen position is taken now and
    // worked out again after the camera has moved.
    const Vector2 from = InputBoard::ScreenOf(PX, PZ);
    // Slow to the end (the last frames do not move), so that no glide follows.
    screen.Person().TouchDown(0, from);
    screen.Person().Frames();
    for (int i = 1; i <= 10; ++i) {
        screen.Person().TouchMove(0, from + Vector2(-8.0f * static_cast<float>(i), 0.0f));
        screen.Person().Frames();
    }
    screen.Person().Frames(3);
    screen.Person().TouchUp(0, from + Vector2(-80.0f, 0.0f));
    screen.Person().Frames(3);
    // The player's cell went left with the finger, but for the first step,
    // which was still under the drag threshold.
    const Vector2 now = InputBoard::ScreenOf(PX, PZ);
    // Ten steps of 8 pixels make 80, less the first step of 8, gives 72. The tolerance of 4 is
    // half a step, so losing a second step, or not losing the first, would fail.
    EXPECT_NEAR(now.x, from.x - 72.0f, 4.0f);
    // The finger moved sideways, so the ground must not drift up or down the screen.
    EXPECT_NEAR(now.y, from.y, 4.0f);
}

TEST(InputManagerTest, AfterAQuickDragTheCameraGlidesOnSlowerAndSlowerUntilItStops) {
    InputBoard screen(OPEN_BOARD);
    const Vector2 from = InputBoard::ScreenOf(PX, PZ);
    // 150 pixels in 5 steps is 30 pixels a step, and the finger does not rest before it lifts, so
    // it still has speed at the release.
    screen.Person().Drag(from, from + Vector2(150.0f, 0.0f), 5, true);
    std::vector<float> steps;
    // Taken after the release, so the first recorded step belongs to the glide and not to the
    // drag.
    Vector3 last = CameraPosition();
    // At 60 frames a second this watches four seconds, which the glide has to fit into.
    for (int i = 0; i < 240; ++i) {
        screen.Person().Frames();
        const Vector3 now = CameraPosition();
        steps.push_back(glm::length(now - last));
        last = now;
    }
    ASSERT_GT(steps.front(), 0.0f) << "no glide after the release";
    // Steps may be equal but not grow. The small allowance covers rounding in the subtraction of
    // two nearby positions.
    for (std::size_t i = 1; i < steps.size(); ++i) ASSERT_LE(steps[i], steps[i - 1] + 1e-6f) << "frame " << i;
    // Compared with exactly zero: a glide that merely keeps shrinking would still be moving the
    // camera.
    EXPECT_EQ(steps.back(), 0.0f) << "the glide never stops";
    EXPECT_FALSE(InputManager::Instance->CameraMovedOrZoomed());
}

TEST(InputManagerTest, APinchZoomsBetweenTheLimitsAndItsReleaseNeverTaps) {
    InputBoard screen(OPEN_BOARD);
    CameraController& camera = *CameraController::Instance;
    // Fingers apart: closer, but not past the near limit. Centred on a cell in
    // line with the player, so that a tap there would play.
    const Vector2 center = InputBoard::ScreenOf(PX, PZ + 2);
    // The gap grows from 100 to 900 pixels, nine times as wide, which is enough to run into the
    // near limit.
    screen.Person().Pinch(center, 100.0f, 900.0f, 10);
    EXPECT_FLOAT_EQ(camera.CameraDistance(), camera._cameraMinDistance);
    // Checks the camera's real place as well as the stored distance: it must lie that far from the
    // focus point.
    EXPECT_NEAR(glm::length(CameraPosition() - camera.WorldFocusPoint()), camera._cameraMinDistance, 1e-3f);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());

    // The gap shrinks to a hundredth, from 1000 to 10 pixels, so the zoom runs from the near limit
    // through to the far one.
    screen.Person().Pinch(center, 1000.0f, 10.0f, 10);
    EXPECT_FLOAT_EQ(camera.CameraDistance(), camera._cameraMaxDistance);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
}

TEST(InputManagerTest, ATapAfterAPinchPlays) {
    InputBoard screen(OPEN_BOARD);
    screen.Person().Pinch(InputBoard::ScreenOf(PX, PZ), 300.0f, 200.0f, 5);
    screen.Person().Frames(2);
    // TapCell works out the pixel with the camera as it stands now, so the tap still hits the cell
    // after the zoom.
    screen.TapCell(PX, PZ + 2);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

TEST(InputManagerTest, TheFingerLeftFromAPinchStartsACleanDrag) {
    InputBoard screen(OPEN_BOARD);
    engine::headless::SimulatedInput& person = screen.Person();
    // The fingers start 500 pixels apart at the same height, so a jump from one to the other would
    // show as a large sideways move.
    const Vector2 a(400.0f, 360.0f), b(900.0f, 360.0f);
    person.TouchDown(0, a);
    person.TouchDown(1, b);
    person.Frames();
    person.TouchMove(0, a + Vector2(-20.0f, 0.0f));
    person.TouchMove(1, b + Vector2(20.0f, 0.0f));
    person.Frames();
    // The focus point is compared, not the camera's position, because the position also depends on
    // the zoom distance.
    const Vector3 focusAfterPinch = CameraController::Instance->WorldFocusPoint();

    // The first finger lifts; the other goes on by 10 pixels a frame.
    person.TouchUp(0, a + Vector2(-20.0f, 0.0f));
    // A frame with the lift and no movement, so that the change from two fingers to one is handled
    // apart from the drag that follows.
    person.Frames();
    for (int i = 1; i <= 3; ++i) {
        person.TouchMove(1, b + Vector2(20.0f + 10.0f * static_cast<float>(i), 0.0f));
        person.Frames();
    }
    // Thirty pixels of drag move the focus by about a tenth of a cell per
    // pixel at most; the 500 pixels between the fingers would move it far more.
    const float moved = glm::length(CameraController::Instance->WorldFocusPoint() - focusAfterPinch);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 1.0f);
    // The same place as the last move, 20 + 3 * 10 = 50 pixels from b, so the release itself adds
    // no movement.
    person.TouchUp(1, b + Vector2(50.0f, 0.0f));
    person.Frames();
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
}

TEST(InputManagerTest, TheMouseWheelZoomsAsAPinchDoes) {
    InputBoard screen(OPEN_BOARD);
    const float start = CameraController::Instance->CameraDistance();
    // A positive y brings the camera closer and a negative y takes it away.
    screen.Person().Scroll({0.0f, 1.0f});
    EXPECT_LT(CameraController::Instance->CameraDistance(), start);
    // A hundred notches are far more than the range needs; the distance must end exactly on the
    // limit instead of passing it.
    for (int i = 0; i < 100; ++i) screen.Person().Scroll({0.0f, -1.0f});
    EXPECT_FLOAT_EQ(CameraController::Instance->CameraDistance(),
                    CameraController::Instance->_cameraMaxDistance);
}

// --- The interface and blocked input -------------------------------------------------

TEST(InputManagerTest, APressThatStartsOnTheInterfaceIsLeftToItEvenOnTheBoard) {
    InputBoard screen(OPEN_BOARD);
    // A button over the left tenth of the screen.
    const float edge = 0.1f * static_cast<float>(engine::Display::Width());
    // Set after the screen is built, because the InputBoard constructor resets UiHitTest. Its
    // destructor resets it again, so the predicate does not reach the next test.
    UiHitTest::SetPointPredicate([edge](Vector2 p) { return p.x < edge; });
    const Vector3 before = CameraPosition();
    // In line with the player, so a release here would play if the board had taken the press.
    const Vector2 target = InputBoard::ScreenOf(PX, PZ + 2);
    const Vector2 onButton(edge * 0.5f, target.y);

    // Slides from the button to a cell above the player and lets go there.
    screen.Person().Drag(onButton, target, 10, true);
    // Leaves time for a late tap or a glide to show itself before the checks.
    screen.Person().Frames(10);
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // Once the finger is up nothing may still be waited for, since the following presses need a
    // fresh start.
    EXPECT_FALSE(InputManager::Instance->IsWaitingForMouseUp());

    // The same with the mouse, and a plain click on the button.
    screen.Person().Drag(onButton, target, 10, false);
    screen.Person().Click(onButton);
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());

    // The next press on the board is the board's again.
    screen.TapCell(PX, PZ + 2);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

// No predicate is set here, so the default hit test has to find the toolkit's button by itself.
TEST(InputManagerTest, APressOnARealButtonNeverReachesTheBoard) {
    InputBoard screen(OPEN_BOARD);
    // A button of the interface toolkit over the left fifth of the screen.
    ui::Canvas& canvas = ui::CreateCanvas("Hud");
    ui::Button& button = ui::CreateButton(canvas.GetTransform(), "B", "Test/B", "B");
    ui::Rt(button.GetGameObject()).Stretch({0, 0}, {0.2f, 1});
    int clicks = 0;
    button.onClick.Subscribe([&clicks] { ++clicks; });
    screen.Person().Frames();
    const Vector2 target = InputBoard::ScreenOf(PX, PZ + 2);
    // A tenth of the width is the middle of a button that covers the left fifth.
    const Vector2 onButton(0.1f * static_cast<float>(engine::Display::Width()), target.y);
    const Vector3 before = CameraPosition();

    screen.Person().Tap(onButton);
    EXPECT_EQ(clicks, 1);
    screen.Person().Drag(onButton, target, 10, true);
    screen.Person().Frames(10);
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // Still the one click from the tap: a press that slides off the button and ends elsewhere does
    // not click it.
    EXPECT_EQ(clicks, 1);

    screen.TapCell(PX, PZ + 2);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

TEST(InputManagerTest, NothingIsTakenWhileInputIsIgnoredAndAHeldPressDoesNotJumpAfterwards) {
    InputBoard screen(OPEN_BOARD);
    InputManager::Instance->IgnoreInput();
    screen.TapCell(PX, PZ + 2);
    // Taken after the ignored tap and before the finger goes down, so it is the reference for both
    // halves of the test.
    const Vector3 before = CameraPosition();
    const Vector2 from = InputBoard::ScreenOf(PX, PZ);
    screen.Person().TouchDown(0, from);
    screen.Person().Frames();
    // The finger moves while input is ignored. These 300 pixels must not be made up for later.
    screen.Person().TouchMove(0, from + Vector2(300.0f, 0.0f));
    screen.Person().Frames();
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());

    // Allowed again with the finger 300 pixels from where it went down: the
    // drag carries on from here.
    InputManager::Instance->AllowInput();
    screen.Person().TouchMove(0, from + Vector2(320.0f, 0.0f));
    screen.Person().Frames();
    const float moved = glm::length(CameraPosition() - before);
    EXPECT_GT(moved, 0.0f);
    // Only the last 20 of the 320 pixels may count. Measured from where the finger went down, the
    // drag would be sixteen times as long.
    EXPECT_LT(moved, 0.5f);
}

TEST(InputManagerTest, BeforeTheCameraOpeningEndsTapsDoNothing) {
    LiveBoard::Options options;
    // InputBoard normally starts with the opening over; this option keeps it running.
    options.keepEntrance = true;
    InputBoard screen(OPEN_BOARD, options);
    EXPECT_FALSE(InputManager::Instance->IsInputAllowed());
    screen.TapCell(PX, PZ + 2);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // Turns seconds into frames at 60 a second, so a duration of 2 would be 120 frames.
    screen.Person().Frames(static_cast<int>(CameraController::INTRO_DURATION * 60.0f));
    EXPECT_TRUE(InputManager::Instance->IsInputAllowed());
    // The tap made during the opening is not taken late either.
    screen.Person().Frames(3);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    screen.TapCell(PX, PZ + 2);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

TEST(InputManagerTest, WhileEditingATapGoesToTheEditorWithItsCell) {
    InputBoard screen(OPEN_BOARD);
    std::vector<engine::Vector3Int> clicks;
    // The event is static and outlives this test, while the handler refers to a local vector. The
    // id is kept to take the handler off again.
    const auto id =
        InputManager::OnEditorClickAtPosition.Subscribe([&](engine::Vector3Int p) { clicks.push_back(p); });
    GameManager::Instance->m_isEditingPuzzle = true;
    // The cell (5, 7) is not in line with the player: the editor gets cells that a play would
    // refuse.
    screen.TapCell(PX + 1, PZ + 3);
    GameManager::Instance->m_isEditingPuzzle = false;
    InputManager::OnEditorClickAtPosition.Unsubscribe(id);
    // Comes after the flag is cleared and the handler removed, because a failed ASSERT leaves the
    // test at once. It also guards the read of clicks[0] below.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], engine::Vector3Int(PX + 1, 0, PZ + 3));
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
}

// --- Swipes ---------------------------------------------------------------------------------

TEST(SwipeLeftRightHelperTest, AQuickWideSwipeCountsOnceAndASlowOneNot) {
    InputBoard screen(OPEN_BOARD);
    // The helper is added by the test, and its events are static, so no reference to the component
    // is needed.
    engine::CreateGameObject("Swipes")->AddComponent<SwipeLeftRightHelper>();
    int left = 0, right = 0;
    const auto l = SwipeLeftRightHelper::OnSwipeLeft.Subscribe([&] { ++left; });
    const auto r = SwipeLeftRightHelper::OnSwipeRight.Subscribe([&] { ++right; });
    const float w = static_cast<float>(engine::Display::Width());

    // 40% of the width in 10 frames, on past it: one swipe.
    screen.Person().Drag({0.7f * w, 300.0f}, {0.1f * w, 300.0f}, 10, true);
    // The finger covers 60% of the width at 6% a frame. It goes on moving after the swipe has
    // counted, and must not count again.
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    // The other direction, this time with the mouse: 30% of the width in 5 frames, the same 6% a
    // frame.
    screen.Person().Drag({0.2f * w, 300.0f}, {0.5f * w, 300.0f}, 5, false);
    EXPECT_EQ(right, 1);
    // The same distance over a whole second: no swipe.
    screen.Person().Drag({0.2f * w, 300.0f}, {0.6f * w, 300.0f}, 60, true);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);

    // The handlers hold references to local counters, so they must be gone before the test
    // returns. The checks above are EXPECTs, which let the test reach this point even when one
    // fails.
    SwipeLeftRightHelper::OnSwipeLeft.Unsubscribe(l);
    SwipeLeftRightHelper::OnSwipeRight.Unsubscribe(r);
}

}  // namespace
}  // namespace sw::testing
