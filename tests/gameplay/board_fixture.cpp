/*
 * Turns a drawn or described board into compact puzzle data, runs the puzzle screen on it frame by
 * frame and reads the result back as a comparable, printable state. The LiveBoard constructors all
 * end in Build, which hands the puzzle over through the static PuzzleManager::CurrentPuzzleData
 * and runs one frame. Push and Pull set an object moving and start the clock; Settle runs frames
 * until the board is still and stops it, so a further move has to start the clock again. Because
 * the puzzle data and the managers are reached through statics, keep one LiveBoard alive at a
 * time.
 */
#include "board_fixture.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/switch.h"
#include "gameplay/switched_blocker.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/board_text.h"

namespace sw::testing {

namespace {
// Being [[noreturn]], it lets callers use a pointer after the null check without another branch.
[[noreturn]] void Bad(const std::string& what) {
    throw std::invalid_argument("board fixture: " + what);
}
}  // namespace

engine::Vector3 World(int x, int z) {
    return {static_cast<float>(x), 0.0f, static_cast<float>(z)};
}

// One notation for boards drawn as text, shared with the solver and the
// catalogue's sources.
PuzzleDescription ParseBoard(const std::vector<std::string>& rows, const std::vector<std::string>& extras) {
    return solver::ParseBoardText({rows, extras}).description;
}

// The description is serialized and zipped rather than handed over as it is, so a live board also
// exercises the compact format.
std::shared_ptr<PuzzleData> MakePuzzleData(const PuzzleDescription& description) {
    auto data = std::make_shared<PuzzleData>();
    data->m_jsonZipped = StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
    data->m_size = static_cast<int32_t>(description.m_tileDescriptions.size());
    return data;
}

// ---------------------------------------------------------------------------
// Board state.

namespace {

// Rounding to whole thousandths absorbs float noise, so states can be compared with plain
// equality: 2.9999 becomes 3000, where truncation would give 2999.
engine::Vector3Int Milli(engine::Vector3 p) {
    return {static_cast<int>(std::lround(p.x * 1000.0f)), static_cast<int>(std::lround(p.y * 1000.0f)),
            static_cast<int>(std::lround(p.z * 1000.0f))};
}

// Orders by column, then row, then height: (1,0) comes before (1,2), which comes before (2,0).
bool PositionLess(engine::Vector3Int a, engine::Vector3Int b) {
    return std::tie(a.x, a.z, a.y) < std::tie(b.x, b.z, b.y);
}

std::string Thousandths(int v) {
    std::ostringstream out;
    // The sign is written separately because integer division loses it: -500 / 1000 is 0, yet the
    // text must be "-0.5".
    out << (v < 0 ? "-" : "") << std::abs(v) / 1000;
    if (v % 1000 != 0) {
        // Adding 1000 and dropping the first digit keeps leading zeros: for 2050 the remainder 50
        // becomes 1050, then "050", and finally "05", giving "2.05".
        std::string frac = std::to_string(1000 + std::abs(v) % 1000).substr(1);
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        out << "." << frac;
    }
    return out.str();
}

}  // namespace

BoardState CaptureBoardState(const PuzzleManager& board) {
    BoardState state;
    if (engine::GameObject* player = board.Player())
        state.movables.push_back({"player", Milli(player->GetTransform().Position()), 0, 0});
    // Copied out and sorted because BoardState's equality compares the lists in order, which must
    // not depend on how the map iterates.
    std::vector<std::pair<engine::Vector3Int, Obstacle*>> obstacles(board.PositionToObstacle().begin(),
                                                                    board.PositionToObstacle().end());
    std::sort(obstacles.begin(), obstacles.end(),
              [](const auto& a, const auto& b) { return PositionLess(a.first, b.first); });
    // The map key names the object while its transform gives the current place, so a crate from
    // (2,0) now on (3,1) is still "crate@2,0". Obstacles that match no branch, such as walls,
    // leave no entry.
    for (const auto& [position, obstacle] : obstacles) {
        engine::GameObject& object = obstacle->GetGameObject();
        if (const Crate* crate = object.GetComponent<Crate>()) {
            state.movables.push_back(
                {"crate@" + std::to_string(position.x) + "," + std::to_string(position.z),
                 Milli(object.GetTransform().Position()), static_cast<int>(crate->GetObjectiveType()),
                 static_cast<int>(crate->GetObjectiveBelowType())});
        } else if (const auto* blocker = object.GetComponent<ToggleBlocker>()) {
            state.fixed.push_back({position, "toggle", blocker->IsUp() ? 1 : 0});
        } else if (const auto* blocker = object.GetComponent<PassThroughBlocker>()) {
            state.fixed.push_back({position, "passThrough", blocker->IsUp() ? 1 : 0});
        } else if (const auto* belt = object.GetComponent<ConveyorBelt>()) {
            state.fixed.push_back({position, "belt", static_cast<int>(belt->GetDirection())});
        } else if (const auto* sw = object.GetComponent<Switch>()) {
            state.fixed.push_back({position, "switch", sw->ToggleState()});
        }
    }
    return state;
}

std::string BoardState::ToString() const {
    // Indexed by the stored belt direction, so the order must follow the values of Direction. A
    // value outside 0 to 3 is printed as "?".
    static const char* DIRECTIONS[4] = {"Up", "Right", "Down", "Left"};
    std::ostringstream out;
    for (const Movable& m : movables) {
        out << m.name << " at (" << Thousandths(m.milli.x) << ", " << Thousandths(m.milli.y) << ", "
            << Thousandths(m.milli.z) << ")";
        if (m.name != "player")
            out << " colour " << m.objectiveType << " below " << m.objectiveBelowType;
        out << "\n";
    }
    for (const Fixed& f : fixed) {
        out << f.kind << "@" << f.position.x << "," << f.position.z << " ";
        if (f.kind == "belt")
            out << (f.value >= 0 && f.value < 4 ? DIRECTIONS[f.value] : "?");
        else if (f.kind == "switch")
            out << "state " << f.value;
        else
            out << (f.value != 0 ? "up" : "down");
        out << "\n";
    }
    return out.str();
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BoardState.
void PrintTo(const BoardState& state, std::ostream* os) {
    *os << "\n" << state.ToString();
}

// ---------------------------------------------------------------------------
// Live board.

LiveBoard::LiveBoard(const std::vector<std::string>& rows, const std::vector<std::string>& extras)
    : LiveBoard(rows, extras, Options{}) {}

LiveBoard::LiveBoard(const std::vector<std::string>& rows, const std::vector<std::string>& extras,
                     Options options) {
    Build(ParseBoard(rows, extras), options);
}

LiveBoard::LiveBoard(const PuzzleDescription& description) : LiveBoard(description, Options{}) {}

LiveBoard::LiveBoard(const PuzzleDescription& description, Options options) {
    Build(description, options);
}

// The runtime goes first, while the puzzle data is still set; clearing the static then keeps this
// puzzle from staying behind for the next test.
LiveBoard::~LiveBoard() {
    _runtime.reset();
    PuzzleManager::CurrentPuzzleData.reset();
}

// The order matters: the runtime comes before the scene that runs on it, and the puzzle data must
// be set before the first frame reads it. Clearing the sound requests makes play counts start at
// zero for each board. The entrance tweens are ended last, since that first frame has to build the
// board before they can be.
void LiveBoard::Build(const PuzzleDescription& description, Options options) {
    _runtime = std::make_unique<engine::headless::HeadlessRuntime>(options.framesPerSecond);
    SoundManager::ClearRequests();
    PuzzleManager::CurrentPuzzleData = MakePuzzleData(description);
    _board = PuzzleScene::Build();
    GameManager::Instance->SetGameSpeed(options.gameSpeed);
    _runtime->RunFrame();  // the screen's first run builds the board
    if (!options.keepEntrance)
        _runtime->Tweens().KillAll(true);
}

PhysicsManager& LiveBoard::Physics() const {
    return *PhysicsManager::Instance;
}

engine::GameObject& LiveBoard::PlayerObject() const {
    return *_board->Player();
}

MovableObject& LiveBoard::Player() const {
    return *PlayerObject().GetComponent<MovableObject>();
}

Obstacle* LiveBoard::ObstacleAt(int x, int z) const {
    Obstacle* obstacle = nullptr;
    _board->IsOnObstacle({x, 0, z}, &obstacle);
    return obstacle;
}

// A cell that is empty or holds something immovable, such as a wall, throws with its coordinates,
// so a mistyped cell is easy to find.
MovableObject& LiveBoard::CrateFrom(int x, int z) const {
    Obstacle* obstacle = ObstacleAt(x, z);
    MovableObject* movable =
        obstacle != nullptr ? obstacle->GetGameObject().GetComponent<MovableObject>() : nullptr;
    if (movable == nullptr)
        Bad("no crate started at " + std::to_string(x) + "," + std::to_string(z));
    return *movable;
}

Crate& LiveBoard::CrateColorsFrom(int x, int z) const {
    return *CrateFrom(x, z).GetGameObject().GetComponent<Crate>();
}

// Push and Pull pass opposite flags: the second argument marks a drag, the third a fresh push.
// Several calls made before the next frame start their objects together.
void LiveBoard::Push(MovableObject& object, Direction direction) {
    object.SetMovement(direction, false, true);
    Physics().PlayStarted();
}

void LiveBoard::Pull(MovableObject& object, Direction direction) {
    object.SetMovement(direction, true, false);
    Physics().PlayStarted();
}

// Any movement resets the count, so a single still frame between two moves does not end the run.
// If frame 40 is the last with movement, 41 and 42 are still and 42 is returned. On -1 the clock
// is left running.
int LiveBoard::Settle(int maxFrames) {
    int still = 0;
    for (int frame = 1; frame <= maxFrames; ++frame) {
        _runtime->RunFrame();
        still = PhysicsManager::HasMovingElements() ? 0 : still + 1;
        if (still == 2) {
            Physics().PlayFinished();
            return frame;
        }
    }
    return -1;
}

// Leaves the clock as it is, so a test can look at a move halfway and then let Settle finish it.
void LiveBoard::RunFrames(int frames) {
    _runtime->RunFrames(frames);
}

}  // namespace sw::testing
