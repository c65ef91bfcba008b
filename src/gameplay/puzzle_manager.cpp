/*
 * Builds the playable board from a puzzle description and animates it in and out. Start decodes
 * and validates the stored puzzle, places the player, then has InstantiatePuzzle create obstacles
 * and tiles from templates through the objects pool. Each created object is kept in _boardObjects
 * with its template's scale, which the entrance grows it to, while two dictionaries answer lookups
 * by cell. Build failures travel as BoardError, which Start turns into _buildError and a log
 * entry. When the main UI context becomes null, the board and the player shrink away.
 */
#include "gameplay/puzzle_manager.h"

#include <algorithm>
#include <string>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/board_error.h"
#include "gameplay/colorer.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/edition_palette.h"
#include "gameplay/movable_object.h"
#include "gameplay/objective.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/player_tools.h"
#include "gameplay/switch.h"
#include "gameplay/switched_blocker.h"
#include "gameplay/switches_manager.h"
#include "gameplay/teleporter.h"
#include "gameplay/tile.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "puzzle/extension_methods.h"
#include "puzzle/format_error.h"
#include "puzzle/obstacle_kinds.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "ui/ui_contexts_manager.h"
#include "util/objects_pool.h"

namespace sw {

namespace {
// The two meshes a tile's slab is switched between: one with sides, and one for a tile whose four
// neighbours hide them. A slab with some other mesh is left as it is.
constexpr const char* TILE_SIDES = "tile";
constexpr const char* TILE_TOP = "tile_top";
}  // namespace

namespace {

// Cells are one world unit apart. The cell's y is dropped, so whatever is placed through here
// stands at height 0.
engine::Vector3 ToWorld(engine::Vector3Int position) {
    return {static_cast<float>(position.x), 0.0f, static_cast<float>(position.z)};
}

std::string PositionText(engine::Vector3Int p) {
    std::string text = "(";
    text += std::to_string(p.x);
    text += ", ";
    text += std::to_string(p.y);
    text += ", ";
    text += std::to_string(p.z);
    text += ")";
    return text;
}

// Every value the board turns into a look or a behaviour must have a meaning;
// one that does not is refused before anything is built.
void ValidateDescription(const PuzzleDescription& description) {
    if (auto error = PuzzleValidator::ValidateKinds(description))
        throw BoardError("Puzzle board: " + *error);
}

}  // namespace

void PuzzleManager::Awake() {
    Instance = this;
    // Copies stored by an earlier screen no longer exist.
    ObjectsPool::Clear();
    // A root that was set beforehand is kept; otherwise one is made under this object's transform.
    if (_boardRoot == nullptr)
        _boardRoot = engine::CreateGameObject("Board", &GetTransform());
}

void PuzzleManager::OnEnable() {
    // The lambda captures this, and the second argument names the manager as its owner, which is
    // how OnDisable finds the subscription to remove.
    UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* next) { OnMainContextChanged(previous, next); },
        this);
}

void PuzzleManager::OnDisable() {
    UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this);
}

void PuzzleManager::OnDestroy() {
    // The delayed call captures this, so it has to be stopped before the manager goes away.
    _tileSidesHidden.Kill();
    // Another manager may have taken over Instance in its own Awake; clearing it unconditionally
    // would lose that one.
    if (Instance == this)
        Instance = nullptr;
}

engine::Transform* PuzzleManager::BoardRoot() const {
    return _boardRoot != nullptr ? &_boardRoot->GetTransform() : nullptr;
}

