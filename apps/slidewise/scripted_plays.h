#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sw::app {

// Plays solution codes on the puzzle screen as the player would: each one,
// once the screen takes input and the board is at rest, through the tools
// manager and Player::OnPlay, so that undo, the action list and the solve
// check see real plays.
class ScriptedPlays : public engine::ComponentT<ScriptedPlays> {
public:
    // A play that has not ended after this many frames is given up (a player
    // lying in a hole leaves its play open for good).
    static constexpr int MAX_FRAMES_PER_PLAY = 1200;

    static inline std::vector<int32_t> s_codes;
    // Codes played so far in this run, over every puzzle screen.
    static inline std::size_t s_next = 0;

    void Update(float dt) override;

    // Why the remaining codes were given up; empty while none was.
    static inline std::string s_gaveUp;

    // Every code was played (or given up) and the last play has ended.
    static bool Done();

private:
    int _framesInPlay = 0;
    int _finishedBefore = -1;
    bool _playing = false;
};

}  // namespace sw::app
