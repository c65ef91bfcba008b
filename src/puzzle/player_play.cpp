#include "puzzle/player_play.h"

namespace sw {

std::optional<PlayerPlay> PlayerPlay::FromSolutionCode(int32_t code) {
    if (code < 0)
        return std::nullopt;
    const int32_t action = code / 10;
    const int32_t direction = code % 10;
    if (action > static_cast<int32_t>(PlayerAction::Pull) || direction >= DIRECTION_COUNT)
        return std::nullopt;
    return PlayerPlay{SolutionCodeAction(code), SolutionCodeDirection(code)};
}

DecodedSolution DecodeSolutionCodes(const std::vector<int32_t>& codes) {
    DecodedSolution decoded;
    decoded.m_plays.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::optional<PlayerPlay> play = PlayerPlay::FromSolutionCode(codes[i]);
        if (!play) {
            decoded.m_firstBadCode = static_cast<int32_t>(i);
            break;
        }
        decoded.m_plays.push_back(*play);
    }
    return decoded;
}

std::vector<int32_t> EncodeSolutionCodes(const std::vector<PlayerPlay>& plays) {
    std::vector<int32_t> codes;
    codes.reserve(plays.size());
    for (const PlayerPlay& play : plays) codes.push_back(play.ToSolutionCode());
    return codes;
}

}  // namespace sw
