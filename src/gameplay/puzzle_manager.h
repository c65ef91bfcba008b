#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzles_data.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

class Tile;
class Obstacle;
class Crate;
class PlayedPuzzleData;
struct PlayerPlay;
struct UIContext;

// The live board of the puzzle open on the puzzle screen: one board object per
// tile and per obstacle, the position maps the movement engine asks every
// frame, the objectives and coloured crates that solve detection reads, and
// the entrance and leaving animations. One per puzzle screen.
class PuzzleManager : public engine::ComponentT<PuzzleManager> {
public:
    // One board object template per kind (inactive objects, so that their
    // components never run), plus the editor's grid overlay.
    struct Templates {
        engine::GameObject* m_groundTile = nullptr;
        engine::GameObject* m_holeTile = nullptr;
        engine::GameObject* m_objective = nullptr;
        engine::GameObject* m_basicBlocker = nullptr;
        engine::GameObject* m_roughPatch = nullptr;
        engine::GameObject* m_toggleBlocker = nullptr;
        engine::GameObject* m_passThroughBlocker = nullptr;
        engine::GameObject* m_crate = nullptr;
        engine::GameObject* m_conveyorBelt = nullptr;
        engine::GameObject* m_teleporter = nullptr;
        engine::GameObject* m_groundSwitch = nullptr;
        engine::GameObject* m_bumpSwitch = nullptr;
        engine::GameObject* m_colorer = nullptr;
        engine::GameObject* m_gridOverlay = nullptr;
    };

    // What CreateObstacle makes: the obstacle and its template's own scale.
    struct CreatedObstacle {
        Obstacle* obstacle = nullptr;
        engine::Vector3 templateScale{1.0f};
    };

    // Entrance animation: the last tile starts growing this long after the first.
    static constexpr float ENTRANCE_STAGGER_DURATION = 0.625f;
    static constexpr float ENTRANCE_GROW_DURATION = 0.5f;
    static constexpr float PLAYER_DROP_HEIGHT = 10.0f;
    static constexpr float PLAYER_FALL_DURATION = 0.5625f;
    static constexpr float LEAVING_DURATION = 0.25f;
    static constexpr float SELECTED_PLAYER_Y_OFFSET = 0.5f;

    // The puzzle to open, set by whoever opens a puzzle before the screen loads.
    static inline thread_local std::shared_ptr<PuzzleData> CurrentPuzzleData;
    static inline thread_local PuzzleManager* Instance = nullptr;

    Templates m_templates;

    bool ShorterSolutionFound = false;
    int32_t ShorterSolutionLength = 0;
    float _playerSelectionMoveUpDuration = 0.1f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The start sequence.
    void Start() override;
    void OnDestroy() override;

    // Position queries; y is ignored by construction (every key has y = 0).
    bool IsInPuzzle(engine::Vector3Int position, Tile** tile = nullptr) const;
    bool IsOnObstacle(engine::Vector3Int position, Obstacle** obstacle = nullptr) const;
    // Asking where there is no tile is a fault of the caller: logged as an
    // error, answered with Ground.
    TileType GetTileTypeAt(engine::Vector3Int position) const;

    void RegisterObjectiveCrate(Crate* crate);
    void UnregisterObjectiveCrate(Crate* crate);

    // Builds the board of `description` (the shared object, changed in place:
    // retired pass-through blockers and their tiles are removed), replacing
    // any board built before. Throws
    // BoardError for a kind it cannot build; nothing of the new board is left
    // then (the objects made so far are destroyed and the maps emptied).
    void InstantiatePuzzle(const std::shared_ptr<PuzzleDescription>& description);
    // Destroys every board object and empties the maps and lists.
    void ClearBoard();

    Tile* CreateTile(const TileDescription& tileDescription);
    CreatedObstacle CreateObstacle(const std::shared_ptr<ObstacleDescription>& obstacleDescription);

