#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "puzzle/obstacle_kinds.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzles_data.h"
#include "solver/board_text.h"
#include "solver/puzzle_solver.h"

namespace sw::solver {

// What a generated board may be built from besides ground, walls, crates and
// objectives. Each one chosen is placed at least once, and a puzzle that
// holds it must need it.
enum class Mechanic {
    Holes,
    RoughPatches,
    Belts,
    Teleporters,
    GroundSwitches,
    BumpSwitches,
    PassThroughBlockers,
    Colorers,
};

inline constexpr Mechanic ALL_MECHANICS[] = {Mechanic::Holes,
                                             Mechanic::RoughPatches,
                                             Mechanic::Belts,
                                             Mechanic::Teleporters,
                                             Mechanic::GroundSwitches,
                                             Mechanic::BumpSwitches,
                                             Mechanic::PassThroughBlockers,
                                             Mechanic::Colorers};

// "holes", "rough", "belts", "teleporters", "ground-switches", "bump-switches",
// "pass-through", "colorers".
const char* MechanicName(Mechanic mechanic);
// Throws std::invalid_argument for a name that is none of these.
Mechanic ParseMechanic(const std::string& name);
// The mechanics a board holds.
std::set<Mechanic> MechanicsOf(const PuzzleDescription& description);
// The board with every piece of the mechanic replaced by plain ground.
PuzzleDescription WithoutMechanic(const PuzzleDescription& description, Mechanic mechanic);
// Whether a solved board of `length` plays needs a mechanic it holds:
// without it there must be no solution or (strict) only a longer one; holes,
// which are hazards, must change the length either way. `detail` gets what
// became of the board without it.
enum class NeedsVerdict { Needed, NotNeeded, Undecided };
NeedsVerdict TestMechanicNeed(const PuzzleDescription& description, Mechanic mechanic, std::size_t length,
                              const SolverLimits& limits, bool strict, std::string* detail = nullptr);

// The catalogue's obstacle mask: bit n for each obstacle kind n present.
using ::sw::ObstaclesInfo;

struct GeneratorOptions {
    uint64_t seed = 1;
    // Candidates to find; attempts (boards built and solved) to give up after.
    int count = 10;
    int maxAttempts = 2000;
    int minLength = 2;
    int maxLength = 10;
    // Ground and hole tiles of a random shape, and the box it must fit.
    int minTiles = 10;
    int maxTiles = 24;
    int maxWidth = 8;
    int maxHeight = 7;
    // "rect", "blob", "rooms", "ring", "cross", "ell", "islands" (needs
    // teleporters); empty = any of them.
    std::vector<std::string> shapes;
    // Coloured crates (as many objectives), how many colours they share, and
    // plain crates.
    int crates = 1;
    int colours = 1;
    int plainCrates = 0;
    // Share of the free cells that become walls.
    double wallDensity = 0.15;
    std::set<Mechanic> mechanics;
    // A template instead of a random shape: its '?' cells are where the
    // pieces go (the rest of the template stays as drawn).
    std::optional<BoardText> boardTemplate;
    // Each solve of a candidate (and of its variants without a mechanic).
    SolverLimits limits{30000, 20.0};
    // The mechanic test: without the mechanic the puzzle must have no
    // solution or only a longer one (holes, which are hazards, must change
    // the length either way). With false, any change of length counts.
    bool strictNeeds = true;
};

struct Candidate {
    // The solver's verdict ("solution 1 21 (2 plays, 57 states)", or why none).
    std::string proof;
    bool solved = false;
    PuzzleData record;
    PuzzleDescription description;
    std::vector<PlayerPlay> solution;
    std::size_t states = 0;
    std::string shape;
    std::set<Mechanic> mechanics;
    // Per mechanic: "no solution without it" or "N plays without it".
    std::map<Mechanic, std::string> needs;
};

// What became of the attempts so far (for the author's summary line).
struct GeneratorStats {
    int attempts = 0;
    int accepted = 0;
    int unsolved = 0;
    int outOfLength = 0;
    int mechanicNotNeeded = 0;
    int undecided = 0;  // a solve hit its limits
    int duplicates = 0;
    int invalid = 0;
};

// Random or templated boards, proven by the solver, filtered by solution
// length, by the need for each mechanic they hold, and for variety (no board
// twice, and no two candidates alike in length, kinds of plays and pieces).
// The same options and seed give the same candidates.
class PuzzleGenerator {
public:
    explicit PuzzleGenerator(GeneratorOptions options);

    // The next accepted candidate, or none when the attempts are used up.
    std::optional<Candidate> Next();
    const GeneratorStats& Stats() const { return _stats; }

    // One board the author drew, put through the same proof (solved, and each
    // of its mechanics tested); never filtered.
    static Candidate Prove(const PuzzleDescription& description, const SolverLimits& limits, bool strictNeeds,
                           uint64_t guidSeed);

    // A version 4 GUID made from the generator's numbers, so that runs repeat.
    static std::string GuidFrom(std::mt19937_64& random);

private:
    std::optional<PuzzleDescription> MakeBoard(std::string& shape);
    std::vector<engine::Vector3Int> MakeShape(const std::string& shape);
    uint64_t Below(uint64_t n);

    GeneratorOptions _options;
    std::mt19937_64 _random;
    GeneratorStats _stats;
    std::set<std::string> _seenBoards;
    std::set<std::string> _seenKinds;
    // The column between the two pieces of an "islands" board (-1 for other shapes).
    int _islandGap = -1;
};

}  // namespace sw::solver
