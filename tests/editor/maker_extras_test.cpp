// What the editor gives a maker beyond its palette: the keyboard's palette
// and clipboard on a desktop, the question after a test play longer than the
// proven shortest, and the message when a puzzle cannot be stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/scene_loader.h"
#include "editor/editor_assistant.h"
#include "editor/editor_keys.h"
#include "editor/generate_ui_sprites_for_editor.h"
#include "editor/shortest_solution_offer.h"
#include "editor_fixture.h"
#include "gameplay/play_history.h"
#include "platform/engine/background_file_writer.h"
#include "platform/engine/clipboard.h"
#include "platform/engine/input.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/raw_image.h"
#include "puzzle/puzzle_serializer.h"

namespace sw::testing {
namespace {

using Tool = EditionTool;
using engine::Key;

// The clipboard outlives a single test, so it is emptied on both sides: no text from before
// reaches a test here, and none copied here reaches the next.
class MakerExtrasTest : public EditorTest {
protected:
    MakerExtrasTest() { engine::Clipboard::Reset(); }
    ~MakerExtrasTest() override { engine::Clipboard::Reset(); }

    // The keys go down together and are up a frame later, so Control and C are seen as one
    // combination, and the same key can be pressed again by the next call.
    void PressKeys(const std::vector<Key>& keys) {
        for (const Key key : keys) engine::Input::QueueKey(key, true);
        m_runtime->RunFrame();
        for (const Key key : keys) engine::Input::QueueKey(key, false);
        m_runtime->RunFrame();
    }

    // The assistant's answer for the board as it stands.
    const EditorAssistant::Answer& Ask() {
        // The search does not start in the frame of an edit, so some frames pass before the wait
        // for the worker, and one more lets the assistant take the answer in. The reference is to
        // the assistant's current answer, which the next edit changes.
        for (int i = 0; i < 20; ++i) m_runtime->RunFrame();
        EditorAssistant::Instance->WaitForAnswer();
        m_runtime->RunFrame();
        return EditorAssistant::Instance->CurrentAnswer();
    }

    // Frames until the screen loading has ended and the entrance is over.
    void FinishLoading() {
        // The limit of 600 frames keeps a loading that never ends from hanging the run; the checks
        // after it fail instead.
        for (int i = 0; i < 600 && SceneLoader::Instance != nullptr && SceneLoader::Instance->IsLoading();
             ++i)
            m_runtime->RunFrame();
        m_runtime->RunFrame();
        m_runtime->Tweens().KillAll(true);
    }

