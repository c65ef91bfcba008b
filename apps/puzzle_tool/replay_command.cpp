/*
 * Plays a list of solution codes on a headless board and prints the result as one JSON line.
 * RunReplay separates the length option from the positional arguments, the first of which is the
 * puzzle string and the rest codes, parses the codes, opens the board and hands both to
 * ReplayPlays. The exit status is 0 whatever the outcome says; bad input leaves by exception.
 */
#include <charconv>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "puzzle/player_play.h"
#include "puzzle/solution_code.h"
#include "solver/headless_board.h"
#include "solver/solution_replay.h"
#include "subcommands.h"

namespace sw::puzzle_tool {

namespace {

// A whole non-negative decimal number, or nothing.
bool ParseCount(const std::string& text, int32_t& value) {
    // from_chars accepts a leading minus for int32_t, so the first character has to be checked
    // apart. "12x" then fails on the end pointer and "3000000000" on the range.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

int RunReplay(const std::vector<std::string>& arguments, ToolStreams& streams) {
    const std::string* compact = nullptr;
    std::vector<std::string> codes;
    int32_t referenceLength = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string lengthText;
        bool isLength = false;
        if (argument == "--reference-length") {
            if (i + 1 >= arguments.size())
                throw UsageError("replay: --reference-length needs a number");
            lengthText = arguments[++i];
            isLength = true;
        } else if (argument.rfind("--reference-length=", 0) == 0) {
            lengthText = argument.substr(std::string("--reference-length=").size());
            isLength = true;
        }
        // Both spellings meet here, so the empty value of "--reference-length=" is refused as
        // well.
        if (isLength) {
            if (!ParseCount(lengthText, referenceLength))
                throw UsageError("replay: --reference-length takes a whole number of plays, not '" +
                                 lengthText + "'");
        } else if (argument.size() > 1 && argument.rfind("--", 0) == 0) {
            throw UsageError("replay: unknown option " + argument);
        } else if (compact == nullptr) {
            compact = &argument;
        } else {
            codes.push_back(argument);
        }
    }
    if (compact == nullptr)
        throw UsageError("replay needs a STRING and the CODEs of its plays");

    // Every code is checked before anything is played.
    const std::vector<PlayerPlay> plays = ParseSolutionCodes(codes);

    // The game's own log (sounds, screen changes) is not the tool's output.
    engine::LogCapture quiet(true);
    // quiet is created before the board and destroyed after it, so it is in place from opening the
    // board until the board is gone.
    const std::unique_ptr<HeadlessBoard> board = HeadlessBoard::Open(TrimWhitespace(*compact));
    const ReplayOutcome outcome = ReplayPlays(*board, plays, referenceLength);
    streams.out << outcome.ToJson() << '\n';
    return 0;
}

}  // namespace sw::puzzle_tool
