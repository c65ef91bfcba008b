#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/player_play.h"
#include "solver/headless_board.h"

namespace sw {

// What replaying a list of plays on a board came to.
struct ReplayOutcome {
    // Every play came to rest. False when one did not within the time allowed
    // (the player lying in a hole): the state is the board at that moment.
    bool finished = false;
    // The game's solve check found the puzzle solved after play `solvedAfter` (1-based).
    bool solved = false;
    int32_t solvedAfter = 0;
    // Plays that came to rest.
    int32_t plays = 0;
    // Set when a play never came to rest: its 1-based number and why.
    int32_t unfinishedPlay = 0;
    std::string unfinishedReason;
    // Frames the plays took.
    long long frames = 0;
    // Of the solve against the reference length; 0 when not solved.
    int32_t stars = 0;
    BoardGridState state;

    // One line of JSON: {"finished":..,"solved":..,"plays":..,"stars":..,"player":..,...}.
    std::string ToJson() const;
};

// Replays plays as a player following a solution does: they are loaded into
// the action list (InitializeWithPlayerPlays) and stepped through with redo,
// each redo playing the next entry live. A play that has not come to rest
// after maxSecondsPerPlay of game time stops the replay; so does a solve (the
// game cuts the list after the solving play). The one replay of a list of
// plays: the tool, the solution checks and the server all use it.
ReplayOutcome ReplayPlays(HeadlessBoard& board, const std::vector<PlayerPlay>& plays, int32_t referenceLength,
                          float maxSecondsPerPlay = 60.0f);

}  // namespace sw