void PuzzleManager::Start() {
    // 1. The tool indicator starts on the Move tool.
    if (PlayerTools::Instance != nullptr)
        PlayerTools::Instance->UpdateToolsVisuals(PlayerAction::Move);

    // 2. The description.
    std::shared_ptr<PuzzleDescription> description;
    const bool creating = GameManager::CurrentGameMode() == GameManager::GameMode::CreatedPuzzles;
    // Without puzzle data the description stays null, so no player is placed and no board is
    // built, but the progress step at the end still runs.
    if (CurrentPuzzleData == nullptr) {
        _buildError = "Puzzle board: there is no puzzle to open";
        engine::LogError(_buildError);
    } else if (creating && CurrentPuzzleData->m_size == 0) {
        // A puzzle never saved: one ground tile at the origin, where the player starts.
        description = std::make_shared<PuzzleDescription>();
        description->m_tileDescriptions.push_back({{0, 0, 0}, TileType::Ground});
    } else {
        // Decoding and validation fail with different exceptions, so that the message tells an
        // unreadable puzzle from one that was read but breaks the rules.
        try {
            description = PuzzleSerializer::FromZippedShortPuzzleDescription(CurrentPuzzleData->m_guid,
                                                                             CurrentPuzzleData->m_jsonZipped);
            // Every puzzle opened here came from a catalogue, a data file or
            // another player: a broken one is refused whole, never half-built.
            PuzzleValidator::Require(*description);
        } catch (const InvalidPuzzleError& error) {
            // When Require throws, the decoded puzzle is already in description. Dropping it makes
            // the null checks below skip the player and the board.
            description.reset();
            _buildError = std::string("Puzzle board: the puzzle cannot be opened: ") + error.what();
            engine::LogError(_buildError);
        } catch (const FormatError& error) {
            _buildError = std::string("Puzzle board: the puzzle cannot be read: ") + error.what();
            engine::LogError(_buildError);
        }
        if (creating && description != nullptr) {
            // The editor changes the board's description in place; the
            // decoded one is shared by everyone who read the same string.
            description = std::make_shared<PuzzleDescription>(description->Clone());
            if (EditionPalette::Current != nullptr)
                EditionPalette::Current->SetToolsUsed(*description);
        }
        // The pointer is cleared along with the object, so that nothing reaches a destroyed
        // overlay through m_templates.
        if (!creating && m_templates.m_gridOverlay != nullptr) {
            engine::Destroy(m_templates.m_gridOverlay);
            m_templates.m_gridOverlay = nullptr;
        }
    }

    // 3. The player on its start tile.
    _player = engine::FindWithTag("Player");
    // This comes before the build because the player's entrance, started at the end of
    // InstantiatePuzzle, takes x and z from where the player stands and replaces the height alone.
    if (_player != nullptr && description != nullptr) {
        _player->GetTransform().SetPosition(ToWorld(description->m_playerPosition));
        if (auto* movable = _player->GetComponent<MovableObject>())
            movable->SnapTilesToPosition();
    }

    // 4. The board.
    if (description != nullptr) {
        try {
            InstantiatePuzzle(description);
        } catch (const BoardError& error) {
            // InstantiatePuzzle empties _buildError when it begins a build and clears its partial
            // board before rethrowing, so recording the text is all that is left to do here.
            _buildError = error.what();
            engine::LogError(_buildError);
        }
    }

    // 5. The player's earlier progress.
    RestorePlayedPuzzleProgress();
}

// The out parameter is optional and is set to null on a miss, so callers need not initialise it.
// The whole vector is the key, y included: a position with another height than the description
// gave does not match.
bool PuzzleManager::IsInPuzzle(engine::Vector3Int position, Tile** tile) const {
    auto it = _positionToTileDictionary.find(position);
    if (tile != nullptr)
        *tile = it != _positionToTileDictionary.end() ? it->second : nullptr;
    return it != _positionToTileDictionary.end();
}

bool PuzzleManager::IsOnObstacle(engine::Vector3Int position, Obstacle** obstacle) const {
    auto it = _positionToObstacleDictionary.find(position);
    if (obstacle != nullptr)
        *obstacle = it != _positionToObstacleDictionary.end() ? it->second : nullptr;
    return it != _positionToObstacleDictionary.end();
}

