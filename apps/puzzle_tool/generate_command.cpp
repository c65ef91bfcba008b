/*
 * Produces puzzle candidates and prints each as one line of JSON. RunGenerate first turns the
 * arguments into GeneratorOptions, then takes one of two paths: a single drawn board goes through
 * PuzzleGenerator::Prove, or a generator is asked for candidates until the count is reached or it
 * returns none. Both paths end in CandidateLine, which also surveys a solved candidate under the
 * same limits. Records go to stdout and the summary to stderr, so the output can be piped as it
 * is.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/board_text.h"
#include "solver/puzzle_generator.h"
#include "solver/solution_survey.h"
#include "subcommands.h"

namespace sw::puzzle_tool {

namespace {

using solver::Candidate;
using solver::GeneratorOptions;

// Accepts text only when the number fills it completely. from_chars skips no spaces and takes no
// '+', stops early on "12x" (ptr short of the end) and reports overflow of T in ec. For an
// unsigned T a leading minus is an error too, so --seed -1 fails instead of wrapping round.
template <class T>
T ParseWhole(const std::string& option, const std::string& text, T low, T high) {
    T value{};
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value < low ||
        value > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    return value;
}

// stod, unlike from_chars, also reads "nan" and "inf" and skips leading spaces. The range test is
// written as a negation because NaN fails both comparisons; that also rejects empty text, where
// used and the size are both 0 but value is still NAN.
double ParseNumber(const std::string& option, const std::string& text, double low, double high) {
    std::size_t used = 0;
    double value = NAN;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !(value >= low && value <= high))
        throw UsageError(option + " takes a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    return value;
}

// "A-B" or "A".
void ParseRange(const std::string& option, const std::string& text, int low, int high, int& first,
                int& last) {
    // "2-10" gives 2 and 10; "5" has no dash, so substr takes the whole text and last equals
    // first. "-5" fails on its empty first number, and "10-2" fails the order test.
    const std::size_t dash = text.find('-');
    first = ParseWhole<int>(option, text.substr(0, dash), low, high);
    last = dash == std::string::npos ? first : ParseWhole<int>(option, text.substr(dash + 1), low, high);
    if (last < first)
        throw UsageError(option + " " + text + " is an empty range");
}

// Empty pieces are dropped, so "rect,,blob," gives two parts and empty text an empty list.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

solver::BoardText ReadBoardFile(const std::string& path, std::istream& in) {
    return solver::SplitBoardText(ReadInput(&path, in));
}

// Builds the record in the order the keys are assigned, which ordered_json keeps in the output.
// dump() without an indent writes no line breaks, and that is what makes one candidate exactly one
// line.
std::string CandidateLine(const Candidate& candidate, const solver::SolverLimits& limits) {
    nlohmann::ordered_json record;
    const PuzzleData& data = candidate.record;
    record["m_guid"] = data.m_guid;
    record["m_solution"] = data.m_solution ? *data.m_solution : std::vector<int32_t>{};
    record["m_obstaclesInfo"] = data.m_obstaclesInfo;
    record["m_size"] = data.m_size;
    record["m_jsonZipped"] = data.m_jsonZipped;
    record["m_creatorID"] = data.m_creatorID;
    record["m_creatorName"] = data.m_creatorName;
    record["m_creationTime"] = data.m_creationTime;
    nlohmann::ordered_json authoring;
    authoring["proof"] = candidate.proof;
    authoring["length"] = candidate.solution.size();
    authoring["states"] = candidate.states;
    authoring["shape"] = candidate.shape;
    std::vector<std::string> mechanics;
    // Started as an object so that a candidate without needs prints {}; a default-constructed json
    // value would print null.
    nlohmann::ordered_json needs = nlohmann::ordered_json::object();
    for (const solver::Mechanic mechanic : candidate.mechanics)
        mechanics.emplace_back(solver::MechanicName(mechanic));
    for (const auto& [mechanic, verdict] : candidate.needs) needs[solver::MechanicName(mechanic)] = verdict;
    authoring["mechanics"] = mechanics;
    authoring["needs"] = needs;
    try {
        // DrawBoardText runs before either key is set, so when it throws the record has neither
        // board nor extras.
        const solver::BoardText text = solver::DrawBoardText(candidate.description);
        authoring["board"] = text.rows;
        authoring["extras"] = text.extras;
    } catch (const std::invalid_argument&) {
        // A board the text cannot show is still a board; the string holds it.
    }
    if (candidate.solved) {
        // What an author chooses by: few shortest solutions, first plays that
        // lead astray, a board the solution actually crosses.
        const solver::SolutionSurvey survey =
            solver::SolutionSurveyor::Survey(data.m_jsonZipped, candidate.solution, limits);
        nlohmann::ordered_json measures;
        measures["complete"] = survey.complete;
        measures["shortestSolutions"] = survey.shortestSolutions;
        measures["firstPlays"] = survey.firstPlays;
        measures["firstPlaysAstray"] = survey.firstPlaysAstray;
        measures["tilesUsed"] = survey.tilesUsed;
        measures["tiles"] = survey.tiles;
        measures["states"] = survey.states;
        authoring["survey"] = measures;
    }
    record["authoring"] = authoring;
    return record.dump();
}

}  // namespace

int RunGenerate(const std::vector<std::string>& arguments, ToolStreams& streams) {
    GeneratorOptions options;
    std::string drawnBoard;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = argument, value;
        const std::size_t equals = argument.find('=');
        // Splits "--name=value" at the first '=', so the value itself may contain more. This is
        // tested before the forms without '='; a flag written with a value, such as
        // --loose-needs=1, therefore ends up as an unknown option.
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (argument == "--loose-needs") {
            options.strictNeeds = false;
            continue;
        } else if (argument.rfind("--", 0) == 0) {
            if (i + 1 >= arguments.size())
                throw UsageError("generate: " + argument + " needs a value");
            // Takes the next argument whatever it looks like and moves i past it.
            value = arguments[++i];
        } else {
            throw UsageError("generate takes options only, not '" + argument + "'");
        }
        if (name == "--count") {
            options.count = ParseWhole<int>(name, value, 1, 100000);
        } else if (name == "--seed") {
            options.seed = ParseWhole<uint64_t>(name, value, 0, UINT64_MAX);
        } else if (name == "--attempts") {
            options.maxAttempts = ParseWhole<int>(name, value, 1, 100000000);
        } else if (name == "--length") {
            ParseRange(name, value, 1, 200, options.minLength, options.maxLength);
        } else if (name == "--tiles") {
            ParseRange(name, value, 4, 400, options.minTiles, options.maxTiles);
        } else if (name == "--box") {
            // For "8x7" x is 1, leaving "8" for the width and "7" for the height; a missing side
            // is empty text, which ParseWhole refuses.
            const std::size_t x = value.find('x');
            if (x == std::string::npos)
                throw UsageError("--box takes WxH, not '" + value + "'");
            options.maxWidth = ParseWhole<int>(name, value.substr(0, x), 2, 40);
            options.maxHeight = ParseWhole<int>(name, value.substr(x + 1), 2, 40);
        } else if (name == "--shapes") {
            options.shapes = SplitCommas(value);
        } else if (name == "--crates") {
            options.crates = ParseWhole<int>(name, value, 1, 8);
        } else if (name == "--colours") {
            options.colours = ParseWhole<int>(name, value, 1, 4);
        } else if (name == "--plain-crates") {
            options.plainCrates = ParseWhole<int>(name, value, 0, 8);
        } else if (name == "--walls") {
            options.wallDensity = ParseNumber(name, value, 0.0, 0.9);
        } else if (name == "--mechanics") {
            for (const std::string& mechanic : SplitCommas(value)) {
                try {
                    // Inserts into what is already there, so a repeated --mechanics adds to the
                    // earlier ones, while a repeated --shapes replaces its list.
                    options.mechanics.insert(solver::ParseMechanic(mechanic));
                } catch (const std::invalid_argument& error) {
                    throw UsageError(std::string("--mechanics: ") + error.what());
                }
            }
        } else if (name == "--template") {
            options.boardTemplate = ReadBoardFile(value, streams.in);
        } else if (name == "--board") {
            // Only the name is kept here. The file is read after the loop, so limits and a seed
            // given after --board still apply to it.
            drawnBoard = value;
        } else if (name == "--max-states") {
            options.limits.maxStates = ParseWhole<std::size_t>(name, value, 1, 100000000);
        } else if (name == "--seconds") {
            options.limits.maxSeconds = ParseNumber(name, value, 0.001, 86400.0);
        } else {
            throw UsageError("generate: unknown option " + name);
        }
    }

    // The game's own chatter (sounds, screens) stays inside each solver board,
    // which silences and empties its log play by play.
    if (!drawnBoard.empty()) {
        solver::ParsedBoard parsed;
        try {
            parsed = solver::ParseBoardText(ReadBoardFile(drawnBoard, streams.in));
        } catch (const std::invalid_argument& error) {
            throw std::runtime_error(drawnBoard + ": " + error.what());
        }
        const Candidate candidate = solver::PuzzleGenerator::Prove(parsed.description, options.limits,
                                                                   options.strictNeeds, options.seed);
        streams.out << CandidateLine(candidate, options.limits) << '\n';
        streams.err << candidate.proof << '\n';
        return candidate.solved ? 0 : 2;
    }

    // Built inside a lambda so that the try covers the constructor alone, while generator stays in
    // scope for the loop and the statistics. Options the constructor refuses with invalid_argument
    // become a usage error.
    solver::PuzzleGenerator generator = [&options] {
        try {
            return solver::PuzzleGenerator(options);
        } catch (const std::invalid_argument& error) {
            throw UsageError(std::string("generate: ") + error.what());
        }
    }();
    int found = 0;
    while (found < options.count) {
        const std::optional<Candidate> candidate = generator.Next();
        if (!candidate)
            break;
        // Flushed line by line, so a reader sees each candidate as soon as it is found, and a run
        // that is stopped keeps those already printed.
        streams.out << CandidateLine(*candidate, options.limits) << '\n' << std::flush;
        ++found;
    }
    const solver::GeneratorStats& stats = generator.Stats();
    streams.err << found << " of " << options.count << " candidates after " << stats.attempts << " boards ("
                << stats.unsolved << " without solution, " << stats.outOfLength
                << " outside the length range, " << stats.mechanicNotNeeded << " not needing a mechanic, "
                << stats.undecided << " undecided within " << options.limits.maxStates << " states or "
                << options.limits.maxSeconds << " s, " << stats.duplicates << " alike, " << stats.invalid
                << " invalid)\n";
    // Partial success counts as success: 3 of 10 candidates return 0, and only none at all returns
    // 2.
    return found > 0 ? 0 : 2;
}

}  // namespace sw::puzzle_tool
