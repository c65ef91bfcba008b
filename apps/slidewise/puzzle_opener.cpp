#include "puzzle_opener.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "data/game_manager.h"
#include "data/scene_loader.h"
#include "gameplay/puzzle_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "puzzle/puzzle_serializer.h"

namespace sw::app {

namespace {

std::uint64_t Fnv1a(std::string_view text, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (const char c : text) {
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
    std::snprintf(text, sizeof text, "%08" PRIx64 "-%04" PRIx64 "-%04" PRIx64 "-%04" PRIx64 "-%012" PRIx64,
                  a >> 32, (a >> 16) & 0xffff, a & 0xffff, b >> 48, b & UINT64_C(0xffffffffffff));
    return text;
}

// Whether a puzzle screen was opened in this run.
bool s_openedOnce = false;

void OpenPuzzleScreen(std::shared_ptr<PuzzleData> puzzle, GameManager::GameMode mode) {
    PuzzleManager::CurrentPuzzleData = std::move(puzzle);
    if (GameManager::Instance != nullptr)
        GameManager::Instance->m_currentGameMode = mode;
    if (!s_openedOnce) {
        // Straight from the start screen, as the start screen opens the main
        // menu: there is nothing shown yet whose hiding the loader's
        // transition would let the player see.
        s_openedOnce = true;
        engine::Runtime::Current().Scenes().LoadScene(SceneLoader::PUZZLE_SCENE);
    } else if (SceneLoader::Instance != nullptr) {
        SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SCENE);
    } else {
        engine::LogError("The puzzle screen cannot be opened: the game has not started");
    }
}

}  // namespace

void PuzzleOpener::Start() {
    if (!s_openScene.empty() && SceneLoader::Instance != nullptr) {
        SceneLoader::Instance->LoadScene(s_openScene);
        return;
    }
    if (s_givenPuzzle != nullptr) {
        // A built-in puzzle given by its string counts as one.
        const int index = GameManager::Instance != nullptr
                              ? GameManager::Instance->BuiltInPuzzleIndex(s_givenPuzzle->m_guid)
                              : -1;
        OpenPuzzleScreen(s_givenPuzzle, index >= 0 ? GameManager::GameMode::NormalPuzzles
                                                   : GameManager::GameMode::PuzzlesLibrary);
        return;
    }
    const auto& builtIn = GameManager::Instance != nullptr
                              ? GameManager::Instance->BuiltInPuzzles().m_puzzlesData
                              : std::vector<PuzzleData>{};
    if (builtIn.empty()) {
        engine::LogError(
            "No built-in puzzles (assets/puzzles/catalogue.json was not found): run with --puzzle STRING");
        return;
    }
    const int count = static_cast<int>(builtIn.size());
    s_builtInIndex = ((s_builtInIndex % count) + count) % count;
    OpenPuzzleScreen(std::make_shared<PuzzleData>(builtIn[static_cast<std::size_t>(s_builtInIndex)]),
                     GameManager::GameMode::NormalPuzzles);
}

void PuzzleOpener::LeavePuzzle(int offset) {
    if (SceneLoader::Instance == nullptr || SceneLoader::Instance->IsLoading())
        return;
    if (PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->OnExitingPuzzle();
    if (offset != 0) {
        // From here on the catalogue leads, also after a puzzle given by
        // string (which goes on at the first built-in puzzle unless it is one).
        if (s_givenPuzzle != nullptr) {
            const int index = GameManager::Instance != nullptr
                                  ? GameManager::Instance->BuiltInPuzzleIndex(s_givenPuzzle->m_guid)
                                  : -1;
            s_builtInIndex = index >= 0 ? index : -offset;
            s_givenPuzzle.reset();
        }
        s_builtInIndex += offset;
    }
    SceneLoader::Instance->LoadScene(SCENE_NAME);
}

std::shared_ptr<PuzzleData> PuzzleOpener::RecordFor(const std::string& compactString) {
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

void PuzzleOpener::BuildScene() {
    engine::CreateGameObject("PuzzleOpener")->AddComponent<PuzzleOpener>();
}

}  // namespace sw::app