// A missing tile is logged and answered with Ground, which looks like a real result to the caller.
// Use IsInPuzzle first where the cell may lie outside the board.
TileType PuzzleManager::GetTileTypeAt(engine::Vector3Int position) const {
    auto it = _positionToTileDictionary.find(position);
    if (it == _positionToTileDictionary.end()) {
        engine::LogError("Puzzle board: there is no tile at " + PositionText(position));
        return TileType::Ground;
    }
    return it->second->m_description.m_type;
}

// Null and crates already listed are ignored, so a crate counts once however often it registers,
// and a single unregister removes it.
void PuzzleManager::RegisterObjectiveCrate(Crate* crate) {
    if (crate != nullptr &&
        std::find(_objectiveCrates.begin(), _objectiveCrates.end(), crate) == _objectiveCrates.end())
        _objectiveCrates.push_back(crate);
}

void PuzzleManager::UnregisterObjectiveCrate(Crate* crate) {
    std::erase(_objectiveCrates, crate);
}

// A null or invalid description throws while the old board still stands. Past the checks the old
// board is gone, so a later failure leaves an empty board rather than the previous one.
void PuzzleManager::InstantiatePuzzle(const std::shared_ptr<PuzzleDescription>& description) {
    if (description == nullptr)
        throw BoardError("Puzzle board: there is no description to build");
    // Refused before anything is built or changed: no half-built board.
    ValidateDescription(*description);
    // One description per board: a new build replaces the old board.
    if (!_boardObjects.empty() || !_positionToTileDictionary.empty())
        ClearBoard();
    _buildError.clear();
    _currentPuzzleDescription = description;

    try {
        auto& obstacles = description->m_obstacleDescriptions;
        // Walks backwards because entries are erased on the way: erasing entry i moves just those
        // already visited. The test reads i before lowering it, so three obstacles give 2, 1, 0
        // and the unsigned index is not used after it wraps.
        for (size_t i = obstacles.size(); i-- > 0;) {
            const std::shared_ptr<ObstacleDescription> obstacle = obstacles[i];
            // The cast gives null for other kinds of obstacle and for a null entry alike; both go
            // on to CreateObstacle, which throws on the null one.
            const auto* blocker = dynamic_cast<const BlockerDescription*>(obstacle.get());
            if (blocker != nullptr && blocker->m_blockerType == BlockerType::PassThrough_DELETED) {
                // A retired kind: it goes, with the tile under it.
                const engine::Vector3Int position = obstacle->m_position;
                obstacles.erase(obstacles.begin() + static_cast<std::ptrdiff_t>(i));
                auto& tiles = description->m_tileDescriptions;
                auto tile = std::find_if(tiles.begin(), tiles.end(), [&position](const TileDescription& t) {
                    return t.m_position == position;
                });
                // The cell may have no tile, and erasing the end iterator would be undefined
                // behaviour.
                if (tile != tiles.end())
                    tiles.erase(tile);
                continue;
            }
            CreateObstacle(obstacle);
        }
        // Tiles follow the obstacles because the loop above may have removed some of them from the
        // description.
        for (const TileDescription& tile : description->m_tileDescriptions) CreateTile(tile);
    } catch (...) {
        // Nothing of a board that could not be finished stays behind.
        ClearBoard();
        // Rethrown unchanged, so that the caller still learns the reason once the board is empty.
        throw;
    }
    StartEntranceAnimation();
}

// Drops the board's objects and everything that points at them together. The dictionaries and
// lists hold raw pointers, so leaving one of them filled would let lookups reach destroyed
// objects. The description and the player are not touched.
void PuzzleManager::ClearBoard() {
    for (auto& [object, scale] : _boardObjects)
        if (object != nullptr && !object->IsDestroyed())
            engine::DestroyImmediate(object);
    _tileSidesHidden.Kill();
    _boardObjects.clear();
    _positionToTileDictionary.clear();
    _positionToObstacleDictionary.clear();
    _objectives.clear();
    _objectiveCrates.clear();
    _firstTeleporter = nullptr;
    // The bounds start inverted, so that a first tile with x + z between -99 and 99 sets both.
    // While there are no tiles the upper bound stays below the lower one, which EntranceDelay
    // answers with 0.
    _lowerLeftDistance = 100;
    _upperRightDistance = -100;
}

