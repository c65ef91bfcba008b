// The puzzle screen as a player with a finger uses it, driven by scripts:
// taps on the buttons, the action strip and the board's tiles, nothing else.
// The board below is the small one of the completion tests:
//   ..
//   P1.A
// a push to the right solves it, a push up changes nothing, moves up and
// down walk between (0,0) and (0,1).

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "audio/sound_manager.h"
#include "gameplay/completion_fixture.h"
#include "input/player_tools_manager.h"
#include "menus/drive_script.h"
#include "menus/end_of_puzzle_result_manager.h"
#include "menus/puzzle_action_strip.h"
#include "menus/puzzle_hud.h"
#include "menus/puzzle_tool_pad.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "solver/replay_check_worker.h"

namespace sw {
namespace {

using nlohmann::json;
using testing::CatalogueWith;
using testing::ReferenceOfLength;
using testing::SmallPuzzle;

class PuzzleScreenDriveTest : public testing::CompletionTest {
protected:
    PuzzleScreenDriveTest() {
        m_host.runFrame = [this] { m_runtime->RunFrame(); };
    }

    // Opens the small puzzle (with a reference of `reference` plays) as the
    // first of `count` built-in puzzles, with the screen's interface.
    std::shared_ptr<PuzzleData> Open(int reference, size_t count = 1) {
        auto puzzle = SmallPuzzle(ReferenceOfLength(reference));
        puzzle->m_guid = "small";
        m_catalogue = CatalogueWith(*puzzle, count);
        for (size_t i = 1; i < count; ++i)
            m_catalogue->m_puzzlesData[i].m_guid = "other-" + std::to_string(i);
        StartApp(m_catalogue);
        m_runtime->Scenes().Register(SceneLoader::PUZZLE_SCENE, [] {
            PuzzleScene::Build();
            PuzzleHud::Build();
        });
        OpenPuzzle(puzzle, GameManager::GameMode::NormalPuzzles);
        Drive("wait 1\n");
        return puzzle;
    }

    json Drive(const std::string& script) {
        DriveScript::Parse(script).Run(m_host);
        return json::parse(DumpScreen());
    }

    static const json* WidgetOf(const json& dump, const std::string& id) {
        for (const json& w : dump["widgets"])
            if (w["id"] == id)
                return &w;
        return nullptr;
    }
    static std::string TextOf(const json& dump, const std::string& id) {
        const json* w = WidgetOf(dump, id);
        return w != nullptr ? (*w)["text"].get<std::string>() : std::string();
    }
    static std::string Row(int number) { return PuzzleActionStrip::ENTRY_ID_PREFIX + std::to_string(number); }

    engine::Vector3 PlayerAt() const {
        const engine::GameObject* player =
            PuzzleManager::Instance != nullptr ? PuzzleManager::Instance->Player() : nullptr;
        return player != nullptr ? player->GetTransform().Position() : engine::Vector3(-99.0f);
    }

    DriveScript::Host m_host;
    std::shared_ptr<PuzzlesData> m_catalogue;
};

// One play by a tap on a tile in line with the player, and time enough for
// it (a push that meets nothing flies its full reach and back).
std::string TapTile(int x, int z) {
    return "tap-cell " + std::to_string(x) + " " + std::to_string(z) + "\nwait 3\n";
}

TEST_F(PuzzleScreenDriveTest, APuzzleIsSolvedByTapsAloneAndTheNextNeverPlayedPuzzleFollows) {
    Open(1, 2);
    // The tool button goes from Move to Push; the tap on the objective's
    // tile pushes the crate onto it.
    Drive("tap Puzzle/ToolButton\nwait 0.5\n");
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Push);
    const json shown = Drive(TapTile(3, 0) + "wait 3\n");
    EXPECT_EQ(shown["context"], "Puzzle Cleared");
    ASSERT_NE(Record("small"), nullptr);
    EXPECT_TRUE(Record("small")->m_solved);
    EXPECT_EQ(Record("small")->m_starsCount, 3);

