#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/direction.h"
#include "puzzle/player_action.h"
#include "puzzle/solution_code.h"

namespace sw {

// One play: what was done and which way. Known to the rest of the game as
// UndoManager::PlayerPlay; it lives on its own so that the action list's
// entries can hold one without the whole history.
struct PlayerPlay {
    PlayerAction m_playerAction = PlayerAction::Move;
    Direction m_playDirection = Direction::Up;
    friend bool operator==(const PlayerPlay&, const PlayerPlay&) = default;

    // A known tool and direction (values from files and the cloud may be neither).
    bool IsValid() const {
        const auto action = static_cast<int32_t>(m_playerAction);
        const auto direction = static_cast<int32_t>(m_playDirection);
        return action >= 0 && action <= static_cast<int32_t>(PlayerAction::Pull) && direction >= 0 &&
               direction < DIRECTION_COUNT;
    }
    int32_t ToSolutionCode() const { return EncodeSolutionCode(m_playerAction, m_playDirection); }
    // Codes come from stored puzzles and the cloud: anything that is not a
    // known action (0..2) and direction (0..3) has no play.
    static std::optional<PlayerPlay> FromSolutionCode(int32_t code);
};

// A stored solution as plays, or where it stops being one.
struct DecodedSolution {
    std::vector<PlayerPlay> m_plays;
    // Index of the first code that is not a play, or -1.
    int32_t m_firstBadCode = -1;
};
DecodedSolution DecodeSolutionCodes(const std::vector<int32_t>& codes);
std::vector<int32_t> EncodeSolutionCodes(const std::vector<PlayerPlay>& plays);

// Solution codes as people type them: separated by commas, white space or
// both ("10,21 3", "10, 21,"). Every code must be a play; anything else
// (not a number, an unknown action or direction, an empty code between two
// commas, more than MAX_SOLUTION_PLAYS codes) throws std::invalid_argument
// naming the code by its position.
std::vector<PlayerPlay> ParseSolutionCodes(std::string_view text);
// The words of a command line, each holding one or more codes.
std::vector<PlayerPlay> ParseSolutionCodes(const std::vector<std::string>& words);
// "10 21 3"
std::string FormatSolutionCodes(const std::vector<PlayerPlay>& plays);

}  // namespace sw