// Takes an instance from the pool, sets it up and records it by cell. Ground cells with an odd x +
// z get the second checker colour: (1, 0, 0) does, (1, 0, 1) does not. The remainder is compared
// with 0 rather than 1 because in C++ -1 % 2 is -1, which would miss odd cells on the negative
// side.
Tile* PuzzleManager::CreateTile(const TileDescription& tileDescription) {
    engine::GameObject* source =
        tileDescription.m_type == TileType::Hole ? m_templates.m_holeTile : m_templates.m_groundTile;
    if (source == nullptr)
        throw BoardError("Puzzle board: there is no template for a tile");
    engine::GameObject* object = ObjectsPool::GetInstance(*source, BoardRoot(), false);
    object->GetTransform().SetPosition(ToWorld(tileDescription.m_position));
    Tile* tile = object->GetComponent<Tile>();
    if (tile == nullptr)
        tile = object->AddComponent<Tile>();
    tile->m_description = tileDescription;
    if (auto* slab = object->GetComponentInChildren<engine::MeshRenderer>(true);
        slab && slab->mesh == TILE_TOP)
        slab->mesh = TILE_SIDES;  // a pooled tile that was enclosed on the last board
    // Ground tiles in a checker of the tiles' two first colours, so that the
    // eye can count cells.
    if (tileDescription.m_type == TileType::Ground &&
        (tileDescription.m_position.x + tileDescription.m_position.z) % 2 != 0)
        if (auto* slab = object->GetComponentInChildren<engine::MeshRenderer>(true))
            slab->colorProperty = "Yellow";
    _positionToTileDictionary[tileDescription.m_position] = tile;
    // The template's scale is kept rather than the instance's, since a recycled instance may still
    // have the size an earlier animation left it with.
    _boardObjects.emplace_back(object, source->GetTransform().LocalScale());
    // In 64 bits: the sum of two int32 coordinates does not always fit in one.
    const int64_t s = int64_t{tileDescription.m_position.x} + tileDescription.m_position.z;
    // Two separate tests, not an else branch, because the first tile normally has to move both
    // bounds. Tiles at (0, 0, 0) and (2, 0, 3) give the range 0 to 5.
    if (s < _lowerLeftDistance)
        _lowerLeftDistance = s;
    if (s > _upperRightDistance)
        _upperRightDistance = s;
    // Activated last, when the position, description and mesh are already in place.
    object->SetActive(true);
    return tile;
}

// Picks the template by obstacle type, then by kind for blockers and switches. The casts rely on
// m_type matching the description's real class. Up and down variants share a template;
// ApplyConfiguration sets their state afterwards. Null comes back for the retired kind, for an
// unknown value and for a template that was not set, and CreateObstacle turns it into a BoardError
// naming the cell.
engine::GameObject* PuzzleManager::TemplateFor(const ObstacleDescription& description) const {
    switch (description.m_type) {
        case ObstacleType::Blocker:
            switch (static_cast<const BlockerDescription&>(description).m_blockerType) {
                case BlockerType::Basic:
                    return m_templates.m_basicBlocker;
                case BlockerType::RoughPatch:
                    return m_templates.m_roughPatch;
                case BlockerType::ToggleDown:
                case BlockerType::ToggleUp:
                    return m_templates.m_toggleBlocker;
                case BlockerType::PassThroughDown:
                case BlockerType::PassThroughUp:
                    return m_templates.m_passThroughBlocker;
                case BlockerType::PassThrough_DELETED:
                    return nullptr;
            }
            return nullptr;
        case ObstacleType::Crate:
            return m_templates.m_crate;
        case ObstacleType::ConveyorBelt:
            return m_templates.m_conveyorBelt;
        case ObstacleType::Teleporter:
            return m_templates.m_teleporter;
        case ObstacleType::Objective:
            return m_templates.m_objective;
        case ObstacleType::Switch:
            return static_cast<const SwitchDescription&>(description).m_switchType == SwitchType::Bump
                       ? m_templates.m_bumpSwitch
                       : m_templates.m_groundSwitch;
        case ObstacleType::Colorer:
            return m_templates.m_colorer;
    }
    return nullptr;
}

