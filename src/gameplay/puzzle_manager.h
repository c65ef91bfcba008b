#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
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
    static inline std::shared_ptr<PuzzleData> CurrentPuzzleData;
    static inline PuzzleManager* Instance = nullptr;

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

    // The solve test: every coloured crate rests (height exactly 0) on an
    // objective of its colour, with as many coloured crates as objectives.
    // Returns and remembers the answer. The record-keeping that follows a
    // solve (stars, scores, the solved screen) is not part of the board yet.
    bool CheckForPuzzleSolved();
    bool LastSolveCheckResult() const { return _lastSolveCheckResult; }
    int SolveCheckCount() const { return _solveCheckCount; }

    // The main screen context changed: the board shrinks away when it becomes none.
    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);

    // The hook where the player's earlier progress on this puzzle (saved plays
    // or best solution) is handed to the undo history. The player data files
    // do not exist yet, so it does nothing for now.
    void RestorePlayedPuzzleProgress();

    const std::shared_ptr<PuzzleDescription>& CurrentPuzzleDescription() const { return _currentPuzzleDescription; }
    const std::unordered_map<engine::Vector3Int, Tile*, engine::Vector3IntHash>& PositionToTile() const {
        return _positionToTileDictionary;
    }
    const std::unordered_map<engine::Vector3Int, Obstacle*, engine::Vector3IntHash>& PositionToObstacle() const {
        return _positionToObstacleDictionary;
    }
    const std::vector<Obstacle*>& Objectives() const { return _objectives; }
    const std::vector<Crate*>& ObjectiveCrates() const { return _objectiveCrates; }
    int32_t LowerLeftDistance() const { return _lowerLeftDistance; }
    int32_t UpperRightDistance() const { return _upperRightDistance; }
    // The start delay of the entrance animation of an object at grid x + z = s.
    float EntranceDelay(int32_t s) const;
    // Why the last build was refused (empty when it was not).
    const std::string& BuildError() const { return _buildError; }
    engine::GameObject* Player() const { return _player; }
    engine::Transform* BoardRoot() const;

private:
    engine::GameObject* TemplateFor(const ObstacleDescription& description) const;
    void StartEntranceAnimation();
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
    int32_t _lowerLeftDistance = 100;
    int32_t _upperRightDistance = -100;
    Obstacle* _firstTeleporter = nullptr;
    engine::GameObject* _player = nullptr;
    engine::GameObject* _boardRoot = nullptr;
    engine::Tween _playerFall;
    engine::Tween _playerEntrance;
    bool _lastSolveCheckResult = false;
    int _solveCheckCount = 0;
    std::string _buildError;
};

}  // namespace sw