    // The next built-in puzzle was never played: the solved screen offers it.
    ASSERT_EQ(PuzzleUIManager::Instance->CurrentSolvedAction(), PuzzleUIManager::SolvedAction::NextPuzzle);
    Drive("tap Puzzle/SolvedAction\nwait 1\n");
    ASSERT_NE(PuzzleManager::CurrentPuzzleData, nullptr);
    EXPECT_EQ(PuzzleManager::CurrentPuzzleData->m_guid, "other-1");
}

struct StarsCase {
    int plays;
    int stars;
};

class ResultsByTapsTest : public PuzzleScreenDriveTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(ResultsByTapsTest, TheResultsFillToTheStarsOfThePlayCount) {
    const StarsCase c = GetParam();
    Open(8);
    std::string script = "tap Puzzle/ToolButton\nwait 0.5\n";
    for (int i = 1; i < c.plays; ++i) script += TapTile(0, 1);  // pushes that change nothing
    script += TapTile(3, 0) + "wait 3\n";
    const json shown = Drive(script);
    EXPECT_EQ(shown["context"], "Puzzle Cleared");
    EXPECT_EQ(EndOfPuzzleResultManager::Instance->LitStars(), c.stars);
    EXPECT_EQ(Record("small")->m_starsCount, c.stars);
    EXPECT_EQ(Record("small")->m_bestScore, c.plays);
}

// A reference of 8: 8 plays or fewer give three stars, up to 10 two, more one.
INSTANTIATE_TEST_SUITE_P(ReferenceOfEight, ResultsByTapsTest,
                         ::testing::Values(StarsCase{7, 3}, StarsCase{9, 2}, StarsCase{12, 1}),
                         [](const auto& info) { return std::to_string(info.param.plays) + "Plays"; });

TEST_F(PuzzleScreenDriveTest, TheStripAndTheUndoRedoAndResetButtonsMoveTheBoard) {
    Open(1);
    json shown = Drive(TapTile(0, 1) + TapTile(0, 0) + TapTile(0, 1));
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 3);
    EXPECT_NEAR(PlayerAt().z, 1.0f, 1e-3f);
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const json* row = WidgetOf(shown, Row(number));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE((*row)["interactable"]);
        EXPECT_EQ((*row)["text"], std::to_string(number));
    }
    // The rows stack upwards from the first play, inside the strip, left of
    // the board's middle.
    EXPECT_GT((*WidgetOf(shown, Row(1)))["rect"]["y"].get<float>(),
              (*WidgetOf(shown, Row(2)))["rect"]["y"].get<float>());
    EXPECT_LT((*WidgetOf(shown, Row(1)))["rect"]["x"].get<float>() +
                  (*WidgetOf(shown, Row(1)))["rect"]["width"].get<float>(),
              0.25f * static_cast<float>(engine::Display::Width()));

    // A tap on a row puts the board after that play.
    shown = Drive("tap " + Row(2) + "\nwait 0.5\n");
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 2);
    EXPECT_NEAR(PlayerAt().z, 0.0f, 1e-3f);
    shown = Drive("tap " + Row(1) + "\nwait 0.5\n");
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 1);
    EXPECT_NEAR(PlayerAt().z, 1.0f, 1e-3f);

    shown = Drive("tap Puzzle/UndoButton\nwait 0.5\n");
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 0);
    EXPECT_NEAR(PlayerAt().z, 0.0f, 1e-3f);
    EXPECT_FALSE((*WidgetOf(shown, PuzzleHud::UNDO_ID))["interactable"]);
    shown = Drive("tap Puzzle/RedoButton\nwait 0.5\ntap Puzzle/RedoButton\nwait 0.5\n");
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 2);
    EXPECT_NEAR(PlayerAt().z, 0.0f, 1e-3f);

    // Reset: back to the start with the plays kept for redo; again, and the
    // list is emptied.
    Drive(TapTile(0, 1));
    shown = Drive("tap Puzzle/ResetButton\nwait 0.5\n");
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 0);
    EXPECT_NEAR(PlayerAt().z, 0.0f, 1e-3f);
    EXPECT_EQ(UndoManager::Instance->ActionCount(), 3);
    EXPECT_TRUE((*WidgetOf(shown, PuzzleHud::REDO_ID))["interactable"]);
    shown = Drive("tap Puzzle/ResetButton\nwait 0.5\n");
    EXPECT_EQ(UndoManager::Instance->ActionCount(), 0);
    EXPECT_EQ(WidgetOf(shown, Row(1)), nullptr);
    EXPECT_FALSE((*WidgetOf(shown, PuzzleHud::REDO_ID))["interactable"]);
}