PuzzleManager::CreatedObstacle PuzzleManager::CreateObstacle(
    const std::shared_ptr<ObstacleDescription>& obstacleDescription) {
    if (obstacleDescription == nullptr)
        throw BoardError("Puzzle board: an obstacle is missing");
    engine::GameObject* source = TemplateFor(*obstacleDescription);
    if (source == nullptr)
        throw BoardError("Puzzle board: there is no template for the obstacle at " +
                         PositionText(obstacleDescription->m_position));
    engine::GameObject* object = ObjectsPool::GetInstance(*source, BoardRoot(), false);
    // Placed before it wakes, so that a movable object finds its tile.
    object->GetTransform().SetPosition(ToWorld(obstacleDescription->m_position));
    Obstacle* obstacle = object->GetComponent<Obstacle>();
    if (obstacle == nullptr)
        obstacle = object->AddComponent<Obstacle>();
    obstacle->m_description = obstacleDescription;
    // Were two obstacles to share a cell, the later one created would take over the lookup, though
    // both would stay in _boardObjects and be cleared with the board.
    _positionToObstacleDictionary[obstacleDescription->m_position] = obstacle;
    const engine::Vector3 templateScale = source->GetTransform().LocalScale();
    _boardObjects.emplace_back(object, templateScale);
    object->SetActive(true);
    // Settings are applied after activation, so they have the last word over whatever the object
    // sets up as it wakes.
    ApplyConfiguration(*obstacle, *obstacleDescription);
    return {obstacle, templateScale};
}