    std::size_t CreatedCount() const { return Data().m_createdPuzzlesData.GetData().m_puzzles.size(); }
};

TEST_F(MakerExtrasTest, DigitKeysChooseThePalettesToolsInItsOrderOnlyWhileEditing) {
    OpenEditor(SmallPuzzle(std::nullopt));
    struct Case {
        Key key;
        Tool tool;
    };
    // The order is chosen: the editor opens with Tile, so key 1 comes after other tools to prove a
    // change, and the player comes last so that it is still selected for the check below.
    for (const Case c : {Case{Key::Alpha2, Tool::Crate}, Case{Key::Alpha3, Tool::Objective},
                         Case{Key::Alpha5, Tool::ConveyorBelt}, Case{Key::Alpha9, Tool::Delete},
                         Case{Key::Alpha1, Tool::Tile}, Case{Key::Alpha0, Tool::Player}}) {
        PressKeys({c.key});
        EXPECT_EQ(Editor().CurrentTool(), c.tool) << static_cast<int>(c.key);
    }
    // 0 picks the player up, as a tap on it does.
    EXPECT_TRUE(Board().IsPlayerSelected());

    Editor().ToggleEditMode();
    // Key 4 would choose the blocker while editing; during a test play it must not.
    PressKeys({Key::Alpha4});
    EXPECT_NE(Editor().CurrentTool(), Tool::Blocker);
}

TEST_F(MakerExtrasTest, WhileEditingAnArrowKeyMakesNoPlay) {
    OpenEditor(SmallPuzzle(std::nullopt));
    const engine::Vector3Int before = Description().m_playerPosition;
    // One push to the right solves this puzzle, so a key that reached the board would show in the
    // plays, the solve check and the position alike.
    PressKeys({Key::RightArrow});
    Settle();
    EXPECT_EQ(PlayHistory::Current->GetPlayerPlays(false).size(), 0u);
    EXPECT_FALSE(Board().LastSolveCheckResult());
    EXPECT_EQ(Description().m_playerPosition, before);
}

TEST_F(MakerExtrasTest, ControlCCopiesThePuzzleAsStoredAndControlVOpensACreatedCopyOfIt) {
    OpenEditor(SmallPuzzle(std::nullopt));
    // A half-placed pair is no part of what is copied.
    Tap(Tool::Teleporter, 0, 1);
    PressKeys({Key::Control, Key::C});
    const std::string copied = engine::Clipboard::Text();
    ASSERT_FALSE(copied.empty());
    EXPECT_EQ(PuzzleEditorScreen::s_lastMessage, "Editor/Copied");
    const auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(copied);
    for (const auto& obstacle : description->m_obstacleDescriptions)
        EXPECT_NE(obstacle->m_type, ObstacleType::Teleporter);
    // Only the teleporter is left out of the copy. The ground under it stays, so the tile counts
    // agree.
    EXPECT_EQ(description->m_tileDescriptions.size(), Description().m_tileDescriptions.size());

    // The guid and the count are kept from before the paste, which opens another puzzle and
    // lengthens the list.
    const std::string original = m_puzzle->m_guid;
    const std::size_t before = CreatedCount();
    // Pasted text often comes with a line break.
    engine::Clipboard::SetText("  " + copied + "\n");
    PressKeys({Key::Control, Key::V});
    FinishLoading();
    ASSERT_NE(PuzzleManager::CurrentPuzzleData, nullptr);
    EXPECT_NE(PuzzleManager::CurrentPuzzleData->m_guid, original);
    // The text is the copied one without the blanks and the line break put around it, while the
    // guid is new: the copy has the same board but is a puzzle of its own.
    EXPECT_EQ(PuzzleManager::CurrentPuzzleData->m_jsonZipped, copied);
    EXPECT_EQ(CreatedCount(), before + 1);
    EXPECT_TRUE(Game().m_isEditingPuzzle);
    EXPECT_EQ(Game().m_currentGameMode, GameManager::GameMode::CreatedPuzzles);
    ASSERT_NE(PuzzleEditionManager::Instance, nullptr);
}

TEST_F(MakerExtrasTest, PastingTextThatIsNoPuzzleSaysSoAndAddsNothing) {
    OpenEditor(SmallPuzzle(std::nullopt));
    const std::string good = m_puzzle->m_jsonZipped;
    // Nothing, blanks only, a plain word, a good text cut in half and a very long run of one
    // letter: each must be turned down without an exception reaching the test.
    for (const std::string& text : {std::string(), std::string(" \n"), std::string("hello"),
                                    good.substr(0, good.size() / 2), std::string(100000, 'A')}) {
        engine::Clipboard::SetText(text);
        // Emptied each round, so that the message checked below comes from this paste and not from
        // the one before.
        PuzzleEditorScreen::s_lastMessage.clear();
        const std::size_t before = CreatedCount();
        EXPECT_FALSE(EditorKeys::PastePuzzle()) << text.substr(0, 20);
        EXPECT_EQ(PuzzleEditorScreen::s_lastMessage, "Editor/Not a puzzle");
        EXPECT_EQ(CreatedCount(), before);
        // The same object as before: a refused paste leaves the maker's open puzzle alone.
        EXPECT_EQ(PuzzleManager::CurrentPuzzleData, m_puzzle);
    }
}

TEST_F(MakerExtrasTest, ATestPlayLongerThanTheShortestOffersItAndTakingItStoresAndReplaysIt) {
    OpenEditor(SmallPuzzle(std::nullopt));
    ASSERT_EQ(Ask().verdict, EditorAssistant::Verdict::Solvable);
    Editor().ToggleEditMode();
    // The padding adds two plays to the one push, so the test play takes 3 where the proven
    // shortest takes 1. The answer has to be in before the solve, since the offer compares the
    // two.
    Play(PaddedSolution(2));
    m_runtime->RunFrame();
    ShortestSolutionOffer& offer = *ShortestSolutionOffer::Instance;
    ASSERT_TRUE(offer.IsOffered());
    EXPECT_EQ(offer.OfferedPlays(), 3);
    EXPECT_EQ(offer.OfferedShortest(), (std::vector<PlayerPlay>{PUSH_RIGHT}));
    // Until the maker answers, the test play's own solution is the reference.
    EXPECT_EQ(m_puzzle->m_solution->size(), 3u);

    offer.TakeShortest();
    // The shorter solution is stored as soon as it is taken, before the replay has run.
    EXPECT_EQ(m_puzzle->m_solution, (std::vector<int32_t>{11}));
    // The limit turns a replay that never ends into a failed check instead of a test that hangs.
    for (int i = 0; i < 2000 && offer.IsReplaying(); ++i) m_runtime->RunFrame();
    EXPECT_FALSE(offer.IsReplaying());
    // Played out from the start: the board is solved again, in one play.
    EXPECT_TRUE(Board().LastSolveCheckResult());
    // One play in all: the three of the test play are no longer in the history.
    EXPECT_EQ(PlayHistory::Current->GetPlayerPlays(true), (std::vector<PlayerPlay>{PUSH_RIGHT}));
    EXPECT_FALSE(offer.IsOffered());

    const std::string guid = m_puzzle->m_guid;
    // A new run reads the puzzle from disk, so the shorter reference must have been saved and not
    // just set in memory.
    StartApp(std::make_shared<PuzzlesData>());
    std::shared_ptr<PuzzleData> stored;
    ASSERT_TRUE(Data().m_createdPuzzlesData.GetData().TryGetPuzzle(guid, stored));
    EXPECT_EQ(stored->m_solution, (std::vector<int32_t>{11}));
}

TEST_F(MakerExtrasTest, NoOfferForAShortestTestPlayOrBeforeTheAssistantHasProvenOne) {
    struct Case {
        bool askFirst;
        int padding;
    };
    // Each case lacks one condition for an offer. In the first the shortest is proven, but the
    // test play is just as short; in the second the play is two longer, but no answer has been
    // waited for.
    for (const Case c : {Case{true, 0}, Case{false, 2}}) {
        OpenEditor(SmallPuzzle(std::nullopt));
        if (c.askFirst) {
            ASSERT_EQ(Ask().verdict, EditorAssistant::Verdict::Solvable);
        }
        Editor().ToggleEditMode();
        Play(PaddedSolution(c.padding));
        m_runtime->RunFrame();
        ASSERT_TRUE(Board().LastSolveCheckResult());
        EXPECT_FALSE(ShortestSolutionOffer::Instance->IsOffered()) << c.askFirst << " " << c.padding;
        // The test play becomes the reference whether or not there is an offer: 1 play in the
        // first case and 3 in the second.
        EXPECT_EQ(m_puzzle->m_solution->size(), static_cast<std::size_t>(c.padding + 1));
    }
}

TEST_F(MakerExtrasTest, KeepingTheLongerSolutionLeavesItTheReference) {
    OpenEditor(SmallPuzzle(std::nullopt));
    ASSERT_EQ(Ask().verdict, EditorAssistant::Verdict::Solvable);
    Editor().ToggleEditMode();
    Play(PaddedSolution(1));
    m_runtime->RunFrame();
    ASSERT_TRUE(ShortestSolutionOffer::Instance->IsOffered());
    ShortestSolutionOffer::Instance->Keep();
    // Time for a replay to start, if keeping the solution were to cause one by mistake.
    for (int i = 0; i < 60; ++i) m_runtime->RunFrame();
    EXPECT_FALSE(ShortestSolutionOffer::Instance->IsReplaying());
    // One play of padding and the push: the longer solution stays.
    EXPECT_EQ(m_puzzle->m_solution->size(), 2u);
}

TEST_F(MakerExtrasTest, APuzzleWhoseFileCannotBeWrittenTellsTheMaker) {
    OpenEditor(SmallPuzzle(std::nullopt));
    // Where the created puzzles' file goes, a folder that cannot be replaced.
    const std::filesystem::path file = Data().m_createdPuzzlesData.Path();
    // A folder takes the file's name, and the folder inside it keeps it from being empty, so a
    // rename onto the path or a plain remove fails.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "in-the-way");
    // Emptied so that an earlier message cannot pass for the one expected.
    PuzzleEditorScreen::s_lastMessage.clear();
    Tap(Tool::Tile, 3, 3);
    Editor().ToggleEditMode();
    Play({PUSH_RIGHT});
    // The solve's save is written in the background; its failure is told
    // within a second.
    engine::files::WaitForPendingWrites();
    // Only after the write has failed is there something to tell. At 60 frames a second, 90 frames
    // are one and a half seconds, more than the second it may take.
    for (int i = 0; i < 90; ++i) m_runtime->RunFrame();
    EXPECT_EQ(PuzzleEditorScreen::s_lastMessage, "Editor/Cannot store");
    // remove_all is needed because the folder is not empty.
    std::filesystem::remove_all(file);
}

TEST_F(MakerExtrasTest, EveryElementButtonShowsThePictureOfItsElementAndDeleteItsNameAlone) {
    // The interface is asked for because the palette's buttons belong to it.
    OpenEditor(std::make_shared<PuzzleData>(), true);
    m_runtime->RunFrame();
    const auto pictures = GenerateUISpritesForEditor::LastPictures();
    // One fewer than the tools, since Delete stands for no element and has no picture.
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(PuzzleEditionManager::TOOL_COUNT - 1));
    // The studio goes once the pictures are taken.
    EXPECT_EQ(engine::Find("EditorIconStudio"), nullptr);
    for (int tool = 0; tool < PuzzleEditionManager::TOOL_COUNT; ++tool) {
        const ui::Button* button = Editor()._toolButtons[tool].button;
        ASSERT_NE(button, nullptr) << tool;
        const engine::Transform* icon = button->GetTransform().Find("Icon");
        ASSERT_NE(icon, nullptr) << tool;
        const auto* image = icon->GetGameObject().GetComponent<ui::RawImage>();
        if (tool == static_cast<int>(Tool::Delete)) {
            // Delete's button has the icon object like the others, but switched off, so its name
            // stands alone.
            EXPECT_FALSE(icon->GetGameObject().ActiveSelf());
        } else {
            ASSERT_NE(image->Texture(), nullptr) << tool;
            EXPECT_EQ(image->Texture()->Width(), GenerateUISpritesForEditor::SIZE);
        }
    }
}

}  // namespace
}  // namespace sw::testing
