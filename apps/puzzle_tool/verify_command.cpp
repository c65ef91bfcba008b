/*
 * Checks whether a list of play codes solves a puzzle string, and reports the verdict as a line of
 * text or a JSON object. The arguments are sorted first and the codes parsed next; the puzzle text
 * is read only after that, so a usage mistake ends the run before stdin is touched. Both output
 * forms carry the same message, and the verdict also sets the exit code.
 */
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzle/player_play.h"
#include "solver/solution_verifier.h"
#include "subcommands.h"

namespace sw::puzzle_tool {

int RunVerify(const std::vector<std::string>& arguments, ToolStreams& streams) {
    const std::string* compact = nullptr;
    std::vector<std::string> words;
    bool json = false;
    for (const std::string& argument : arguments) {
        if (argument == "--json") {
            json = true;
        } else if (argument.size() > 1 && argument.rfind("--", 0) == 0) {
            // Only a leading double dash marks an option, so a lone "-" falls through and can
            // stand for a puzzle on stdin.
            throw UsageError("verify: unknown option " + argument);
        } else if (compact == nullptr) {
            compact = &argument;
        } else {
            words.push_back(argument);
        }
    }
    if (compact == nullptr)
        throw UsageError("verify needs a STRING and the CODEs of its plays");
    if (words.empty())
        throw UsageError("verify needs the CODEs of the plays after the STRING");
    // Every code is checked before anything is played.
    std::vector<PlayerPlay> plays;
    try {
        plays = ParseSolutionCodes(words);
    } catch (const std::invalid_argument& error) {
        throw UsageError(std::string("verify: ") + error.what());
    }
    // The copy into a string is needed: the trimmed view points into a temporary that is gone
    // after this statement.
    const std::string text(TrimWhitespace(*compact == "-" ? ReadInput(nullptr, streams.in) : *compact));

    const solver::VerifyResult result = solver::SolutionVerifier::Verify(text, plays);
    const auto total = static_cast<int>(plays.size());
    std::string message;
    if (result.solved) {
        message = "solves in " + std::to_string(result.solvedAfter) +
                  (result.solvedAfter == 1 ? " play" : " plays");
        // With 5 codes and a solve after 3, left is 2 and the message reads "solves in 3 plays (2
        // more codes, not played)".
        const int left = total - result.solvedAfter;
        if (left > 0)
            message += " (" + std::to_string(left) +
                       (left == 1 ? " more code, not played)" : " more codes, not played)");
    } else if (result.unfinishedPlay > 0) {
        message = "does not solve: play " + std::to_string(result.unfinishedPlay) + " never came to rest (" +
                  result.unfinishedReason + ")";
    } else {
        message = "does not solve (" + std::to_string(result.playsRun) +
                  (result.playsRun == 1 ? " play" : " plays") + " played)";
    }
    if (json) {
        nlohmann::ordered_json out;
        out["solved"] = result.solved;
        out["solvedAfter"] = result.solvedAfter;
        out["plays"] = result.playsRun;
        out["codes"] = total;
        if (result.unfinishedPlay > 0) {
            out["unfinishedPlay"] = result.unfinishedPlay;
            out["reason"] = result.unfinishedReason;
        }
        out["message"] = message;
        streams.out << out.dump() << '\n';
    } else {
        streams.out << message << '\n';
    }
    // 2 means the check ran and the plays do not solve the puzzle; bad arguments leave by
    // exception instead.
    return result.solved ? 0 : 2;
}

}  // namespace sw::puzzle_tool