TEST_F(PuzzleScreenDriveTest, LeavingKeepsTheAttemptAndTheStripShowsItOnTheWayBack) {
    auto puzzle = Open(1);
    Drive(TapTile(0, 1) + TapTile(0, 0));
    Drive("tap Puzzle/OptionsButton\nwait 0.5\ntap Puzzle/OptionsExit\nwait 1\n");
    EXPECT_EQ(PuzzleUIManager::Instance, nullptr);
    ASSERT_NE(Record("small"), nullptr);
    ASSERT_EQ(Record("small")->m_playerPlays.size(), 2u);
    EXPECT_EQ(Record("small")->m_playerPlays[0].m_playDirection, Direction::Up);
    EXPECT_EQ(Record("small")->m_playerPlays[1].m_playDirection, Direction::Down);

    // Back on the puzzle: the attempt waits in the strip, still to be
    // replayed (its rows cannot be tapped yet), and redo plays it again.
    OpenPuzzle(puzzle, GameManager::GameMode::NormalPuzzles);
    json shown = Drive("wait 1\n");
    ASSERT_NE(WidgetOf(shown, Row(2)), nullptr);
    EXPECT_FALSE((*WidgetOf(shown, Row(1)))["interactable"]);
    EXPECT_TRUE((*WidgetOf(shown, PuzzleHud::REDO_ID))["interactable"]);
    shown = Drive("tap Puzzle/RedoButton\nwait 1.5\n");
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 1);
    EXPECT_NEAR(PlayerAt().z, 1.0f, 1e-3f);
    EXPECT_TRUE((*WidgetOf(shown, Row(1)))["interactable"]);
}

