/*
 * Makes random puzzle boards, solves each one and hands out only those that meet the requested
 * length and really use their mechanics. A board is drawn from a seeded random generator: a shape
 * of tiles, then pieces placed on shuffled free cells. It is turned into a compact string, solved,
 * and solved again with each mechanic removed to see whether that mechanic matters. Boards and
 * kinds of solution already met are remembered across calls, and each rejection is counted in the
 * statistics. A board drawn by hand can go through the same solving and mechanic tests without the
 * filters.
 */
#include "solver/puzzle_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/solver_board.h"

namespace sw::solver {

namespace {

using engine::Vector3Int;

// How often one shape is redrawn before the attempt is given up for missing the tile range.
constexpr int SHAPE_TRIES = 50;

const std::array<const char*, 7> SHAPES = {"rect", "blob", "rooms", "ring", "cross", "ell", "islands"};

std::string Compact(const PuzzleDescription& description) {
    return StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
}

bool IsBlockerOf(const ObstacleDescription& obstacle, BlockerType type) {
    // The type is tested first because the static_cast is valid only for an obstacle that really
    // is a blocker; the switch test below follows the same rule.
    return obstacle.m_type == ObstacleType::Blocker &&
           static_cast<const BlockerDescription&>(obstacle).m_blockerType == type;
}

bool IsSwitchOf(const ObstacleDescription& obstacle, SwitchType type) {
    return obstacle.m_type == ObstacleType::Switch &&
           static_cast<const SwitchDescription&>(obstacle).m_switchType == type;
}

// Whether the obstacle is a piece of the mechanic.
bool BelongsTo(const ObstacleDescription& obstacle, Mechanic mechanic) {
    // Toggle and basic blockers, crates and objectives belong to no mechanic. Taking out the
    // switches therefore leaves their toggle blockers standing as they were.
    switch (mechanic) {
        case Mechanic::Holes:
            // Holes are a kind of tile, not an obstacle, so callers deal with them through the
            // tile list.
            return false;
        case Mechanic::RoughPatches:
            return IsBlockerOf(obstacle, BlockerType::RoughPatch);
        case Mechanic::Belts:
            return obstacle.m_type == ObstacleType::ConveyorBelt;
        case Mechanic::Teleporters:
            return obstacle.m_type == ObstacleType::Teleporter;
        case Mechanic::GroundSwitches:
            return IsSwitchOf(obstacle, SwitchType::Ground);
        case Mechanic::BumpSwitches:
            return IsSwitchOf(obstacle, SwitchType::Bump);
        case Mechanic::PassThroughBlockers:
            return IsBlockerOf(obstacle, BlockerType::PassThroughDown) ||
                   IsBlockerOf(obstacle, BlockerType::PassThroughUp);
        case Mechanic::Colorers:
            return obstacle.m_type == ObstacleType::Colorer;
    }
    return false;
}

template <class T>
std::shared_ptr<T> At(Vector3Int p) {
    auto d = std::make_shared<T>();
    d->m_position = p;
    return d;
}

// "2 Move, 1 Push, 0 Pull": how a solution plays, for telling candidates apart.
std::string PlayKinds(const std::vector<PlayerPlay>& plays) {
    // The counts are indexed by the numeric value of the action, which must stay within 0 to 2.
    // Two plays of action 0 and one of action 1 give "2/1/0".
    int counts[3] = {0, 0, 0};
    for (const PlayerPlay& play : plays) ++counts[static_cast<int>(play.m_playerAction)];
    return std::to_string(counts[0]) + "/" + std::to_string(counts[1]) + "/" + std::to_string(counts[2]);
}

PuzzleData MakeRecord(const PuzzleDescription& description, const std::string& compact,
                      const std::vector<PlayerPlay>& solution, std::string guid) {
    PuzzleData record;
    record.m_guid = std::move(guid);
    record.m_solution = EncodeSolutionCodes(solution);
    record.m_obstaclesInfo = ObstaclesInfo(description);
    record.m_size = static_cast<int32_t>(description.m_tileDescriptions.size());
    record.m_jsonZipped = compact;
    return record;
}

// Solves the board without each of its mechanics in turn; `needs` gets what
// became of each.
NeedsVerdict TestNeeds(const PuzzleDescription& description, std::size_t length, const SolverLimits& limits,
                       bool strict, bool stopEarly, std::map<Mechanic, std::string>& needs) {
    // The worst result wins: NotNeeded outranks Undecided, which outranks Needed. A board without
    // mechanics stays Needed and leaves the map empty.
    NeedsVerdict verdict = NeedsVerdict::Needed;
    for (const Mechanic mechanic : MechanicsOf(description)) {
        const NeedsVerdict one =
            TestMechanicNeed(description, mechanic, length, limits, strict, &needs[mechanic]);
        if (one == NeedsVerdict::NotNeeded)
            verdict = NeedsVerdict::NotNeeded;
        else if (one == NeedsVerdict::Undecided && verdict == NeedsVerdict::Needed)
            verdict = NeedsVerdict::Undecided;
        // NotNeeded can no longer change, so a caller that only wants the verdict saves the
        // remaining solves; the map then lacks the mechanics not reached.
        if (verdict == NeedsVerdict::NotNeeded && stopEarly)
            break;
    }
    return verdict;
}

}  // namespace

// Solves the board with one mechanic taken out and compares the result with the puzzle's own
// length. For a puzzle of 6 plays, a solution of 6 without the mechanic means NotNeeded in either
// mode; one of 5 means NotNeeded only when strict; none within 6 means Needed.
NeedsVerdict TestMechanicNeed(const PuzzleDescription& description, Mechanic mechanic, std::size_t length,
                              const SolverLimits& limits, bool strict, std::string* detail) {
    SolveOptions options;
    options.limits = limits;
    // Whether a solution as short as the puzzle's exists without it is all
    // that matters: no need to look further.
    options.limits.maxPlays = length;
    options.recheck = false;
    const SolveResult without = PuzzleSolver::Solve(Compact(WithoutMechanic(description, mechanic)), options);
    std::string text;
    NeedsVerdict verdict = NeedsVerdict::Needed;
    switch (without.status) {
        case SolveResult::Status::Exhausted:
            text = "no solution without it";
            break;
        case SolveResult::Status::Solved: {
            const std::size_t n = without.solution.size();
            text = std::to_string(n) + (n == 1 ? " play" : " plays") + " without it";
            // Holes are hazards: a puzzle uses them when they change its length
            // either way (a hole to fill first makes it longer without being a help).
            const bool helps = strict && mechanic != Mechanic::Holes;
            // Strict asks whether the mechanic makes the puzzle shorter or possible, so any
            // solution within the length counts against it. Otherwise only an equal length does,
            // since a shorter one shows that the mechanic at least changed the puzzle.
            if (helps ? n <= length : n == length)
                verdict = NeedsVerdict::NotNeeded;
            break;
        }
        case SolveResult::Status::PlayLimit:
            // None as short as the puzzle's own, which is all the test asks.
            text = "no solution of " + std::to_string(length) + " plays or fewer without it";
            break;
        case SolveResult::Status::StateLimit:
        case SolveResult::Status::TimeLimit:
        case SolveResult::Status::Cancelled:
            // The search stopped before it could answer, so neither Needed nor NotNeeded may be
            // claimed.
            text = "undecided: " + without.Describe() + " without it";
            verdict = NeedsVerdict::Undecided;
            break;
    }
    if (detail != nullptr)
        *detail = std::move(text);
    return verdict;
}

const char* MechanicName(Mechanic mechanic) {
    switch (mechanic) {
        case Mechanic::Holes:
            return "holes";
        case Mechanic::RoughPatches:
            return "rough";
        case Mechanic::Belts:
            return "belts";
        case Mechanic::Teleporters:
            return "teleporters";
        case Mechanic::GroundSwitches:
            return "ground-switches";
        case Mechanic::BumpSwitches:
            return "bump-switches";
        case Mechanic::PassThroughBlockers:
            return "pass-through";
        case Mechanic::Colorers:
            return "colorers";
    }
    return "?";
}

Mechanic ParseMechanic(const std::string& name) {
    for (const Mechanic mechanic : ALL_MECHANICS)
        if (name == MechanicName(mechanic))
            return mechanic;
    // The names are collected only for the error text, so that a mistyped option shows what may be
    // written.
    std::string known;
    for (const Mechanic mechanic : ALL_MECHANICS)
        known += std::string(known.empty() ? "" : ", ") + MechanicName(mechanic);
    throw std::invalid_argument("unknown mechanic '" + name + "' (known: " + known + ")");
}

// Reads the mechanics off the board itself rather than the options, so it also works for templates
// and drawn boards. Null obstacles are skipped.
std::set<Mechanic> MechanicsOf(const PuzzleDescription& description) {
    std::set<Mechanic> found;
    for (const TileDescription& tile : description.m_tileDescriptions)
        if (tile.m_type == TileType::Hole)
            found.insert(Mechanic::Holes);
    for (const auto& obstacle : description.m_obstacleDescriptions)
        for (const Mechanic mechanic : ALL_MECHANICS)
            if (obstacle != nullptr && BelongsTo(*obstacle, mechanic))
                found.insert(mechanic);
    return found;
}

PuzzleDescription WithoutMechanic(const PuzzleDescription& description, Mechanic mechanic) {
    PuzzleDescription without;
    without.m_playerPosition = description.m_playerPosition;
    without.m_tileDescriptions = description.m_tileDescriptions;
    // Holes are filled rather than removed, so the board keeps its outline and every position
    // stays on a tile.
    if (mechanic == Mechanic::Holes)
        for (TileDescription& tile : without.m_tileDescriptions) tile.m_type = TileType::Ground;
    // Obstacles are cloned, not shared, and null ones are dropped.
    for (const auto& obstacle : description.m_obstacleDescriptions)
        if (obstacle != nullptr && !BelongsTo(*obstacle, mechanic))
            without.m_obstacleDescriptions.push_back(obstacle->Clone());
    return without;
}

// Builds the guid from the given generator, so the same seed and the same earlier draws give the
// same guid.
std::string PuzzleGenerator::GuidFrom(std::mt19937_64& random) {
    const uint64_t high = random();
    const uint64_t low = random();
    uint8_t bytes[16];
    // Most significant byte first: at i = 0 the shift is 56, at i = 7 it is 0. This fixes the text
    // whatever the machine's byte order.
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<uint8_t>(low >> (56 - 8 * i));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string text;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 grouping of hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

// Checks the options once, so that the drawing code can rely on them. The seed is read from
// _options because the parameter has been moved from by then, which needs _options to be declared
// before _random.
PuzzleGenerator::PuzzleGenerator(GeneratorOptions options)
    : _options(std::move(options)), _random(_options.seed) {
    for (const std::string& shape : _options.shapes)
        if (std::find_if(SHAPES.begin(), SHAPES.end(), [&shape](const char* s) { return shape == s; }) ==
            SHAPES.end())
            throw std::invalid_argument("unknown shape '" + shape + "'");
    if (_options.crates < 1 || _options.crates > 8)
        throw std::invalid_argument("between 1 and 8 coloured crates");
    // No more colours than crates means each colour gets at least one crate when they are dealt
    // out in turn.
    if (_options.colours < 1 || _options.colours > 4 || _options.colours > _options.crates)
        throw std::invalid_argument("between 1 and 4 colours, and no more than crates");
    if (_options.minTiles < 4 || _options.maxTiles < _options.minTiles)
        throw std::invalid_argument("the tile range must be at least 4 and not empty");
    if (_options.maxWidth < 2 || _options.maxHeight < 2)
        throw std::invalid_argument("the box must be at least 2 by 2");
    if (_options.minLength < 1 || _options.maxLength < _options.minLength)
        throw std::invalid_argument("the length range must start at 1 or more and not be empty");
    if (_options.boardTemplate)
        ParseBoardText(*_options.boardTemplate, true);  // throws for a bad template
}

// Returns a value from 0 to n - 1. For n of 0 or 1 it returns 0 without drawing, so such calls do
// not advance the sequence.
uint64_t PuzzleGenerator::Below(uint64_t n) {
    // Rejection keeps every value equally likely and the sequence the same on
    // every platform (std distributions are not specified to the bit).
    if (n <= 1)
        return 0;
    // The limit is a multiple of n, so each remainder occurs equally often below it. Values at or
    // above it are drawn again; for n = 10 these are only the topmost few of the 64-bit range.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t value = 0;
    do value = _random();
    while (value >= limit);
    return value % n;
}

// Draws one set of cells in the given style, in order of x, then z. The size may miss the tile
// range, as only some styles use the target and even those can fall short; MakeBoard checks the
// count and tries again.
std::vector<Vector3Int> PuzzleGenerator::MakeShape(const std::string& shape) {
    const int maxW = _options.maxWidth, maxH = _options.maxHeight;
    // Both ends of the range can occur: for 10 to 14 tiles this is 10 plus Below(5).
    const int target =
        _options.minTiles +
        static_cast<int>(Below(static_cast<uint64_t>(_options.maxTiles - _options.minTiles + 1)));
    // Both ends are included, so range(2, 5) draws from four values. When high is below low it
    // returns low.
    auto range = [this](int low, int high) {
        return low + static_cast<int>(Below(static_cast<uint64_t>(std::max(0, high - low) + 1)));
    };
    // A set, so overlapping pieces count each cell once, and its sorted order makes a random pick
    // by index repeatable.
    std::set<std::pair<int, int>> cells;
    auto rectangle = [&cells](int x0, int z0, int w, int h) {
        for (int x = x0; x < x0 + w; ++x)
            for (int z = z0; z < z0 + h; ++z) cells.insert({x, z});
    };
    auto grow = [&](int count, int x0, int x1) {
        // A random growth from a seed cell, inside columns x0..x1.
        if (cells.empty())
            cells.insert({range(x0, x1), range(0, maxH - 1)});
        // A step may land outside the area or on a cell already taken and then adds nothing. The
        // guard ends the loop when the area has no room for count cells.
        for (int guard = 0; static_cast<int>(cells.size()) < count && guard < 10000; ++guard) {
            auto it = cells.begin();
            std::advance(it, static_cast<long>(Below(cells.size())));
            static const int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            const auto* step = STEPS[Below(4)];
            const int x = it->first + step[0], z = it->second + step[1];
            if (x >= x0 && x <= x1 && z >= 0 && z < maxH)
                cells.insert({x, z});
        }
    };
    if (shape == "rect") {
        const int w = range(2, maxW);
        // Whole division gives the height: a target of 20 and a width of 6 give 3 rows, 18 cells
        // in all. The clamp keeps at least two rows inside the box.
        const int h = std::clamp(target / w, 2, maxH);
        rectangle(0, 0, w, h);
    } else if (shape == "blob") {
        grow(target, 0, maxW - 1);
    } else if (shape == "rooms") {
        const int rooms = range(2, 3);
        for (int i = 0; i < rooms; ++i) {
            const int w = range(2, std::min(4, maxW)), h = range(2, std::min(4, maxH));
            int x0 = 0, z0 = 0;
            if (!cells.empty()) {
                // The new room overlaps a cell of the rooms so far.
                auto it = cells.begin();
                std::advance(it, static_cast<long>(Below(cells.size())));
                // Shifting back by less than the room's width keeps the chosen cell inside it, and
                // the clamp does not lose it: with maxW 8, width 4, cell 7 and shift 1, the start
                // 6 becomes 4 and the room covers 4 to 7. This is what keeps the rooms joined.
                x0 = std::clamp(it->first - range(0, w - 1), 0, maxW - w);
                z0 = std::clamp(it->second - range(0, h - 1), 0, maxH - h);
            }
            rectangle(x0, z0, w, h);
        }
    } else if (shape == "ring") {
        const int w = range(std::min(4, maxW), maxW), h = range(std::min(4, maxH), maxH);
        const int t = range(1, 2);
        rectangle(0, 0, w, h);
        // Empties the middle and leaves a border t thick: 5 by 4 with t = 1 loses 3 by 2 cells and
        // keeps 14. A side of 2t or less has no middle, so the rectangle stays full.
        for (int x = t; x < w - t; ++x)
            for (int z = t; z < h - t; ++z) cells.erase({x, z});
    } else if (shape == "cross") {
        const int t = range(1, 2);
        // Each bar spans the whole box and only its offset is random, so the two must cross. In an
        // 8 by 6 box with t = 1 that is 8 + 6 - 1 = 13 cells.
        const int zBar = range(0, maxH - t), xBar = range(0, maxW - t);
        rectangle(0, zBar, maxW, t);
        rectangle(xBar, 0, t, maxH);
    } else if (shape == "ell") {
        const int t = range(1, 2);
        const int w = range(3, maxW), h = range(3, maxH);
        rectangle(0, 0, w, t);
        rectangle(0, 0, t, h);
        if (Below(2) == 1)
            rectangle(w - t, 0, t, range(t, h));  // sometimes a hook
    } else if (shape == "islands") {
        // Two pieces with a gap of one column: only a teleporter joins them.
        const int gap = range(2, std::max(2, maxW - 3));
        grow(target / 2, 0, gap - 1);
        std::set<std::pair<int, int>> left = cells;
        // The second growth needs an empty set: otherwise it would count the left piece's cells
        // and start from them instead of seeding its own side.
        cells.clear();
        grow(target, gap + 1, maxW - 1);
        cells.insert(left.begin(), left.end());
        // Left cells have x below the gap and right cells x above it. MakeBoard relies on this to
        // put pieces on a chosen side.
        _islandGap = gap;
    }
    std::vector<Vector3Int> out;
    out.reserve(cells.size());
    for (const auto& [x, z] : cells) out.push_back({x, 0, z});
    return out;
}

// Draws one board: cells first, then the player, crates with objectives, mechanics and walls, each
// on a cell of its own. Returns nothing when no shape fits or the cells run out; whether the board
// can be solved is left to the solver. The order of draws decides what a seed produces, so moving
// a step changes the boards of existing seeds.
std::optional<PuzzleDescription> PuzzleGenerator::MakeBoard(std::string& shape) {
    PuzzleDescription d;
    std::vector<Vector3Int> open;
    bool hasPlayer = false;
    // Cleared on each call, or the gap of an earlier islands board would steer the placement on
    // this one.
    _islandGap = -1;
    if (_options.boardTemplate) {
        ParsedBoard parsed = ParseBoardText(*_options.boardTemplate, true);
        d = std::move(parsed.description);
        open = std::move(parsed.openCells);
        hasPlayer = parsed.hasPlayer;
        shape = "template";
    } else {
        const bool teleporters = _options.mechanics.count(Mechanic::Teleporters) != 0;
        std::vector<std::string> shapes = _options.shapes;
        if (shapes.empty())
            for (const char* s : SHAPES) shapes.emplace_back(s);
        // Without teleporters nothing would join the two pieces, so islands is dropped even when
        // asked for; if it was the only shape, there is no board.
        if (!teleporters)
            std::erase(shapes, std::string("islands"));
        if (shapes.empty())
            return std::nullopt;
        shape = shapes[Below(shapes.size())];
        for (int i = 0; i < SHAPE_TRIES; ++i) {
            open = MakeShape(shape);
            const int n = static_cast<int>(open.size());
            if (n >= _options.minTiles && n <= _options.maxTiles)
                break;
            // Emptied so that after the last try an empty list means that no try fitted.
            open.clear();
        }
        if (open.empty())
            return std::nullopt;
        for (const Vector3Int& p : open) d.m_tileDescriptions.push_back({p, TileType::Ground});
    }
    // A Fisher-Yates shuffle: each position from the back swaps with itself or an earlier one.
    // After it, taking the last cell is a uniformly random choice.
    for (std::size_t i = open.size(); i > 1; --i) std::swap(open[i - 1], open[Below(i)]);

    bool ranOut = false;
    // Hands out each free cell once. When none is left it sets ranOut and returns a dummy cell, so
    // the placing code runs on without checks and the whole board is dropped at the end.
    auto take = [&open, &ranOut]() {
        if (open.empty()) {
            ranOut = true;
            return Vector3Int{0, 0, 0};
        }
        const Vector3Int p = open.back();
        open.pop_back();
        return p;
    };
    // A cell on the given side of the islands' gap (any cell without islands).
    auto takeSide = [&](bool left) {
        // With a gap at 3, left takes a cell with x below 3 and right any other. Searching from
        // the back keeps the shuffled order, and erase keeps it for later draws.
        for (std::size_t i = open.size(); i-- > 0;)
            if (_islandGap < 0 || (open[i].x < _islandGap) == left) {
                const Vector3Int p = open[i];
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                return p;
            }
        ranOut = true;
        return Vector3Int{0, 0, 0};
    };
    auto add = [&d](std::shared_ptr<ObstacleDescription> obstacle) {
        d.m_obstacleDescriptions.push_back(std::move(obstacle));
    };
    auto blocker = [&](BlockerType type) {
        auto b = At<BlockerDescription>(take());
        b->m_blockerType = type;
        add(b);
    };
    auto toggles = [&] {
        const int n = 1 + static_cast<int>(Below(2));
        for (int i = 0; i < n; ++i) blocker(Below(2) == 0 ? BlockerType::ToggleDown : BlockerType::ToggleUp);
    };

    // A template may already hold its player; on islands the player starts on the left piece.
    if (!hasPlayer)
        d.m_playerPosition = _islandGap >= 0 ? takeSide(true) : take();
    std::vector<std::shared_ptr<CrateDescription>> colouredCrates;
    for (int i = 0; i < _options.crates; ++i) {
        // Colours are dealt in turn from 1: three crates in two colours get 1, 2, 1. Each crate
        // comes with an objective of its colour, so their numbers match.
        const auto colour = static_cast<ObjectiveType>(1 + i % _options.colours);
        auto crate = At<CrateDescription>(take());
        crate->m_objectiveType = colour;
        auto objective = At<ObjectiveDescription>(take());
        objective->m_objectiveType = colour;
        colouredCrates.push_back(crate);
        add(crate);
        add(objective);
    }
    for (int i = 0; i < _options.plainCrates; ++i) add(At<CrateDescription>(take()));

    bool switchPlaced = false;
    for (const Mechanic mechanic : _options.mechanics) {
        switch (mechanic) {
            case Mechanic::Holes: {
                const int n = 1 + static_cast<int>(Below(2));
                for (int i = 0; i < n; ++i) {
                    const Vector3Int p = take();
                    // The tile already exists as ground and only its type changes. Its cell has
                    // left the free list, so nothing placed later lands in the hole.
                    for (TileDescription& tile : d.m_tileDescriptions)
                        if (tile.m_position == p)
                            tile.m_type = TileType::Hole;
                }
                break;
            }
            case Mechanic::RoughPatches: {
                const int n = 1 + static_cast<int>(Below(2));
                for (int i = 0; i < n; ++i) blocker(BlockerType::RoughPatch);
                break;
            }
            case Mechanic::Belts: {
                const int n = 1 + static_cast<int>(Below(3));
                for (int i = 0; i < n; ++i) {
                    auto belt = At<ConveyorBeltDescription>(take());
                    belt->m_direction = static_cast<Direction>(Below(4));
                    add(belt);
                }
                break;
            }
            case Mechanic::Teleporters: {
                // One end on each side of the gap, each naming the other as its destination, so
                // the islands are joined in both directions. On other shapes both ends can be
                // anywhere.
                auto first = At<TeleporterDescription>(takeSide(true));
                auto second = At<TeleporterDescription>(takeSide(false));
                first->m_teleportDestination = second->m_position;
                second->m_teleportDestination = first->m_position;
                add(first);
                add(second);
                break;
            }
            case Mechanic::GroundSwitches:
            case Mechanic::BumpSwitches: {
                auto sw = At<SwitchDescription>(take());
                sw->m_switchType =
                    mechanic == Mechanic::GroundSwitches ? SwitchType::Ground : SwitchType::Bump;
                add(sw);
                // Every switch brings one or two toggle blockers, so that it has something to act
                // on.
                toggles();
                switchPlaced = true;
                break;
            }
            case Mechanic::PassThroughBlockers: {
                const int n = 1 + static_cast<int>(Below(2));
                for (int i = 0; i < n; ++i)
                    blocker(Below(2) == 0 ? BlockerType::PassThroughDown : BlockerType::PassThroughUp);
                break;
            }
            case Mechanic::Colorers: {
                // The crate starts in another colour (or none): only the colorer can make it right.
                const std::shared_ptr<CrateDescription>& crate = colouredCrates.front();
                auto colorer = At<ColorerDescription>(take());
                colorer->m_colorerObjectiveType = crate->m_objectiveType;
                const int other = static_cast<int>(Below(static_cast<uint64_t>(_options.colours)));
                // The objective keeps the old colour. With two colours and a crate of colour 1,
                // drawing 0 would give 1 again and so becomes None, while drawing 1 gives colour
                // 2. With a single colour it is always None.
                crate->m_objectiveType = other + 1 == static_cast<int>(colorer->m_colorerObjectiveType)
                                             ? ObjectiveType::None
                                             : static_cast<ObjectiveType>(other + 1);
                add(colorer);
                break;
            }
        }
    }
    if (_options.mechanics.count(Mechanic::PassThroughBlockers) != 0 && !switchPlaced) {
        // Pass-through blockers with nothing to move them would be walls for crates only.
        auto sw = At<SwitchDescription>(take());
        sw->m_switchType = Below(2) == 0 ? SwitchType::Ground : SwitchType::Bump;
        add(sw);
    }
    // The number is fixed before placing, because each wall shrinks the free list: a density of
    // 0.2 with 13 cells left rounds 2.6 to 3 walls.
    const auto walls =
        static_cast<std::size_t>(std::lround(_options.wallDensity * static_cast<double>(open.size())));
    for (std::size_t i = 0; i < walls && !open.empty(); ++i) blocker(BlockerType::Basic);
    if (ranOut)
        return std::nullopt;
    return d;
}

// Draws boards until one passes every test, and returns nothing once the attempts are used up.
// Cheap tests come first; solving without each mechanic, which takes a further solve per mechanic,
// comes late. Every rejected attempt adds to exactly one counter.
std::optional<Candidate> PuzzleGenerator::Next() {
    // The attempts are not reset here, so the maximum covers repeated calls together and not each
    // call alone.
    while (_stats.attempts < _options.maxAttempts) {
        ++_stats.attempts;
        std::string shape;
        std::optional<PuzzleDescription> board = MakeBoard(shape);
        if (!board) {
            ++_stats.invalid;
            continue;
        }
        const std::string compact = Compact(*board);
        // The compact string stands for the whole board. It is stored before solving, so a board
        // that failed once is not solved again.
        if (!_seenBoards.insert(compact).second) {
            ++_stats.duplicates;
            continue;
        }
        SolveOptions options;
        options.limits = _options.limits;
        // Searching past the longest allowed solution would be wasted; hitting this limit is
        // counted as out of length, not as undecided.
        options.limits.maxPlays = static_cast<std::size_t>(_options.maxLength);
        SolveResult result;
        try {
            result = PuzzleSolver::Solve(compact, options);
        } catch (const BadPuzzleError&) {
            ++_stats.invalid;
            continue;
        }
        if (result.status == SolveResult::Status::Exhausted) {
            ++_stats.unsolved;
            continue;
        }
        if (result.status == SolveResult::Status::PlayLimit) {
            ++_stats.outOfLength;
            continue;
        }
        if (result.status != SolveResult::Status::Solved) {
            ++_stats.undecided;
            continue;
        }
        // A solution that was not confirmed by the recheck is not handed out, even though the
        // search found it.
        if (!result.recheckedAtReferenceRate) {
            ++_stats.invalid;
            continue;
        }
        const auto length = result.solution.size();
        if (static_cast<int>(length) < _options.minLength || static_cast<int>(length) > _options.maxLength) {
            ++_stats.outOfLength;
            continue;
        }
        Candidate candidate;
        // Stops at the first mechanic that is not needed, since one is enough to reject the board.
        // For an accepted board the map therefore holds all of them.
        const NeedsVerdict verdict =
            TestNeeds(*board, length, _options.limits, _options.strictNeeds, true, candidate.needs);
        if (verdict == NeedsVerdict::NotNeeded) {
            ++_stats.mechanicNotNeeded;
            continue;
        }
        if (verdict == NeedsVerdict::Undecided) {
            ++_stats.undecided;
            continue;
        }
        candidate.mechanics = MechanicsOf(*board);
        // Boards whose solutions play alike count as duplicates even when their layouts differ.
        // The key joins length, plays by action, obstacle info and mechanics, such as
        // "6|4/2/0|...|holes|belts". It is stored only at this point, so a board rejected earlier
        // does not block a later one of the same kind.
        std::string kind = std::to_string(length) + "|" + PlayKinds(result.solution) + "|" +
                           std::to_string(ObstaclesInfo(*board));
        for (const Mechanic mechanic : candidate.mechanics) kind += std::string("|") + MechanicName(mechanic);
        if (!_seenKinds.insert(kind).second) {
            ++_stats.duplicates;
            continue;
        }
        candidate.proof = result.Describe();
        candidate.solved = true;
        // The guid comes from the same random generator as the boards, so each accepted candidate
        // also shifts the draws that follow.
        candidate.record = MakeRecord(*board, compact, result.solution, GuidFrom(_random));
        // Moved out only now: the record and the mechanics above still read the board.
        candidate.description = std::move(*board);
        candidate.solution = result.solution;
        candidate.states = result.statesStored;
        candidate.shape = shape;
        ++_stats.accepted;
        return candidate;
    }
    return std::nullopt;
}

// Solves a given board and reports on it, whatever the outcome: an unsolved one still comes back
// with its record and proof text. Unlike Next, it does not catch BadPuzzleError and applies no
// length or duplicate filter.
Candidate PuzzleGenerator::Prove(const PuzzleDescription& description, const SolverLimits& limits,
                                 bool strictNeeds, uint64_t guidSeed) {
    Candidate candidate;
    const std::string compact = Compact(description);
    SolveOptions options;
    options.limits = limits;
    const SolveResult result = PuzzleSolver::Solve(compact, options);
    candidate.proof = result.Describe();
    candidate.solved = result.status == SolveResult::Status::Solved && result.recheckedAtReferenceRate;
    std::mt19937_64 random(guidSeed);
    candidate.record = MakeRecord(description, compact, result.solution, GuidFrom(random));
    // The record was filled from whatever the solver returned, so its solution is removed unless
    // it was both found and confirmed.
    if (!candidate.solved)
        candidate.record.m_solution.reset();
    candidate.description = description;
    candidate.solution = result.solution;
    candidate.states = result.statesStored;
    candidate.shape = "drawn";
    candidate.mechanics = MechanicsOf(description);
    // The verdict is ignored and the test runs through every mechanic, because here the text for
    // each one is the result. Without a solution there is no length to compare with, so the map
    // stays empty.
    if (candidate.solved)
        TestNeeds(description, result.solution.size(), limits, strictNeeds, false, candidate.needs);
    return candidate;
}

}  // namespace sw::solver
