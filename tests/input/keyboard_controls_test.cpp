// The desktop keys on the puzzle screen: plays, tools, undo, redo, reset and
// cancel, under the same rules as taps and buttons.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/player.h"
#include "gameplay/player_tools.h"
#include "input/input_manager.h"
#include "input/input_test_support.h"
#include "input/player_tools_manager.h"
#include "input/ui_hit_test.h"
#include "platform/engine/input.h"
#include "puzzle/extension_methods.h"
#include "undo/undo_manager.h"

namespace sw::testing {
namespace {

using engine::Key;
using engine::Vector3Int;

// A 5 by 5 board with the player at (2, 2), so a Move in a free direction carries it two cells to
// the edge.
const std::vector<std::string> BOARD = {
    ".....",  //
    ".....",  //
    "..P..",  //
    ".....",  //
    ".....",  //
};

// The player's cell with its height left out. A test that cares about the height has to read
// PlayerPosition itself.
Vector3Int Cell(const InputBoard& screen) {
    return ExtensionMethods::ToVector3IntZeroY(screen.PlayerPosition());
}

struct KeyCase {
    const char* name;
    Key key;
    Direction direction;
};

class DirectionKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Both keys of a direction, the arrow and the letter, must give the same play. The action is Move
// because no tool was chosen.
TEST_P(DirectionKeyTest, PlaysThatWayWithTheSelectedTool) {
    InputBoard screen(BOARD);
    screen.Person().KeyPress(GetParam().key);
    ASSERT_TRUE(screen.ThePlayer().IsPlayInProgress());
    EXPECT_EQ(screen.ThePlayer().CurrentPlayDirection(), DirectionStep(GetParam().direction));
    EXPECT_EQ(screen.ThePlayer().CurrentPlayAction(), PlayerAction::Move);
}

INSTANTIATE_TEST_SUITE_P(Keys, DirectionKeyTest,
                         ::testing::Values(KeyCase{"UpArrow", Key::UpArrow, Direction::Up},
                                           KeyCase{"W", Key::W, Direction::Up},
                                           KeyCase{"RightArrow", Key::RightArrow, Direction::Right},
                                           KeyCase{"D", Key::D, Direction::Right},
                                           KeyCase{"DownArrow", Key::DownArrow, Direction::Down},
                                           KeyCase{"S", Key::S, Direction::Down},
                                           KeyCase{"LeftArrow", Key::LeftArrow, Direction::Left},
                                           KeyCase{"A", Key::A, Direction::Left}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardControlsTest, TabCyclesTheToolsAndTheNumberKeysChooseThem) {
    InputBoard screen(BOARD);
    PlayerToolsManager& tools = *PlayerToolsManager::Instance;
    // Collects the selection after each Tab. Starting from Move, three presses go through Push and
    // Pull and return to Move, so the order and the wrap are both checked.
    std::vector<PlayerAction> seen;
    for (int i = 0; i < 3; ++i) {
        screen.Person().KeyPress(Key::Tab);
        seen.push_back(tools.m_selectedAction);
    }
    EXPECT_EQ(seen, (std::vector<PlayerAction>{PlayerAction::Push, PlayerAction::Pull, PlayerAction::Move}));
    screen.Person().KeyPress(Key::Alpha3);
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Pull);
    // Back to Move on purpose: the two-button part below expects Move to be the tool that was
    // selected before.
    screen.Person().KeyPress(Key::Alpha1);
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Move);

    // With two buttons a key picks the button that offers its tool, and that
    // button then offers the tool selected before, as a tap on it would.
    tools.SetTwoButtonsMode();
    // Which side offers Push is read, not assumed, so the test does not depend on how the tools
    // are first laid out.
    const bool pushOnTheLeft = tools.LeftAction() == PlayerAction::Push;
    const PlayerAction otherSide = pushOnTheLeft ? tools.RightAction() : tools.LeftAction();
    // Stops the test if neither side offers Push, since the checks below would then compare the
    // wrong buttons.
    ASSERT_TRUE(pushOnTheLeft || tools.RightAction() == PlayerAction::Push);
    screen.Person().KeyPress(Key::Alpha2);
    screen.Person().Frames(15);  // the button's press
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Push);
    // With Push on the left and Pull on the right, choosing Push puts Move on the left and leaves
    // Pull where it was.
    EXPECT_EQ(pushOnTheLeft ? tools.LeftAction() : tools.RightAction(), PlayerAction::Move);
    EXPECT_EQ(pushOnTheLeft ? tools.RightAction() : tools.LeftAction(), otherSide);

    screen.Person().KeyPress(Key::D);
    EXPECT_EQ(screen.ThePlayer().CurrentPlayAction(), PlayerAction::Push);
    // No tool changes and no second play while it runs.
    screen.Person().KeyPress(Key::Tab);
    screen.Person().KeyPress(Key::W);
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Push);
    EXPECT_EQ(screen.ThePlayer().CurrentPlayDirection(), DirectionStep(Direction::Right));
    ASSERT_TRUE(screen.FinishPlay());
    // One finished play shows that W was dropped, not kept until the first play had ended.
    EXPECT_EQ(screen.ThePlayer().FinishedPlayCount(), 1);
}

