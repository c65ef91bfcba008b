/*
 * Chooses which scene follows the start screen and moves the player into, between and out of
 * puzzles. Callers hand over a puzzle record through PuzzleManager::CurrentPuzzleData, which is
 * set before the puzzle scene is requested. The game mode must be settled earlier still, because
 * the tutorial event sent on opening reads it. Start loads scenes directly through the engine,
 * while the later moves go through SceneLoader and do nothing while it is absent or already
 * loading.
 */
#include "puzzle_opener.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "data/game_manager.h"
#include "data/scene_loader.h"
#include "editor/created_puzzles.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_selection_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"
#include "puzzle/puzzle_serializer.h"
#include "tutorial/tutorial_manager.h"

namespace sw::app {

namespace {

// Folds in one byte at a time, XOR first and then a multiply that wraps modulo 2^64. The seed is a
// parameter so that GuidOf can draw two different hashes from one string.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte of 0x80 or above would sign-extend and
        // flip the upper bits too, giving platform-dependent guids.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A guid that is the same for the same string on every run.
std::string GuidOf(std::string_view compactString) {
    const std::uint64_t a = Fnv1a(compactString, 0xcbf29ce484222325ULL);
    const std::uint64_t b = Fnv1a(compactString, 0x84222325cbf29ce4ULL);
    char text[40];
    // The first three groups spell out all 64 bits of a (32, 16, 16) and the last two those of b
    // (16, 48). That makes 36 characters plus the terminator, which fits in the buffer.
    std::snprintf(text, sizeof text, "%08" PRIx64 "-%04" PRIx64 "-%04" PRIx64 "-%04" PRIx64 "-%012" PRIx64,
                  a >> 32, (a >> 16) & 0xffff, a & 0xffff, b >> 48, b & UINT64_C(0xffffffffffff));
    return text;
}

// Gives -1 when there is no game manager, so callers can take a non-negative index as proof that
// the instance exists.
int BuiltInIndex(const PuzzleData& puzzle) {
    return GameManager::Instance != nullptr ? GameManager::Instance->BuiltInPuzzleIndex(puzzle.m_guid) : -1;
}

// Tutorials of the first puzzles of an idea start on the opened card's mode
// and place in the catalogue; online puzzles teach nothing.
void ReportOpened(const PuzzleData& puzzle) {
    if (GameManager::Instance == nullptr)
        return;
    const GameManager::GameMode mode = GameManager::Instance->m_currentGameMode;
    if (mode != GameManager::GameMode::OnlinePuzzles)
        TutorialManager::OnGameEvent(TutorialManager::GameEvent::PuzzleOpened,
                                     {static_cast<float>(mode), static_cast<float>(BuiltInIndex(puzzle))});
}

}  // namespace

// A scene request wins over an edit request, which wins over a given puzzle; with none of them set
// nothing is loaded here.
void PuzzleOpener::Start() {
    if (!s_openScene.empty()) {
        engine::Runtime::Current().Scenes().LoadScene(s_openScene);
        return;
    }
    if (s_edit) {
        std::string error;
        std::shared_ptr<PuzzleData> created = CreatedPuzzles::Resolve(*s_edit, error);
        // Cleared whether or not the puzzle resolved, so the request is used once. Resolve has to
        // run first, since it reads the string.
        s_edit.reset();
        if (created == nullptr) {
            // Nothing to edit: the main menu, as any run without a puzzle.
            engine::LogError("--edit: " + error);
            engine::Runtime::Current().Scenes().LoadScene(SceneLoader::MAIN_MENU_SCENE);
            return;
        }
        if (GameManager::Instance != nullptr) {
            GameManager::Instance->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
            GameManager::Instance->m_isEditingPuzzle = true;
        }
        PuzzleManager::CurrentPuzzleData = std::move(created);
        engine::Runtime::Current().Scenes().LoadScene(SceneLoader::PUZZLE_SCENE);
        return;
    }
    if (s_givenPuzzle != nullptr) {
        // Straight from the start screen, as the start screen opens the main
        // menu: there is nothing shown yet whose hiding the loader's
        // transition would let the player see.
        const int index = BuiltInIndex(*s_givenPuzzle);
        if (GameManager::Instance != nullptr)
            GameManager::Instance->m_currentGameMode =
                index >= 0 ? GameManager::GameMode::NormalPuzzles : GameManager::GameMode::PuzzlesLibrary;
        // The mode chosen above must already be in place here, as ReportOpened sends it with the
        // event.
        PuzzleManager::CurrentPuzzleData = s_givenPuzzle;
        ReportOpened(*s_givenPuzzle);
        engine::Runtime::Current().Scenes().LoadScene(SceneLoader::PUZZLE_SCENE);
    }
}

// Leaves the game mode as the caller set it. A null puzzle sends no event but still replaces the
// current one and loads the scene.
void PuzzleOpener::OpenPuzzle(std::shared_ptr<PuzzleData> puzzle) {
    if (SceneLoader::Instance == nullptr || SceneLoader::Instance->IsLoading())
        return;
    if (puzzle != nullptr)
        ReportOpened(*puzzle);
    PuzzleManager::CurrentPuzzleData = std::move(puzzle);
    SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SCENE);
}

