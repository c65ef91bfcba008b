/*
 * Runs drive scripts, the text commands that press keys, tap widgets and write dumps, against a
 * real puzzle screen without a display. DrivenScreen builds the board, the puzzle display and the
 * language manager, and hands the script a host that advances the headless frames. A test runs a
 * script that ends in a dump, then checks the JSON read back from it, or the game's own objects.
 * The last test covers scripts that must fail.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/game_manager.h"
#include "gameplay/puzzle_manager.h"
#include "input/input_test_support.h"
#include "localization/localization_manager.h"
#include "menus/drive_script.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_hud.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "undo/undo_manager.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// P marks where the player starts and dots are plain floor, so a push in any direction has room.
const std::vector<std::string> BOARD = {
    ".....",  //
    ".....",  //
    "..P..",  //
    ".....",  //
    ".....",  //
};

// The puzzle screen with its display, its language manager and a host that
// runs the headless frames.
struct DrivenScreen {
    // Members are built in this order, and the display needs the board's world to exist first.
    testing::InputBoard screen;
    PuzzleHud& hud = PuzzleHud::Build();
    DriveScript::Host host;
    // The process id keeps test programs running at the same time out of each other's dumps.
    fs::path folder = fs::temp_directory_path() / ("drive-" + std::to_string(::getpid()));

    explicit DrivenScreen(const std::vector<std::string>& board = BOARD) : screen(board) {
        const fs::path repository = fs::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path();
        engine::CreateGameObject("Localization")
            ->AddComponent<LocalizationManager>()
            ->SetLocalizationData(std::make_shared<LocalizationData>(
                LocalizationData::Load(repository / "assets" / LocalizationData::ASSET)));
        // The callback holds this object's address, so a DrivenScreen must stay where it was
        // built.
        host.runFrame = [this] { screen.Board().Runtime().RunFrame(); };
        fs::create_directories(folder);
        // Lets the new objects start before a script looks at them.
        screen.Person().Frames(2);
    }
    ~DrivenScreen() { fs::remove_all(folder); }

    // The script itself must write the dump, under the same name as dumpName; without the file,
    // json::parse throws.
    json Run(const std::string& script, const std::string& dumpName = "dump.json") {
        DriveScript::Parse(script).Run(host);
        std::ifstream in(folder / dumpName);
        return json::parse(in);
    }
    std::string Dump(const std::string& name) const { return "dump " + (folder / name).string() + "\n"; }
};

// The result points into the dump passed in, so that dump has to be kept in a variable while the
// pointer is used. It is null when no widget has the id.
const json* Widget(const json& dump, const std::string& id) {
    for (const json& w : dump["widgets"])
        if (w["id"] == id)
            return &w;
    return nullptr;
}

TEST(DriveScriptTest, TappingTheUndoButtonUndoesThePlayAndTheDumpShowsIt) {
    DrivenScreen d;
    const json played = d.Run("key Up\nwait 2\n" + d.Dump("played.json"), "played.json");
    const json* undo = Widget(played, PuzzleHud::UNDO_ID);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ((*undo)["kind"], "Button");
    EXPECT_EQ((*undo)["text"], "Undo");
    EXPECT_TRUE((*undo)["interactable"]);
    EXPECT_EQ((*Widget(played, PuzzleHud::PLAYS_ID))["text"], "Plays: 1");
    EXPECT_EQ(played["context"], "Before Play");
    // Rectangles are screen pixels from the top-left: the bottom bar's buttons are low.
    EXPECT_GT((*undo)["rect"]["y"].get<float>(), 360.0f);

    const json undone = d.Run("tap Puzzle/UndoButton\nwait 1\n" + d.Dump("undone.json"), "undone.json");
    EXPECT_EQ((*Widget(undone, PuzzleHud::PLAYS_ID))["text"], "Plays: 0");
    EXPECT_FALSE((*Widget(undone, PuzzleHud::UNDO_ID))["interactable"]);
    EXPECT_TRUE((*Widget(undone, PuzzleHud::REDO_ID))["interactable"]);

    // The same button found by what it shows, in another language.
    d.Run("tap-text Redo\nwait 1\nlanguage French\n" + d.Dump("fr.json"), "fr.json");
    const json fr = d.Run(d.Dump("fr.json"), "fr.json");
    EXPECT_EQ((*Widget(fr, PuzzleHud::PLAYS_ID))["text"], "Coups : 1");
    EXPECT_EQ((*Widget(fr, PuzzleHud::UNDO_ID))["text"], "Annuler");
}

// The undo list is still empty here because the play never finished, so the button must work from
// the "During Play" state and bring the player back to the start.
TEST(DriveScriptTest, APlayerLyingInAHoleAfterTheFirstPlayGetsOutWithTheUndoButton) {
    DrivenScreen d({"P.O.."});
    const json fallen = d.Run("key Right\nwait 10\n" + d.Dump("fallen.json"), "fallen.json");
    ASSERT_EQ(fallen["context"], "During Play");  // the play never comes to rest in the hole
    ASSERT_LT(d.screen.PlayerPosition().y, 0.0f);
    // Nothing to undo yet, but the button offers the way out.
    EXPECT_TRUE((*Widget(fallen, PuzzleHud::UNDO_ID))["interactable"]);

    const json out = d.Run("tap Puzzle/UndoButton\nwait 1\n" + d.Dump("out.json"), "out.json");
    EXPECT_EQ(out["context"], "Before Play");
    EXPECT_EQ(d.screen.PlayerPosition().x, 0.0f);
    EXPECT_EQ(d.screen.PlayerPosition().y, 0.0f);
    EXPECT_FALSE((*Widget(out, PuzzleHud::UNDO_ID))["interactable"]);
}

TEST(DriveScriptTest, TheHintsPopupGivesTheShareChosenOnItsSliderAndOptionsSetTheSpeed) {
    DrivenScreen d({"P1.A"});
    // A reference of ten plays: nine pushes up that change nothing, then the push right.
    std::vector<int32_t> reference(9, 10);
    reference.push_back(11);
    PuzzleManager::CurrentPuzzleData->m_solution = reference;
    // The solution was swapped in after the screen was built, so the buttons have to be told to
    // look again.
    UndoManager::Instance->RefreshButtons();

    d.Run("wait 2\ntap Puzzle/HintsButton\nwait 1\nslide Puzzle/HintsShareSlider 4\n" + d.Dump("hints.json"),
          "hints.json");
    // The slider moves in tenths: position 4 is a share of 0.4.
    EXPECT_FLOAT_EQ(PuzzleUIManager::Instance->HintsShare(), 0.4f);
    d.Run("tap Puzzle/HintsAdButton\nwait 1\n" + d.Dump("given.json"), "given.json");
    const UndoManager& undo = *UndoManager::Instance;
    // 0.4 of the ten reference plays makes four entries, all marked as coming from the solution.
    ASSERT_EQ(undo.ActionCount(), 4);
    for (const UndoActionUI& entry : undo.Actions()) EXPECT_TRUE(entry.IsSolution);
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());

    d.Run("tap Puzzle/OptionsButton\nwait 1\nslide Puzzle/GameSpeedSlider 4\n" + d.Dump("speed.json"),
          "speed.json");
    EXPECT_EQ(GameManager::Instance->GameSpeedLevel(), 4);
    const json speed =
        d.Run("tap Puzzle/OptionsPopup/Accept\nwait 1\n" + d.Dump("closed.json"), "closed.json");
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());
}

TEST(DriveScriptTest, BadLinesAndImpossibleCommandsStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        int line;
    };
    const Case bad[] = {
        {"frames 2\n\nframes two\n", 3},
        {"# a comment\nwobble\n", 2},
        {"key Hyperspace\n", 1},
        {"size 0x10\n", 1},
        {"wait -1\n", 1},
        {"language Klingon\n", 1},
        {"quit now\n", 1},
        {"dump\n", 1},
        {"slide Puzzle/HintsShareSlider\n", 1},
        {"slide Puzzle/HintsShareSlider lots\n", 1},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.script);
        try {
            DriveScript::Parse(c.script);
            ADD_FAILURE() << "accepted";
        } catch (const DriveError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
        }
    }
    DrivenScreen d;
    // Returns 0 for a script that ran to its end, which no real line number can be.
    const auto runError = [&](const std::string& script) -> int {
        try {
            DriveScript::Parse(script).Run(d.host);
        } catch (const DriveError& e) {
            return e.Line();
        }
        return 0;
    };
    EXPECT_EQ(runError("frames 1\ntap Puzzle/NoSuchButton\n"), 2);
    EXPECT_EQ(runError("tap-text Nothing shows this\n"), 1);
    EXPECT_EQ(runError("screenshot shot.png\n"), 1);  // headless: no pictures
    // quit ends the script before a bad command.
    EXPECT_EQ(runError("quit\ntap Puzzle/NoSuchButton\n"), 0);
}

}  // namespace
}  // namespace sw