TEST(KeyboardControlsTest, UndoRedoAndResetWalkTheHistory) {
    InputBoard screen(BOARD);
    screen.Person().KeyPress(Key::RightArrow);
    ASSERT_TRUE(screen.FinishPlay());
    screen.Person().KeyPress(Key::UpArrow);
    ASSERT_TRUE(screen.FinishPlay());
    // Right takes the player from (2, 2) to (4, 2), and up takes it to (4, 4). The steps below go
    // back and forth over these three cells.
    ASSERT_EQ(Cell(screen), Vector3Int(4, 0, 4));

    screen.Person().KeyPress(Key::Z);
    EXPECT_EQ(Cell(screen), Vector3Int(4, 0, 2));
    // Undo works with and without Control, and so does redo further down; the test mixes the two
    // forms on one history.
    screen.Person().KeyPress(Key::Control, Key::Z);
    EXPECT_EQ(Cell(screen), Vector3Int(2, 0, 2));
    screen.Person().KeyPress(Key::Z);  // nothing left to undo
    // Index 0 is the start of the history, and an extra undo there must not go below it.
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 0);

    screen.Person().KeyPress(Key::Y);
    EXPECT_EQ(Cell(screen), Vector3Int(4, 0, 2));
    screen.Person().KeyPress(Key::Control, Key::Y);
    EXPECT_EQ(Cell(screen), Vector3Int(4, 0, 4));

    // The first reset goes back to the start and keeps the plays for redo;
    // the second, at the start, empties the list.
    screen.Person().KeyPress(Key::R);
    EXPECT_EQ(Cell(screen), Vector3Int(2, 0, 2));
    // Both plays are still listed after the first reset, although the player is back at the start.
    EXPECT_EQ(UndoManager::Instance->ActionCount(), 2);
    screen.Person().KeyPress(Key::R);
    EXPECT_EQ(UndoManager::Instance->ActionCount(), 0);
}

TEST(KeyboardControlsTest, EscapeCancelsARunningPlayAndOnlyThen) {
    // The player is at (2, 1) and the hole at (4, 1), two cells to the right in the same row.
    InputBoard screen({
        ".....",  //
        "..P.O",  //
        ".....",  //
    });
    screen.Person().KeyPress(Key::Escape);
    // Escape with nothing running must leave no trace in the undo history either.
    EXPECT_EQ(UndoManager::Instance->SnapshotCount(), 0) << "no play to cancel";
    // Into the hole: a play that never ends by itself.
    screen.Person().KeyPress(Key::D);
    // False is the expected result: after 240 frames, four seconds, the play is still in progress.
    EXPECT_FALSE(screen.FinishPlay(240));
    screen.Person().KeyPress(Key::Escape);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    EXPECT_EQ(Cell(screen), Vector3Int(2, 0, 1));
    // Cell leaves the height out, so it is checked here: a player put back over its cell but still
    // below the floor would pass the line above.
    EXPECT_EQ(screen.PlayerPosition().y, 0.0f);
    // A cancelled play must not leave the player blocked, so the next key has to start a new one.
    screen.Person().KeyPress(Key::W);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

TEST(KeyboardControlsTest, KeysFollowAPendingHintAsTapsDo) {
    InputBoard screen(BOARD);
    // The board is open in all directions, so the hint is the one reason for the keys below to be
    // refused.
    PlayerTools::Instance->_availableDirection = static_cast<int>(Direction::Left);
    screen.Person().KeyPress(Key::Tab);
    screen.Person().KeyPress(Key::Alpha2);
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Move);
    screen.Person().KeyPress(Key::UpArrow);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    screen.Person().KeyPress(Key::A);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

TEST(KeyboardControlsTest, NoKeyActsWhileInputIsIgnoredOrTheInterfaceHasTheFocus) {
    InputBoard screen(BOARD);
    InputManager::Instance->IgnoreInput();
    // One key of each kind: a tool change, a play and a reset.
    for (Key key : {Key::Tab, Key::D, Key::R}) screen.Person().KeyPress(key);
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Move);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // Input has to be allowed again first, or the next check would pass for the old reason and say
    // nothing about the focus.
    InputManager::Instance->AllowInput();

    // Typing into a text field.
    UiHitTest::SetFocusPredicate([] { return true; });
    screen.Person().KeyPress(Key::D);
    EXPECT_FALSE(screen.ThePlayer().IsPlayInProgress());
    // Taking the predicate away and pressing the same key again shows that the focus alone had
    // held it back.
    UiHitTest::Reset();
    screen.Person().KeyPress(Key::D);
    EXPECT_TRUE(screen.ThePlayer().IsPlayInProgress());
}

}  // namespace
}  // namespace sw::testing
