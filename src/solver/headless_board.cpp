/*
 * Runs a real puzzle screen without a display, lets a caller play on it frame by frame, and reads
 * back where the pieces stand. Opening decodes and checks the compact string; the constructor then
 * publishes the record in PuzzleManager's static, loads the scene and runs one frame, after which
 * the board and player pointers can be fetched. A play or redo first starts the action, then steps
 * frames until the player reports it closed or the frame budget is spent. Captured states come
 * from live transforms and are sorted, so that two of them can be compared or written as JSON.
 */
#include "solver/headless_board.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "data/game_manager.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/obstacle.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/switched_blocker.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "puzzle/extension_methods.h"
#include "puzzle/guid.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "undo/undo_manager.h"

namespace sw {

namespace {

// std::to_chars gives the shortest text that reads back as the same float, whatever the locale:
// -0.5 becomes "-0.5", with no decimal comma that would break the JSON.
std::string Number(float value) {
    if (value == 0.0f)
        return "0";  // also -0
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the end of the text has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

template <class T>
void SortByXThenZ(std::vector<T>& list) {
    std::sort(list.begin(), list.end(),
              [](const T& a, const T& b) { return std::tie(a.x, a.z) < std::tie(b.x, b.z); });
}

}  // namespace

std::string BoardGridState::JsonMembers() const {
    std::string out = "\"player\":{\"x\":" + std::to_string(player.x) + ",\"z\":" + std::to_string(player.z) +
                      ",\"y\":" + Number(player.y) + "}";
    out += ",\"crates\":[";
    for (std::size_t i = 0; i < crates.size(); ++i) {
        const CrateState& c = crates[i];
        // The comma goes before every element but the first, so an empty list comes out as [].
        out += (i ? "," : "");
        out += "{\"x\":" + std::to_string(c.x) + ",\"z\":" + std::to_string(c.z) + ",\"y\":" + Number(c.y) +
               ",\"t\":" + std::to_string(c.t) + "}";
    }
    out += "],\"blockers\":[";
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        const BlockerState& b = blockers[i];
        out += (i ? "," : "");
        out += "{\"x\":" + std::to_string(b.x) + ",\"z\":" + std::to_string(b.z) +
               ",\"raised\":" + (b.raised ? "true" : "false") + "}";
    }
    out += "],\"belts\":[";
    for (std::size_t i = 0; i < belts.size(); ++i) {
        const BeltState& b = belts[i];
        out += (i ? "," : "");
        out += "{\"x\":" + std::to_string(b.x) + ",\"z\":" + std::to_string(b.z) +
               ",\"d\":" + std::to_string(b.d) + "}";
    }
    out += "]";
    return out;
}

std::unique_ptr<HeadlessBoard> HeadlessBoard::Open(std::string_view compactString, Options options) {
    // Read first, so that a bad string is refused before any screen exists.
    const auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(compactString);
    PuzzleValidator::Require(*description);
    auto data = std::make_shared<PuzzleData>();
    data->m_guid = NewGuidString();
    // The text is kept exactly as given, not encoded again from the decoded description.
    data->m_jsonZipped = std::string(compactString);
    data->m_size = static_cast<int32_t>(description->m_tileDescriptions.size());
    return std::make_unique<HeadlessBoard>(std::move(data), options);
}

HeadlessBoard::HeadlessBoard(std::shared_ptr<PuzzleData> puzzleData, Options options) : _options(options) {
    _runtime = std::make_unique<engine::headless::HeadlessRuntime>(options.framesPerSecond);
    _runtime->SetWatched(options.watched);
    // The record has to be in this static before the frame below builds the board from it.
    PuzzleManager::CurrentPuzzleData = std::move(puzzleData);
    PuzzleScene::Register(_runtime->Scenes());
    _runtime->Scenes().LoadScene(std::string(PuzzleScene::SCENE_NAME));
    if (GameManager::Instance != nullptr)
        GameManager::Instance->SetGameSpeed(options.gameSpeed);
    _runtime->RunFrame();  // the screen's first run builds the board
    // Instance is read only after that frame; the checks that follow turn a failed build into an
    // exception, so a constructed board has non-null _board and _player.
    _board = PuzzleManager::Instance;
    if (_board == nullptr)
        throw std::runtime_error("the puzzle screen did not open");
    if (!_board->BuildError().empty())
        throw std::runtime_error(_board->BuildError());
    if (_board->Player() != nullptr)
        _player = _board->Player()->GetComponent<Player>();
    if (_player == nullptr)
        throw std::runtime_error("the puzzle screen has no player");
    // The entrance animation is look only: ended at once, as if waited for.
    _runtime->Tweens().KillAll(true);
}

HeadlessBoard::~HeadlessBoard() {
    // The runtime goes first, while the current puzzle record still exists for whatever its
    // teardown runs; _board and _player must not be used after this.
    _runtime.reset();
    PuzzleManager::CurrentPuzzleData.reset();
}

UndoManager& HeadlessBoard::Undo() const {
    if (UndoManager::Instance == nullptr)
        throw std::logic_error("the puzzle screen has no undo history");
    return *UndoManager::Instance;
}

int HeadlessBoard::FramesFor(float seconds) const {
    // Rounding up means the frames cover at least the time asked for: at 60 frames per second 0.25
    // s is 15 frames, and 0.26 s (15.6) is 16.
    return static_cast<int>(std::ceil(seconds * _options.framesPerSecond));
}

PlayRun HeadlessBoard::RunUntilPlayEnds(int maxFrames) {
    PlayRun run;
    const int finishedBefore = _player->FinishedPlayCount();
    // An action that started nothing, or that was over at once, ends here as finished with 0
    // frames.
    if (!_player->IsPlayInProgress()) {
        run.finished = true;
        return run;
    }
    while (run.frames < maxFrames) {
        _runtime->RunFrame();
        ++run.frames;
        // All three must hold: a play was closed since entry, no other is open, and the player is
        // idle. The frame on which this becomes true is included in run.frames.
        if (_player->FinishedPlayCount() > finishedBefore && !_player->IsPlayInProgress() &&
            _player->GetActionStatus() == Player::ActionStatus::NoAction) {
            run.finished = true;
            break;
        }
    }
    return run;
}

PlayRun HeadlessBoard::Play(PlayerAction action, Direction direction, int maxFrames) {
    if (PlayerToolsManager::Instance == nullptr)
        throw std::logic_error("the puzzle screen has no PlayerToolsManager");
    // The tool is selected before OnPlay, which is given only the direction.
    PlayerToolsManager::Instance->SelectAction(action);
    _player->OnPlay(static_cast<int>(direction));
    return RunUntilPlayEnds(maxFrames);
}

PlayRun HeadlessBoard::Redo(int maxFrames) {
    Undo().Redo();
    // An instant jump leaves no play in progress, so it returns finished with 0 frames.
    return RunUntilPlayEnds(maxFrames);
}

BoardGridState HeadlessBoard::CaptureState() const {
    BoardGridState state;
    const engine::Vector3 p = _player->GetTransform().Position();
    const engine::Vector3Int tile = ExtensionMethods::ToVector3IntZeroY(p);
    state.player = {tile.x, tile.z, p.y};
    // The map's key is where an obstacle started, so it is ignored and the present place is taken
    // from the transform. Obstacles matching none of the four component types below are left out
    // of the state.
    for (const auto& [start, obstacle] : _board->PositionToObstacle()) {
        (void)start;
        engine::GameObject& object = obstacle->GetGameObject();
        const engine::Vector3 position = object.GetTransform().Position();
        const engine::Vector3Int at = ExtensionMethods::ToVector3IntZeroY(position);
        if (const Crate* crate = object.GetComponent<Crate>())
            state.crates.push_back({at.x, at.z, position.y, static_cast<int>(crate->GetObjectiveType())});
        else if (const auto* toggle = object.GetComponent<ToggleBlocker>())
            state.blockers.push_back({at.x, at.z, toggle->IsUp()});
        else if (const auto* passThrough = object.GetComponent<PassThroughBlocker>())
            state.blockers.push_back({at.x, at.z, passThrough->IsUp()});
        else if (const auto* belt = object.GetComponent<ConveyorBelt>())
            state.belts.push_back({at.x, at.z, static_cast<int>(belt->GetDirection())});
    }
    // The map's order follows starting positions; sorting by present tile lets boards reached by
    // different routes compare equal.
    SortByXThenZ(state.crates);
    SortByXThenZ(state.blockers);
    SortByXThenZ(state.belts);
    return state;
}

}  // namespace sw