// Gives a placed obstacle the behaviour its description asks for and registers it with the physics
// and switches managers. The casts rely on m_type matching the description's class. An object
// without the expected component skips that setting instead of failing the build, and without a
// switches manager the registrations with it are skipped too.
void PuzzleManager::ApplyConfiguration(Obstacle& obstacle, const ObstacleDescription& description) {
    engine::GameObject& object = obstacle.GetGameObject();
    SwitchesManager* switches = SwitchesManager::Instance;
    if (switches == nullptr &&
        (description.m_type == ObstacleType::Switch || description.m_type == ObstacleType::ConveyorBelt ||
         description.m_type == ObstacleType::Blocker))
        engine::LogError("Puzzle board: no switches manager; switches will not act on this obstacle");
    // Every setting is applied, whatever the object was before: instances may
    // be recycled from earlier boards.
    switch (description.m_type) {
        case ObstacleType::Blocker: {
            // A rough patch matches none of the branches below, so it is registered neither as
            // colliding nor as togglable.
            const BlockerType type = static_cast<const BlockerDescription&>(description).m_blockerType;
            if (type == BlockerType::Basic) {
                PhysicsManager::RegisterCollidingObject(&object);
            } else if (type == BlockerType::ToggleDown || type == BlockerType::ToggleUp) {
                auto* blocker = object.GetComponent<ToggleBlocker>();
                if (blocker == nullptr)
                    break;
                const bool up = type == BlockerType::ToggleUp;
                if (up)
                    PhysicsManager::RegisterCollidingObject(&object);
                // A recycled blocker can arrive in either state, and toggling one that is already
                // right would turn it the wrong way, so the states are compared first.
                if (blocker->IsUp() != up)
                    blocker->ToggleState(true);
                if (switches != nullptr)
                    switches->RegisterTogglable(blocker);
            } else if (type == BlockerType::PassThroughDown || type == BlockerType::PassThroughUp) {
                auto* blocker = object.GetComponent<PassThroughBlocker>();
                if (blocker == nullptr)
                    break;
                const bool up = type == BlockerType::PassThroughUp;
                if (up)
                    PhysicsManager::RegisterCollidingObject(&object);
                // Sets the state outright, so no comparison with the recycled one is needed here,
                // unlike for the toggle blocker.
                blocker->SetInitState(up);
                if (switches != nullptr)
                    switches->RegisterTogglable(blocker);
            }
            break;
        }
        case ObstacleType::Crate:
            if (auto* crate = object.GetComponent<Crate>())
                crate->SetObjectiveType(static_cast<const CrateDescription&>(description).m_objectiveType,
                                        false);
            break;
        case ObstacleType::ConveyorBelt:
            if (auto* belt = object.GetComponent<ConveyorBelt>()) {
                belt->SetDirection(static_cast<const ConveyorBeltDescription&>(description).m_direction);
                if (switches != nullptr)
                    switches->RegisterTogglable(belt);
            }
            break;
        case ObstacleType::Teleporter:
            if (auto* teleporter = object.GetComponent<Teleporter>())
                teleporter->SetTeleporterType(
                    static_cast<const TeleporterDescription&>(description).m_teleporterType);
            break;
        case ObstacleType::Objective:
            if (auto* objective = object.GetComponent<Objective>())
                objective->SetObjectiveType(
                    static_cast<const ObjectiveDescription&>(description).m_objectiveType);
            // Listed as an Obstacle, whether or not the object has an Objective component.
            _objectives.push_back(&obstacle);
            break;
        case ObstacleType::Switch: {
            auto* sw = object.GetComponent<Switch>();
            // Bump switches are registered as colliding objects; ground switches are not.
            if (static_cast<const SwitchDescription&>(description).m_switchType == SwitchType::Bump)
                PhysicsManager::RegisterCollidingObject(&object);
            if (sw != nullptr && switches != nullptr)
                switches->RegisterSwitch(sw);
            break;
        }
        case ObstacleType::Colorer:
            if (auto* colorer = object.GetComponent<Colorer>())
                colorer->SetObjectiveType(
                    static_cast<const ColorerDescription&>(description).m_colorerObjectiveType);
            break;
    }
}

// Spreads the entrance over the board's diagonals, where s is a cell's x + z. With bounds 0 and 4,
// a cell with s = 1 waits a quarter of ENTRANCE_STAGGER_DURATION and one with s = 4 all of it. A
// puzzle of size 0 is not staggered, so its delays are 0.
float PuzzleManager::EntranceDelay(int64_t s) const {
    const bool stagger = CurrentPuzzleData != nullptr && CurrentPuzzleData->m_size > 0;
    const float d = stagger ? ENTRANCE_STAGGER_DURATION : 0.0f;
    // Covers a board without tiles and one whose tiles share a single diagonal, where the division
    // below would be by zero.
    if (_upperRightDistance <= _lowerLeftDistance)
        return 0.0f;
    return d * static_cast<float>(s - _lowerLeftDistance) /
           static_cast<float>(_upperRightDistance - _lowerLeftDistance);
}

void PuzzleManager::AnimateEntrance(engine::Transform& transform, engine::Vector3 ownScale, float delay) {
    // Set to zero at once rather than by the tween, so that the object stays unseen while its
    // delay runs.
    transform.SetLocalScale(engine::Vector3(0.0f));
    engine::DOScale(transform, ownScale, ENTRANCE_GROW_DURATION)
        .SetEase(engine::Ease::OutQuad)
        .SetDelay(delay);
}