void PuzzleOpener::EditPuzzle(std::shared_ptr<PuzzleData> puzzle) {
    if (puzzle == nullptr || SceneLoader::Instance == nullptr || SceneLoader::Instance->IsLoading())
        return;
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
        GameManager::Instance->m_isEditingPuzzle = true;
    }
    OpenPuzzle(std::move(puzzle));
}

void PuzzleOpener::LeavePuzzle(int offset) {
    if (SceneLoader::Instance == nullptr || SceneLoader::Instance->IsLoading())
        return;
    if (PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->OnExitingPuzzle();
    // Holding a reference keeps the record alive on its own account, even once OpenPuzzle replaces
    // the current puzzle.
    const std::shared_ptr<PuzzleData> current = PuzzleManager::CurrentPuzzleData;
    const int index = current != nullptr ? BuiltInIndex(*current) : -1;
    if (index >= 0) {
        // The selection opens again on the page of the puzzle left.
        const int count = static_cast<int>(GameManager::Instance->BuiltInPuzzles().m_puzzlesData.size());
        // The remainder of a negative number is negative in C++, hence the second step. With 50
        // puzzles, index 49 and offset 1 give 0, while index 0 and offset -1 give -1, then 49.
        const int next = ((index + offset) % count + count) % count;
        GameManager::Instance->m_currentGameMode = GameManager::GameMode::NormalPuzzles;
        engine::Settings().SetInt(PuzzleSelectionManager::PageKey(GameManager::GameMode::NormalPuzzles),
                                  next / PuzzleSelectionManager::PUZZLES_PER_PAGE);
        if (offset != 0) {
            // The index counts from 0 but BuiltIn counts from 1.
            OpenPuzzle(BuiltIn(next + 1));
            return;
        }
    }
    SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SELECTION_SCENE);
}

std::shared_ptr<PuzzleData> PuzzleOpener::BuiltIn(int number) {
    if (GameManager::Instance == nullptr)
        return nullptr;
    const auto& puzzles = GameManager::Instance->BuiltInPuzzles().m_puzzlesData;
    if (number < 1 || number > static_cast<int>(puzzles.size()))
        return nullptr;
    // Hands out a new object copied from the catalogue entry, not a pointer into the list.
    return std::make_shared<PuzzleData>(puzzles[static_cast<std::size_t>(number - 1)]);
}

std::shared_ptr<PuzzleData> PuzzleOpener::RecordFor(const std::string& compactString) {
    // A match keeps the catalogue's own guid, so BuiltInIndex can recognise the puzzle; a hashed
    // guid would not be found there.
    if (GameManager::Instance != nullptr)
        for (const PuzzleData& puzzle : GameManager::Instance->BuiltInPuzzles().m_puzzlesData)
            if (puzzle.m_jsonZipped == compactString)
                return std::make_shared<PuzzleData>(puzzle);
    const auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(compactString);
    auto record = std::make_shared<PuzzleData>();
    record->m_guid = GuidOf(compactString);
    record->m_jsonZipped = compactString;
    record->m_size = static_cast<int32_t>(description->m_tileDescriptions.size());
    return record;
}

}  // namespace sw::app
