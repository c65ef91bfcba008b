#pragma once

// Plays run on a live board the way the game runs them: the tool is selected,
// Player::OnPlay starts the play and fixed-step frames run until the player
// closes it (or a frame limit is reached, e.g. when the player lies in a hole
// and its play stays open).

#include <memory>
#include <string>
#include <vector>

#include "gameplay/board_fixture.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"

namespace sw {
class Player;
}

namespace sw::testing {

struct PlayOptions {
    // The board's frame rate: fixed when the board is made (MakePlayBoard).
    float framesPerSecond = 60.0f;
    float gameSpeed = 1.0f;
    // Give up after this much game time.
    float maxSeconds = 60.0f;
};

struct PlayResult {
    bool finished = false;
    int frames = 0;
    // "did not finish after N frames", or empty.
    std::string message;
    BoardState state;
};

struct Play {
    PlayerAction action = PlayerAction::Move;
    Direction direction = Direction::Up;
};

// A live board at the options' frame rate and game speed.
std::unique_ptr<LiveBoard> MakePlayBoard(const std::vector<std::string>& rows,
                                         const std::vector<std::string>& extras, const PlayOptions& options);

// The board's player component.
Player& PlayerOf(const LiveBoard& board);

// One play. The game speed of the options is applied to the board first; the
// frame rate is the board's own.
PlayResult RunPlay(LiveBoard& board, PlayerAction action, Direction direction,
                   const PlayOptions& options = {});

// One play on the puzzle screen open in the current runtime
// (PuzzleManager::Instance), for tests that build the screen themselves.
PlayResult RunPlayOnScreen(PlayerAction action, Direction direction, const PlayOptions& options = {});

// The plays in order on a new board; stops at the first play that does not
// finish (its result then says so).
PlayResult RunPlays(const std::vector<std::string>& rows, const std::vector<std::string>& extras,
                    const std::vector<Play>& plays, const PlayOptions& options = {});

// x and z rounded to whole tiles, heights kept in thousandths: what must not
// depend on the frame rate.
BoardState OnGrid(const BoardState& state);

}  // namespace sw::testing