void PuzzleManager::StartEntranceAnimation() {
    float last = 0.0f;
    for (auto& [object, ownScale] : _boardObjects) {
        // The diagonal is read back from the object's position, so a tile and the obstacle
        // standing on it get the same delay and grow together.
        const engine::Vector3Int p = ExtensionMethods::ToVector3IntZeroY(object->GetTransform().Position());
        const float delay = EntranceDelay(int64_t{p.x} + p.z);
        last = std::max(last, delay);
        AnimateEntrance(object->GetTransform(), ownScale, delay);
    }
    // While tiles grow, a smaller tile beside a grown one shows its sides.
    _tileSidesHidden.Kill();
    _tileSidesHidden =
        engine::DelayedCall(last + ENTRANCE_GROW_DURATION, [this] { HideEnclosedTileSides(true); });
    const bool stagger = CurrentPuzzleData != nullptr && CurrentPuzzleData->m_size > 0;
    // The player waits the full stagger, which is the delay of the last diagonal, so it starts to
    // drop as the farthest tiles start to grow.
    AnimatePlayerEntrance(stagger ? ENTRANCE_STAGGER_DURATION : 0.0f);
}

void PuzzleManager::AnimatePlayerEntrance(float d) {
    if (_player == nullptr)
        return;
    engine::Transform& player = _player->GetTransform();
    // A rebuilt board starts the player's entrance over, not on top of the old one.
    if (_playerEntrance.IsActive())
        _playerEntrance.Kill(true);
    if (_playerFall.IsActive())
        _playerFall.Kill(true);
    // Read once the old tweens have ended and before the scale is zeroed below; at any other
    // moment it could pick up a size from the middle of an animation.
    const engine::Vector3 ownScale = player.LocalScale();
    engine::Vector3 start = player.Position();
    start.y = PLAYER_DROP_HEIGHT;
    player.SetPosition(start);
    _playerFall =
        engine::DOMoveY(player, 0.0f, PLAYER_FALL_DURATION).SetEase(engine::Ease::InQuad).SetDelay(d);

    player.SetLocalScale(engine::Vector3(0.0f));
    using engine::Ease;
    const engine::Vector3 squash{1.15f, 0.8f, 1.15f};
    const engine::Vector3 hopSquash{1.05f, 0.8f, 1.05f};
    constexpr float grow = 0.5f, squashTime = 0.125f, hopTime = 0.5f, hopSquashAt = 0.4f;
    // The hop starts once growing and the landing squash are over, 0.5 + 2 * 0.125 = 0.75 seconds
    // after d. It rises for 0.25 seconds and falls for 0.25. Its own squash runs from d + 1.15 to
    // d + 1.275 and is undone by d + 1.4, so no two scale tweens overlap. The separate fall moves
    // the same height as the hop, and the two would collide if PLAYER_FALL_DURATION went beyond
    // 0.75 seconds.
    const float hopStart = d + grow + 2 * squashTime;
    engine::Sequence sequence = engine::NewSequence();
    sequence.Insert(d, engine::DOScale(player, ownScale, grow).SetEase(Ease::InSine));
    sequence.InsertCallback(d + 0.325f, [] { SoundManager::Play(sounds::PLAYER_FALL); });
    sequence.Insert(d + grow, engine::DOScale(player, ownScale * squash, squashTime).SetEase(Ease::InSine));
    sequence.Insert(d + grow + squashTime,
                    engine::DOScale(player, ownScale, squashTime).SetEase(Ease::OutSine));
    sequence.InsertCallback(hopStart, [] { SoundManager::Play(sounds::PLAYER_JUMP); });
    // The hop moves the height only, so that it never pulls the player off a
    // tile it was sent to meanwhile.
    sequence.Insert(hopStart, engine::DOLocalMoveY(player, 1.0f, hopTime / 2.0f)
                                  .SetEase(Ease::OutQuad)
                                  .SetLoops(2, engine::LoopType::Yoyo));
    // One full turn during the hop, counted from the current angles so that the player ends up
    // facing as before. The rotation mode matters: a shortest-way rotation would see equal start
    // and end angles and not turn at all.
    sequence.Insert(hopStart, engine::DOLocalRotate(player,
                                                    engine::EulerAngles(player.LocalRotation()) +
                                                        engine::Vector3(0.0f, -360.0f, 0.0f),
                                                    hopTime, engine::RotateMode::FastBeyond360)
                                  .SetEase(Ease::Linear));
    sequence.Insert(hopStart + hopSquashAt,
                    engine::DOScale(player, hopSquash, squashTime).SetEase(Ease::InSine));
    sequence.Insert(hopStart + hopSquashAt + squashTime,
                    engine::DOScale(player, engine::Vector3(1.0f), squashTime).SetEase(Ease::OutSine));
    sequence.SetTarget(&player);
    _playerEntrance = sequence;
}

