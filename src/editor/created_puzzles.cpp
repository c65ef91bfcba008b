/*
 * Turns what the player names or pastes into a puzzle of the stored collection, and opens puzzles
 * in the editor. Resolve tries the fixed words, then the stored guids, then hands the text to
 * CopyOf. New puzzles and copies both pass through Added, which dates, appends and saves them. The
 * collection belongs to PlayerDataManager and is looked up afresh by each operation that needs it.
 */
#include "editor/created_puzzles.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "data/data_records.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "data/time_manager.h"
#include "gameplay/puzzle_manager.h"
#include "platform/engine/log.h"
#include "puzzle/obstacle_kinds.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"

namespace sw {

namespace {

PuzzlesCollection* Collection() {
    PlayerDataManager* data = PlayerDataManager::Instance;
    return data != nullptr ? &data->m_createdPuzzlesData.GetData() : nullptr;
}

void Save() {
    if (PlayerDataManager* data = PlayerDataManager::Instance)
        data->m_createdPuzzlesData.Save(true);
}

// The list and the caller share one object, so edits made through the returned pointer reach the
// stored puzzle. Without a PlayerDataManager the puzzle is still returned, but is neither listed
// nor saved.
std::shared_ptr<PuzzleData> Added(std::shared_ptr<PuzzleData> puzzle) {
    puzzle->m_creationTime = TimeManager::ToInvariantString(TimeManager::UtcNow());
    if (PuzzlesCollection* created = Collection()) {
        created->m_puzzles.push_back(puzzle);
        Save();
    }
    return puzzle;
}

}  // namespace

std::shared_ptr<PuzzleData> CreatedPuzzles::CreateNewPuzzle() {
    return Added(std::make_shared<PuzzleData>());
}

std::shared_ptr<PuzzleData> CreatedPuzzles::Resolve(std::string_view what, std::string& error) {
    if (what == "new")
        return CreateNewPuzzle();
    PuzzlesCollection* created = Collection();
    if (what == "last") {
        if (created == nullptr || created->m_puzzles.empty()) {
            error = "there are no created puzzles yet";
            return nullptr;
        }
        return created->m_puzzles.back();
    }
    if (created != nullptr && !what.empty()) {
        // A lone "#" leaves start empty, and every guid starts with an empty text; the test in the
        // loop keeps it from matching them all.
        std::string_view start = what.front() == '#' ? what.substr(1) : what;
        std::vector<std::shared_ptr<PuzzleData>> found;
        for (const auto& puzzle : created->m_puzzles)
            if (!start.empty() && puzzle->m_guid.starts_with(start))
                found.push_back(puzzle);
        if (found.size() == 1)
            return found.front();
        // With guids 3f1 and 3f9, "3f" is refused as ambiguous while "3f1" finds one. No match at
        // all falls through to the puzzle string.
        if (found.size() > 1) {
            error = "\"" + std::string(what) + "\" starts the guids of " + std::to_string(found.size()) +
                    " created puzzles";
            return nullptr;
        }
    }
    // A compact string: a copy of that puzzle to edit.
    std::string why;
    if (auto copy = CopyOf(what, why))
        return copy;
    error = "\"" + std::string(what).substr(0, 40) +
            "\" is neither new, last, a created puzzle's guid nor a puzzle string (" + why + ")";
    return nullptr;
}

std::shared_ptr<PuzzleData> CreatedPuzzles::CopyOf(std::string_view compactString, std::string& error) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!compactString.empty() && blank(compactString.front())) compactString.remove_prefix(1);
    while (!compactString.empty() && blank(compactString.back())) compactString.remove_suffix(1);
    if (compactString.empty()) {
        error = "there is no text";
        return nullptr;
    }
    try {
        const auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(compactString);
        // Decoding and checking come before Added, so a text that fails either one leaves the
        // collection as it was; the exception's message becomes the error.
        PuzzleValidator::Require(*description);
        auto copy = std::make_shared<PuzzleData>();
        copy->m_jsonZipped = std::string(compactString);
        // The size is the number of tiles, not a side length.
        copy->m_size = static_cast<int32_t>(description->m_tileDescriptions.size());
        copy->m_obstaclesInfo = ObstaclesInfo(*description);
        return Added(std::move(copy));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

bool CreatedPuzzles::Delete(const std::string& guid) {
    PuzzlesCollection* created = Collection();
    if (created == nullptr)
        return false;
    const auto removed =
        std::erase_if(created->m_puzzles, [&guid](const auto& p) { return p->m_guid == guid; });
    if (removed == 0)
        return false;
    // Saved only when something was removed; an unknown guid causes no write.
    Save();
    return true;
}

bool CreatedPuzzles::OpenInEditor(std::shared_ptr<PuzzleData> puzzle) {
    // Refusals come before the first change, so a false return leaves the open puzzle and the game
    // mode alone.
    if (puzzle == nullptr || SceneLoader::Instance == nullptr || SceneLoader::Instance->IsLoading())
        return false;
    // The open puzzle must be left while CurrentPuzzleData still points to it. The mode and the
    // new data are then set before the scene load is asked for.
    if (PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->OnExitingPuzzle();
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
        GameManager::Instance->m_isEditingPuzzle = true;
    }
    PuzzleManager::CurrentPuzzleData = std::move(puzzle);
    SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SCENE);
    return true;
}

}  // namespace sw