    // --- Completion and scoring (puzzle_manager_completion.cpp) ----------
    // The solve test (IsPuzzleSolved) and, on a solve, its consequences: a
    // created puzzle is stored with its new reference solution, the player's
    // record gets the solve, stars and best score (shorter solutions are
    // reported, progress, notifications, achievements and the review prompt
    // follow), and the in-puzzle controls show the solved screen. Returns and
    // remembers the answer of the test.
    bool CheckForPuzzleSolved();
    // Every coloured crate rests (height exactly 0) on an objective of its
    // colour, with as many coloured crates as objectives. Reads only.
    bool IsPuzzleSolved() const;
    // Codes in the current puzzle's reference solution; 0 without one.
    int32_t GetPuzzleSolutionLength() const;
    // The most plays that still earn two stars on the current puzzle.
    int32_t GetTwoStarsThreshold() const;
    // The reference solution as plays. A code that is no play (from a file or
    // the cloud) ends the list there, with a warning.
    std::vector<PlayerPlay> GetPuzzleSolution() const;
    // The player's best solution of the current puzzle; none (with an error
    // logged) when the player has no record for it.
    std::vector<PlayerPlay> GetPlayerSolution() const;
    // Changes the player's record of the current puzzle through a copy (a new
    // record when there is none) and stores the result when it differs.
    void ModifyCurrentPlayedPuzzleData(const std::function<void(PlayedPuzzleData&)>& modify);
    // Refreshes the created puzzle's catalogue record from the board: its
    // reference solution (when just solved and not longer than the stored
    // one), obstacle kinds, tile count and compact string.
    void UpdateCreatedPuzzleInfo(bool puzzleWasJustSolved);
    // The player leaves the puzzle screen: the attempt is kept for the next
    // visit and a created puzzle is stored.
    void OnExitingPuzzle();
    bool LastSolveCheckResult() const { return _lastSolveCheckResult; }
    int SolveCheckCount() const { return _solveCheckCount; }

    // --- Editing a created puzzle (puzzle_manager_editing.cpp) ----------
    // One tap of the editor each: the board and its description change
    // together, every object comes from and goes back to the object pool, and
    // a change drops the reference solution (after the maker accepts the
    // lose-solution warning, when there is one) and the undo history.
    // Positions are grid cells (y = 0).

    // After every change of the board by an edit (the editor's assistant and
    // the figures listen).
    static inline thread_local engine::Event<> OnBoardEdited;
    // A created puzzle could not be stored (its compact form could not be
    // written, or its file not saved), with the reason; what was stored
    // before stays. The editor tells the maker.
    static inline thread_local engine::Event<std::string> OnCreatedPuzzleNotStored;

    // A half-placed teleporter pair goes; any tool but the player sets a
    // raised player down.
    void OnToolChanged(int currentTool);
    // Raises the player, which then bobs until the selection ends.
    void SelectPlayer();
    bool IsPlayerSelected() const;
    // Onto free ground only.
    void MovePlayerAt(engine::Vector3Int clickPositionInThePuzzle);
    // The obstacle of the cell first (unless ignoreObstacle), else its tile.
    void DeleteAt(engine::Vector3Int clickPositionInThePuzzle, bool ignoreObstacle, bool playSounds);
    // Cycles the cell empty -> ground -> hole -> empty; an obstacle on it goes
    // and its ground becomes a hole.
    void CreateTileAt(engine::Vector3Int clickPositionInThePuzzle, bool playSounds);
    // Places an obstacle of the type (on ground, made first when needed) or
    // steps the one there through its variants (the obstacle-kind table).
    void CreateObstacleAt(engine::Vector3Int clickPositionInThePuzzle, ObstacleType obstacleType);
    void InvalidateSolution();
    void DeleteFirstTeleporterIfAny();
    // Before a test play: no half pair, the player set down, every edit's
    // animation finished.
    void QuittingEditionMode();
    // The first teleporter of a pair whose second is not placed yet.
    const Obstacle* FirstTeleporter() const { return _firstTeleporter; }

