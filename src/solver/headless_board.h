#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_runtime.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"
#include "puzzle/puzzles_data.h"

namespace sw {

class Player;
class PuzzleManager;
class UndoManager;

// Where the board's objects stand, on the grid: what tools, the server and
// tests compare. x and z are rounded as the game rounds a world position to
// its tile; y is the height (0 on the board, -0.5 lying in a hole). Each list
// is sorted by x, then z.
struct BoardGridState {
    struct PlayerState {
        int x = 0, z = 0;
        float y = 0.0f;
        friend bool operator==(const PlayerState&, const PlayerState&) = default;
    };
    struct CrateState {
        int x = 0, z = 0;
        float y = 0.0f;
        int t = 0;  // the crate's colour (objective type)
        friend bool operator==(const CrateState&, const CrateState&) = default;
    };
    struct BlockerState {
        int x = 0, z = 0;
        bool raised = false;
        friend bool operator==(const BlockerState&, const BlockerState&) = default;
    };
    struct BeltState {
        int x = 0, z = 0;
        int d = 0;  // direction
        friend bool operator==(const BeltState&, const BeltState&) = default;
    };

    PlayerState player;
    std::vector<CrateState> crates;
    // Toggle and pass-through blockers alike.
    std::vector<BlockerState> blockers;
    std::vector<BeltState> belts;

    friend bool operator==(const BoardGridState&, const BoardGridState&) = default;
    // "player":{...},"crates":[...],"blockers":[...],"belts":[...] (the
    // members of a JSON object, without its braces).
    std::string JsonMembers() const;
};

// How a play run on a headless board ended.
struct PlayRun {
    // The play came to rest and the player closed it.
    bool finished = false;
    int frames = 0;
};

// A puzzle screen on the headless runtime, built through the real puzzle
// scene from a catalogue record or a compact string, with the entrance
// animation over. Plays run frame by frame at a fixed step, exactly as in
// the game. One at a time (the runtime and the open puzzle are the process's).
class HeadlessBoard {
public:
    struct Options {
        float framesPerSecond = 60.0f;
        float gameSpeed = 1.0f;
        // Whether anyone watches the board; a search does not, and its board
        // leaves out look that decides nothing (engine::Runtime::IsWatched).
        bool watched = true;
    };

    // Throws FormatError for a string that is not a compact puzzle string
    // (InvalidPuzzleError for a puzzle that breaks a rule of the board),
    // std::runtime_error for a puzzle the board cannot build.
    static std::unique_ptr<HeadlessBoard> Open(std::string_view compactString, Options options);
    static std::unique_ptr<HeadlessBoard> Open(std::string_view compactString) {
        return Open(compactString, Options{});
    }
    // The record's m_guid and m_jsonZipped are used; throws as Open.
    HeadlessBoard(std::shared_ptr<PuzzleData> puzzleData, Options options);
    ~HeadlessBoard();
    HeadlessBoard(const HeadlessBoard&) = delete;
    HeadlessBoard& operator=(const HeadlessBoard&) = delete;

    engine::headless::HeadlessRuntime& Runtime() { return *_runtime; }
    PuzzleManager& Board() const { return *_board; }
    Player& GetPlayer() const { return *_player; }
    UndoManager& Undo() const;
    const Options& GetOptions() const { return _options; }
    // Frames of this board's step in `seconds` of game time (rounded up).
    int FramesFor(float seconds) const;

    // Runs frames until the play in progress is closed by the player, or
    // maxFrames have run (the play then stays open, e.g. the player lies in a
    // hole). With no play in progress nothing runs and it counts as finished.
    PlayRun RunUntilPlayEnds(int maxFrames);
    // Selects the tool and starts a play as a tap would, then runs it.
    PlayRun Play(PlayerAction action, Direction direction, int maxFrames);
    // The undo history's redo (an instant jump, or the next entry played live), run to its end.
    PlayRun Redo(int maxFrames);

    BoardGridState CaptureState() const;

private:
    Options _options;
    std::unique_ptr<engine::headless::HeadlessRuntime> _runtime;
    PuzzleManager* _board = nullptr;
    Player* _player = nullptr;
};

}  // namespace sw
