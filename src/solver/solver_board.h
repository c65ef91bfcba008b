#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/object_with_state.h"
#include "platform/engine/log.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzle_description.h"

namespace sw {

class HeadlessBoard;
class Player;
class PuzzleManager;
class StateKeyWriter;
class UndoManager;

namespace solver {

// Why a board could not be built: the string does not decode, or the board
// refuses the description. The message says which.
class BadPuzzleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How one play on the board ended.
struct PlayOutcome {
    enum class Kind {
        // The board came to rest and the player closed the play.
        Rested,
        // The player lies in a hole: its play stays open for ever.
        PlayerInHole,
        // Still not at rest after the frame limit (a crate going round belts
        // for ever, an object stuck between two tiles).
        NoRest,
    };
    Kind kind = Kind::Rested;
    int frames = 0;
    // The game's own solve check, as run when the play closed.
    bool solved = false;
};

// The puzzle screen itself — managers, board, player — opened through the
// game's puzzle scene on a headless runtime of its own (HeadlessBoard), on
// which the solver and the verifier run plays exactly as the game does. A
// board state is the list of snapshot records of the stateful objects, made
// and put back by the objects themselves, as the undo history does.
//
// One at a time per thread: the engine allows one runtime per thread, and
// boards on different threads are fully apart.
class SolverBoard {
public:
    struct Options {
        float framesPerSecond = 60.0f;
        float gameSpeed = 1.0f;
        // A play that has not come to rest after this much game time never will.
        float maxPlaySeconds = 60.0f;
        // Keep the undo history attached while playing (the replay path does:
        // it plays through the history). A search detaches it, or the history
        // would grow by one snapshot and one entry per play tried.
        bool keepHistory = true;
    };

    // Builds from a compact puzzle string. Throws BadPuzzleError.
    SolverBoard(const std::string& compactPuzzle, Options options);
    ~SolverBoard();
    SolverBoard(const SolverBoard&) = delete;
    SolverBoard& operator=(const SolverBoard&) = delete;

    // The board's state now (every registered object's record, in order).
    ObjectStateList Capture() const;
    // Puts the board into a captured state (each object restores its own record).
    void Restore(const ObjectStateList& state);
    // The canonical key of a captured state (see StateKeyWriter).
    void WriteKey(const ObjectStateList& state, StateKeyWriter& key) const;

    // One play, run frame by frame from the board as it stands. A play that
    // never closes is cancelled as the game cancels it; the board then holds
    // whatever the play left (restore a state before the next play).
    PlayOutcome Play(PlayerPlay play);
    // The same, calling eachFrame after every frame of the play.
    PlayOutcome Play(PlayerPlay play, const std::function<void()>& eachFrame);

    // The undo history of the puzzle screen (null when detached).
    UndoManager* History() const { return _history; }
    HeadlessBoard& Screen() const { return *_screen; }
    PuzzleManager& Board() const;
    Player& GetPlayer() const;
    // Frames run since the board was built.
    long long FrameCount() const { return _frames; }
    // Number of tiles (holes included) of the built board.
    int TileCount() const;
    const Options& GetOptions() const { return _options; }
    // Errors the game logged while playing (a few, for reports).
    const std::vector<std::string>& LoggedErrors() const { return _loggedErrors; }

    // Runs one frame (the replay path steps the history itself).
    void RunFrame();
    // The frame limit of one play.
    int MaxPlayFrames() const;

private:
    void CollectLog();

    Options _options;
    engine::LogCapture _log{true};
    std::unique_ptr<HeadlessBoard> _screen;
    UndoManager* _history = nullptr;
    std::shared_ptr<std::vector<ObjectWithState*>> _objects;
    long long _frames = 0;
    std::vector<std::string> _loggedErrors;
};

}  // namespace solver
}  // namespace sw
