/*
 * Judges a claimed solution by checks of rising cost: its length, the decoding of its codes, then
 * a full replay through SolutionVerifier. The first check that fails returns its reason as text.
 */
#include "service/replay_check.h"

#include <exception>

#include "puzzle/player_play.h"
#include "solver/solution_verifier.h"

namespace sw::service {

std::optional<std::string> CheckSolutionReplay(const std::string& compactPuzzle,
                                               const std::vector<int32_t>& codes) {
    if (codes.empty())
        return "the solution is empty";
    if (codes.size() > static_cast<size_t>(MAX_REPLAYED_PLAYS))
        return "the solution has more than " + std::to_string(MAX_REPLAYED_PLAYS) + " plays";
    const DecodedSolution decoded = DecodeSolutionCodes(codes);
    if (decoded.m_firstBadCode >= 0)
        return "solution entry " + std::to_string(decoded.m_firstBadCode) + " is not a play";
    solver::SolutionVerifier::Options options;
    // A play that keeps the board moving this long is not one a player made.
    options.maxPlaySeconds = 30.0f;
    solver::VerifyResult result;
    // An exception from the verifier becomes an ordinary refusal, so callers handle one kind of
    // result.
    try {
        result = solver::SolutionVerifier::Verify(compactPuzzle, decoded.m_plays, options);
    } catch (const std::exception& e) {
        return std::string("the puzzle cannot be built: ") + e.what();
    }
    // Tested before solved, so the player learns which play got stuck.
    if (result.unfinishedPlay > 0)
        return "play " + std::to_string(result.unfinishedPlay) + " never ends (" + result.unfinishedReason +
               ")";
    if (!result.solved)
        return "the solution does not solve the puzzle";
    // Five codes that already solve the puzzle after three plays are refused, which keeps the
    // solution's length meaningful.
    if (result.solvedAfter != static_cast<int>(codes.size()))
        return "the puzzle is solved after " + std::to_string(result.solvedAfter) + " plays, not " +
               std::to_string(codes.size());
    return std::nullopt;
}

}  // namespace sw::service