    // The main screen context changed: the board shrinks away when it becomes none.
    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);

    // The player's earlier progress on this puzzle (the saved attempt, else
    // the best solution) fills the action list; the board stays at its start.
    void RestorePlayedPuzzleProgress();

    const std::shared_ptr<PuzzleDescription>& CurrentPuzzleDescription() const {
        return _currentPuzzleDescription;
    }
    const std::unordered_map<engine::Vector3Int, Tile*, engine::Vector3IntHash>& PositionToTile() const {
        return _positionToTileDictionary;
    }
    const std::unordered_map<engine::Vector3Int, Obstacle*, engine::Vector3IntHash>& PositionToObstacle()
        const {
        return _positionToObstacleDictionary;
    }
    const std::vector<Obstacle*>& Objectives() const { return _objectives; }
    const std::vector<Crate*>& ObjectiveCrates() const { return _objectiveCrates; }
    int64_t LowerLeftDistance() const { return _lowerLeftDistance; }
    int64_t UpperRightDistance() const { return _upperRightDistance; }
    // The start delay of the entrance animation of an object at grid x + z = s.
    float EntranceDelay(int64_t s) const;
    // Why the last build was refused (empty when it was not).
    const std::string& BuildError() const { return _buildError; }
    engine::GameObject* Player() const { return _player; }
    engine::Transform* BoardRoot() const;

private:
    // The solved-record function: the solve applied to a copy of the record.
    void ApplySolvedRecord(PlayedPuzzleData& record);
    void OfferReviewPrompt(int32_t newStars, int32_t solutionLength, const PlayedPuzzleData& record);
    // The editor's half-placed teleporter pair, if any, is removed (never
    // counted, so nothing is given back, and nothing else changes).
    void DeleteUnpairedTeleporter();
    // When the reference solution would be lost: the warning is shown and
    // true returned; `retry` runs the edit again once the maker accepts.
    bool WaitForLoseSolutionConsent(std::function<void()> retry);
    // Takes an obstacle off the board (maps, lists, switch system), then
    // removes its object.
    void RemoveObstacle(Obstacle& obstacle);
    // Grows a new object to its own scale / shrinks one away and stores it
    // back in the pool (not a board object any more from now on).
    void GrowEditedObject(engine::GameObject& object, engine::Vector3 ownScale);
    void RemoveEditedObject(engine::GameObject& object);
    void StopPlayerSelection();
    static void SaveCreatedPuzzles();

    engine::GameObject* TemplateFor(const ObstacleDescription& description) const;
    void StartEntranceAnimation();
    // A ground tile with a tile on all four sides is drawn without its
    // upright sides, which its neighbours hide: on a big board most tiles
    // are enclosed. Sides show again while tiles grow or shrink (`enclosed`
    // false) and round `position` when a tile there goes.
    void ShowTileSides(engine::Vector3Int position);
    void HideEnclosedTileSides(bool enclosed);
    void AnimateEntrance(engine::Transform& transform, engine::Vector3 ownScale, float delay);
    void AnimatePlayerEntrance(float delay);
    void ShrinkBoard();
    void ApplyConfiguration(Obstacle& obstacle, const ObstacleDescription& description);

    std::shared_ptr<PuzzleDescription> _currentPuzzleDescription;
    std::unordered_map<engine::Vector3Int, Tile*, engine::Vector3IntHash> _positionToTileDictionary;
    std::unordered_map<engine::Vector3Int, Obstacle*, engine::Vector3IntHash> _positionToObstacleDictionary;
    std::vector<Obstacle*> _objectives;
    std::vector<Crate*> _objectiveCrates;
    // Every board object made for the open puzzle, with its own scale.
    std::vector<std::pair<engine::GameObject*, engine::Vector3>> _boardObjects;
    int64_t _lowerLeftDistance = 100;
    int64_t _upperRightDistance = -100;
    Obstacle* _firstTeleporter = nullptr;
    engine::GameObject* _player = nullptr;
    engine::GameObject* _boardRoot = nullptr;
    engine::Tween _playerFall;
    engine::Tween _tileSidesHidden;  // once the entrance has ended
    engine::Tween _playerEntrance;
    engine::Tween _playerSelectedTween;
    engine::Sequence _playerSelectedSequence;
    // Shrinking objects of edits, stored in the pool when they finish.
    std::vector<engine::Tween> _editRemovals;
    bool _lastSolveCheckResult = false;
    int _solveCheckCount = 0;
    std::string _buildError;
};

}  // namespace sw