// A null context means that no screen follows, and the board leaves. Changes between two contexts
// leave it as it is.
void PuzzleManager::OnMainContextChanged(const UIContext*, const UIContext* newContext) {
    if (newContext == nullptr)
        ShrinkBoard();
}

// Brings back sides that a change at this cell has exposed, on the cell's own tile and its four
// neighbours. The dictionary must already reflect the change, because enclosed reads it: once the
// tile at (2, 0, 2) is gone from it, (1, 0, 2) is no longer enclosed and shows its sides. Cells
// without a tile are skipped. Sides are never hidden here; that is left to HideEnclosedTileSides.
void PuzzleManager::ShowTileSides(engine::Vector3Int position) {
    const engine::Vector3Int steps[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    const auto enclosed = [&](engine::Vector3Int p) {
        return std::all_of(std::begin(steps), std::end(steps),
                           [&](engine::Vector3Int d) { return _positionToTileDictionary.contains(p + d); });
    };
    const auto show = [&](engine::Vector3Int p) {
        const auto it = _positionToTileDictionary.find(p);
        if (it == _positionToTileDictionary.end() || it->second == nullptr)
            return;
        if (auto* slab = it->second->GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true);
            slab != nullptr && slab->mesh == TILE_TOP && !enclosed(p))
            slab->mesh = TILE_SIDES;
    };
    show(position);
    for (const engine::Vector3Int& d : steps) show(position + d);
}

// With true, hides the sides of ground tiles that have a tile on all four sides; with false, shows
// them on every ground tile using one of the two meshes. In a 3 by 3 board of ground just the
// centre tile loses its sides. Neighbours count whatever their type, so a hole encloses too, and
// diagonal cells do not matter.
void PuzzleManager::HideEnclosedTileSides(bool enclosed) {
    const engine::Vector3Int steps[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& [position, tile] : _positionToTileDictionary) {
        // A structured binding cannot be captured by the lambda below on
        // every compiler we build with (the fuzzing clang refuses it).
        const engine::Vector3Int p = position;
        if (tile == nullptr || tile->m_description.m_type != TileType::Ground)
            continue;
        auto* slab = tile->GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true);
        if (slab == nullptr || (slab->mesh != TILE_SIDES && slab->mesh != TILE_TOP))
            continue;
        const bool hidden =
            enclosed && std::all_of(std::begin(steps), std::end(steps), [&](engine::Vector3Int d) {
                return _positionToTileDictionary.contains(p + d);
            });
        slab->mesh = hidden ? TILE_TOP : TILE_SIDES;
    }
}

void PuzzleManager::ShrinkBoard() {
    // If the entrance is still running, its delayed call would hide the sides again in the middle
    // of the shrinking.
    _tileSidesHidden.Kill();
    // Shrinking tiles draw away from each other, which bares the sides that their neighbours had
    // covered.
    HideEnclosedTileSides(false);
    auto shrink = [](engine::Transform& transform) {
        engine::DOScale(transform, engine::Vector3(0.0f), LEAVING_DURATION).SetEase(engine::Ease::OutSine);
    };
    // Objects are scaled down but not destroyed, and the dictionaries stay filled, so lookups by
    // cell still answer while the board leaves. ClearBoard is what removes them.
    for (auto& [object, scale] : _boardObjects)
        if (object != nullptr && !object->IsDestroyed())
            shrink(object->GetTransform());
    if (_player != nullptr && !_player->IsDestroyed())
        shrink(_player->GetTransform());
}

}  // namespace sw
