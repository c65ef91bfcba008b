#pragma once

#include <string>
#include <vector>

#include "puzzle/player_play.h"

namespace sw::solver {

// What replaying a list of plays on a fresh board did.
struct VerifyResult {
    // The board was solved after play number `solvedAfter` (1-based).
    bool solved = false;
    int solvedAfter = 0;
    // Plays that were run (up to the solving one, or all of them).
    int playsRun = 0;
    // Set when a play never closed (the player fell into a hole, or the board
    // never came to rest): its 1-based number and why.
    int unfinishedPlay = 0;
    std::string unfinishedReason;
    long long frames = 0;
};

// Replays plays the way the game replays a loaded list: the plays go into the
// puzzle screen's action list and redo plays each one live, at the given frame
// rate (60 frames per second is the game's reference). Stops at the first play
// after which the game's solve check finds the puzzle solved.
class SolutionVerifier {
public:
    static constexpr float REFERENCE_FRAMES_PER_SECOND = 60.0f;

    struct Options {
        float framesPerSecond = REFERENCE_FRAMES_PER_SECOND;
        float gameSpeed = 1.0f;
        float maxPlaySeconds = 120.0f;
    };

    // Throws BadPuzzleError for a string the board cannot be built from.
    static VerifyResult Verify(const std::string& compactPuzzle, const std::vector<PlayerPlay>& plays,
                               const Options& options);
    static VerifyResult Verify(const std::string& compactPuzzle, const std::vector<PlayerPlay>& plays) {
        return Verify(compactPuzzle, plays, Options{});
    }
};

}  // namespace sw::solver
