/*
 * Searches for a solution of one puzzle string and reports it as text or JSON. RunSolve lets
 * OptionValue recognise the options that carry a value, checks the numbers with ParseCount and
 * ParseSeconds, and leaves the defaults of SolveOptions in place for what is not given. The result
 * goes to stdout and the warning to stderr; a recheck note goes to stderr too, or into the object
 * with --json. Finding no solution is not an exception but exit status 2.
 */
#include <charconv>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/puzzle_solver.h"
#include "solver/solver_board.h"
#include "subcommands.h"

namespace sw::puzzle_tool {

namespace {

using solver::SolveResult;

// The value of "--name VALUE" or "--name=VALUE" at arguments[i] (i moves past it).
bool OptionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
                 std::string& value) {
    // A false return leaves i and value untouched, which lets RunSolve try one option name after
    // the other on the same argument.
    const std::string& argument = arguments[i];
    if (argument == name) {
        if (i + 1 >= arguments.size())
            throw UsageError(name + " needs a value");
        value = arguments[++i];
        return true;
    }
    // The '=' is part of the match, so a longer option that merely starts with the same name is
    // not taken. "--jobs=4" gives "4", and "--jobs=" an empty value for the parsers to refuse.
    if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    return false;
}

// The unsigned type makes from_chars refuse a minus sign, and zero is refused by hand, so the
// result is at least 1.
std::size_t ParseCount(const std::string& option, const std::string& text) {
    std::size_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value == 0)
        throw UsageError(option + " takes a whole number above 0, not '" + text + "'");
    return value;
}

// Empty text passes the length test with used at 0, and is caught because value is still -1.
// isfinite turns away the "inf" and "nan" that stod reads.
double ParseSeconds(const std::string& text) {
    std::size_t used = 0;
    double value = -1.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value) || value <= 0.0)
        throw UsageError("--seconds takes a number of seconds above 0, not '" + text + "'");
    return value;
}

const char* StatusName(SolveResult::Status status) {
    switch (status) {
        case SolveResult::Status::Solved:
            return "solved";
        case SolveResult::Status::Exhausted:
            return "exhausted";
        case SolveResult::Status::StateLimit:
            return "state limit";
        case SolveResult::Status::TimeLimit:
            return "time limit";
        case SolveResult::Status::PlayLimit:
            return "play limit";
        case SolveResult::Status::Cancelled:
            return "cancelled";
    }
    return "?";
}

}  // namespace

int RunSolve(const std::vector<std::string>& arguments, ToolStreams& streams) {
    const std::string* compact = nullptr;
    solver::SolveOptions options;
    bool json = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string value;
        if (OptionValue(arguments, i, "--max-states", value)) {
            options.limits.maxStates = ParseCount("--max-states", value);
        } else if (OptionValue(arguments, i, "--max-plays", value)) {
            options.limits.maxPlays = ParseCount("--max-plays", value);
        } else if (OptionValue(arguments, i, "--seconds", value)) {
            options.limits.maxSeconds = ParseSeconds(value);
        } else if (OptionValue(arguments, i, "--jobs", value)) {
            const std::size_t jobs = ParseCount("--jobs", value);
            // Checked while still a size_t, before the cast to unsigned could cut a very large
            // number down to a small one.
            if (jobs > 1024)
                throw UsageError("solve: --jobs takes at most 1024 threads");
            options.limits.jobs = static_cast<unsigned>(jobs);
        } else if (arguments[i] == "--json") {
            json = true;
        } else if (arguments[i].size() > 1 && arguments[i].rfind("--", 0) == 0) {
            throw UsageError("solve: unknown option " + arguments[i]);
        } else if (compact == nullptr) {
            compact = &arguments[i];
        } else {
            throw UsageError("solve takes one STRING");
        }
    }
    if (compact == nullptr)
        throw UsageError("solve needs a STRING (or - for stdin)");
    // The copy into a std::string is needed: TrimWhitespace returns a view, and the text it points
    // into is a temporary that ends with this statement.
    const std::string text(TrimWhitespace(*compact == "-" ? ReadInput(nullptr, streams.in) : *compact));

    const SolveResult result = solver::PuzzleSolver::Solve(text, options);
    const bool solved = result.status == SolveResult::Status::Solved;
    if (json) {
        nlohmann::ordered_json out;
        out["result"] = StatusName(result.status);
        out["solved"] = solved;
        out["codes"] = result.Codes();
        out["length"] = result.solution.size();
        out["message"] = result.Describe();
        out["states"] = result.statesStored;
        out["expanded"] = result.statesExpanded;
        out["plays"] = result.playsRun;
        out["seconds"] = result.seconds;
        out["framesPerSecond"] = result.searchFramesPerSecond;
        out["recheckedAt60"] = result.recheckedAtReferenceRate;
        out["fellBackTo60"] = result.fellBackToReferenceRate;
        if (!result.recheckNote.empty())
            out["note"] = result.recheckNote;
        streams.out << out.dump() << '\n';
    } else {
        streams.out << result.Describe() << '\n';
        if (!result.recheckNote.empty())
            streams.err << "note: " << result.recheckNote << '\n';
    }
    // Printed with either output form; it does not change the exit status, which stays 0 for a
    // solved result.
    if (solved && !result.recheckedAtReferenceRate)
        streams.err << "warning: the solution did not replay to solved at 60 frames per second\n";
    return solved ? 0 : 2;
}

}  // namespace sw::puzzle_tool