TEST_F(PuzzleScreenDriveTest, TheScreensPadPlaysInItsModeAndFollowsAHint) {
    Open(1);
    json shown = Drive("wait 1\n");
    EXPECT_EQ(WidgetOf(shown, PuzzleToolPad::UP_ID), nullptr);  // not in the usual mode
    shown = Drive(
        "tap Puzzle/OptionsButton\nwait 0.5\ntap Puzzle/ControlsUiButtons\nwait 0.5\n"
        "tap Puzzle/OptionsPopup/Accept\nwait 0.5\n");
    EXPECT_EQ(PlayerToolsManager::Instance->GetPlayerControlMode(),
              PlayerToolsManager::PlayerControlMode::UiButtons);
    for (const char* id :
         {PuzzleToolPad::MOVE_ID, PuzzleToolPad::PUSH_ID, PuzzleToolPad::PULL_ID, PuzzleToolPad::UP_ID,
          PuzzleToolPad::RIGHT_ID, PuzzleToolPad::DOWN_ID, PuzzleToolPad::LEFT_ID}) {
        SCOPED_TRACE(id);
        const json* button = WidgetOf(shown, id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE((*button)["interactable"]);
        // Thumb-sized, low on the right.
        EXPECT_GE((*button)["rect"]["width"].get<float>(), 48.0f);
        EXPECT_GT((*button)["rect"]["y"].get<float>(), 0.4f * static_cast<float>(engine::Display::Height()));
        EXPECT_GT((*button)["rect"]["x"].get<float>(), 0.5f * static_cast<float>(engine::Display::Width()));
    }
    // A move up with the pad.
    Drive("tap Puzzle/PadUp\nwait 2\n");
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), 1);
    EXPECT_NEAR(PlayerAt().z, 1.0f, 1e-3f);
    // Its tool buttons choose the tool with the player's tool sound, once per change.
    SoundManager::ClearRequests();
    Drive("tap Puzzle/PadPull\nwait 0.5\ntap Puzzle/PadPull\nwait 0.5\n");
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Pull);
    EXPECT_EQ(SoundManager::PlayCount(sounds::PLAYER_TOOLS_BUTTON), 1u);
    // A hint restricts the pad: its tool is chosen and only its direction plays.
    Drive("tap Puzzle/ResetButton\nwait 0.5\ntap Puzzle/ResetButton\nwait 0.5\n");
    UndoManager::Instance->ShowHints(1.0f, true);
    shown = Drive("wait 0.5\n");
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Push);
    EXPECT_FALSE((*WidgetOf(shown, PuzzleToolPad::MOVE_ID))["interactable"]);
    EXPECT_FALSE((*WidgetOf(shown, PuzzleToolPad::UP_ID))["interactable"]);
    EXPECT_TRUE((*WidgetOf(shown, PuzzleToolPad::RIGHT_ID))["interactable"]);
    shown = Drive("tap Puzzle/PadRight\nwait 3\n");
    EXPECT_EQ(shown["context"], "Puzzle Cleared");
    // The solved screen's buttons take the pad's place.
    EXPECT_EQ(WidgetOf(shown, PuzzleToolPad::RIGHT_ID), nullptr);
}

TEST_F(PuzzleScreenDriveTest, ACloudSolutionIsTakenOnlyWhenTheBoardSeesItSolveInItsLength) {
    const auto worker = solver::ReplayCheckWorker::Start();
    worker->Install();
    auto puzzle = SmallPuzzle(ReferenceOfLength(3));
    puzzle->m_guid = "shared";
    StartApp(CatalogueWith(*SmallPuzzle(ReferenceOfLength(1))));
    m_runtime->Scenes().Register(SceneLoader::PUZZLE_SCENE, [] {
        PuzzleScene::Build();
        PuzzleHud::Build();
    });
    Data().AddPuzzleToLibrary(puzzle);
    OpenPuzzle(puzzle, GameManager::GameMode::PuzzlesLibrary);
    const auto stored = [&] {
        std::shared_ptr<PuzzleData> copy;
        Data().m_libraryPuzzlesData.GetData().TryGetPuzzle("shared", copy);
        return copy != nullptr && copy->m_solution ? copy->m_solution->size() : 0u;
    };
    const auto settle = [&] {
        for (int i = 0; i < 120; ++i) {
            m_runtime->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    struct Case {
        const char* name;
        std::vector<int32_t> solution;
        int32_t length;
        std::size_t after;
    };
    const Case cases[] = {
        // One push up solves nothing: a forged short solution.
        {"does not solve", {10}, 1, 3},
        // The length the document claims must be the solution's own.
        {"claims another length", {11}, 2, 3},
        {"no shorter", {10, 10, 10, 11}, 4, 3},
        {"solves in one", {11}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirestoreData::CreatedPuzzleFromFirestore document;
        document.guid = "shared";
        document.solution = c.solution;
        document.solutionLength = c.length;
        PuzzleUIManager::Instance->OnCloudDocument(document);
        settle();
        ASSERT_TRUE(PuzzleManager::CurrentPuzzleData->m_solution.has_value());
        EXPECT_EQ(PuzzleManager::CurrentPuzzleData->m_solution->size(), c.after);
        EXPECT_EQ(stored(), c.after);
    }
    // The target figure follows.
    EXPECT_EQ(PuzzleManager::Instance->GetPuzzleSolutionLength(), 1);
    FirebaseManager::ReplayCheck = nullptr;
}

}  // namespace
}  // namespace sw
