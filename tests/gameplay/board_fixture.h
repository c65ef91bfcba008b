#pragma once

// Boards for gameplay tests, drawn as text, and a live board built from one
// through the real puzzle screen on a headless runtime.
//
// Rows are listed top (largest z) to bottom (z = 0); the column is x, from 0.
// One character per cell:
//   '.' ground          'O' hole            ' ' no tile        'P' player (on ground)
//   '#' wall            ':' rough patch     't' / 'T' toggle blocker down / up
//   'u' / 'U' pass-through blocker down / up                 'X' retired pass-through blocker
//   'c' plain crate     '1'..'4' crate of that colour         'A'..'D' objective of colour 1..4
//   '^' '>' 'v' '<' conveyor belt Up / Right / Down / Left
//   's' ground switch   'b' bump switch
// Extra lines add what needs more than a character (on a '.' cell):
//   "tp X1 Z1 X2 Z2 type1"   a teleporter pair (type1, type2 or type3)
//   "co X Z N"               a colorer of objective colour N (0 = none)
// Bad text throws std::invalid_argument naming the line.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/direction.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzles_data.h"

namespace sw {
class PuzzleManager;
class PhysicsManager;
class MovableObject;
class Crate;
class Obstacle;
}  // namespace sw

namespace sw::engine {
class GameObject;
}

namespace sw::testing {

PuzzleDescription ParseBoard(const std::vector<std::string>& rows,
                             const std::vector<std::string>& extras = {});

// The catalogue record of a description: its compact string, a fresh guid
// (the decoder keeps every decoded puzzle by guid) and its tile count.
std::shared_ptr<PuzzleData> MakePuzzleData(const PuzzleDescription& description);

// One board object's state, for comparisons.
struct BoardState {
    struct Movable {
        std::string name;            // "player", or "crate@x,z" with its start tile
        engine::Vector3Int milli;    // position in thousandths of a tile
        int objectiveType = 0;       // crates only
        int objectiveBelowType = 0;  // crates only
        friend bool operator==(const Movable&, const Movable&) = default;
    };
    struct Fixed {
        engine::Vector3Int position;
        std::string kind;  // "toggle", "passThrough", "belt", "switch"
        int value = 0;     // raised (1/0), belt direction, switch toggle state
        friend bool operator==(const Fixed&, const Fixed&) = default;
    };

    std::vector<Movable> movables;
    std::vector<Fixed> fixed;

    friend bool operator==(const BoardState&, const BoardState&) = default;
    std::string ToString() const;
};

BoardState CaptureBoardState(const PuzzleManager& board);
// For gtest messages.
void PrintTo(const BoardState& state, std::ostream* os);

// A puzzle screen built from a drawn board, at game speed 1 and 60 frames per
// second, with the entrance animation already over.
class LiveBoard {
public:
    struct Options {
        float gameSpeed = 1.0f;
        float framesPerSecond = 60.0f;
        // Leave the entrance animation running (the board is built either way).
        bool keepEntrance = false;
    };

    explicit LiveBoard(const std::vector<std::string>& rows, const std::vector<std::string>& extras = {});
    LiveBoard(const std::vector<std::string>& rows, const std::vector<std::string>& extras, Options options);
    explicit LiveBoard(const PuzzleDescription& description);
    LiveBoard(const PuzzleDescription& description, Options options);
    ~LiveBoard();
    LiveBoard(const LiveBoard&) = delete;
    LiveBoard& operator=(const LiveBoard&) = delete;

    engine::headless::HeadlessRuntime& Runtime() { return *_runtime; }
    // Everything logged since the board was made (kept off the console).
    const engine::LogCapture& Log() const { return _log; }
    PuzzleManager& Board() const { return *_board; }
    PhysicsManager& Physics() const;
    engine::GameObject& PlayerObject() const;
    MovableObject& Player() const;
    // The crate that started at (x, z).
    MovableObject& CrateFrom(int x, int z) const;
    Crate& CrateColorsFrom(int x, int z) const;
    Obstacle* ObstacleAt(int x, int z) const;

    // Sets the movable object moving as a push would (wasJustPushed) and starts the clock.
    void Push(MovableObject& object, Direction direction);
    // As a pull would: the object is dragged (no tile acts on it until the pull ends).
    void Pull(MovableObject& object, Direction direction);
    // Runs frames until the board was at rest for two frames in a row, then
    // stops the clock. Returns the frames run, or -1 when still moving after maxFrames.
    int Settle(int maxFrames = 600);
    void RunFrames(int frames);

    BoardState State() const { return CaptureBoardState(*_board); }

private:
    void Build(const PuzzleDescription& description, Options options);

    engine::LogCapture _log{true};
    std::unique_ptr<engine::headless::HeadlessRuntime> _runtime;
    PuzzleManager* _board = nullptr;
};

// Grid position as a world position on the board.
engine::Vector3 World(int x, int z);

}  // namespace sw::testing
