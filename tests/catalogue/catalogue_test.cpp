// The built-in catalogue as the game ships it (assets/puzzles/catalogue.json):
// every record complete and consistent with its board, every reference
// replayed to a solve at 60 frames per second in exactly its length, and the
// solver's proof, puzzle by puzzle, that no shorter solution exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "data/game_manager.h"
#include "data/time_manager.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/board_text.h"
#include "solver/headless_board.h"
#include "solver/puzzle_generator.h"
#include "solver/puzzle_solver.h"
#include "solver/solution_replay.h"

namespace sw {
namespace {

// The selection pages' size: a page is cut every six puzzles.
constexpr std::size_t PUZZLES_PER_PAGE = 6;
constexpr std::size_t MIN_PAGES = 20;

std::filesystem::path CataloguePath() {
    // tests/data -> the repository's assets.
    return std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets" /
           GameManager::CATALOGUE_ASSET;
}

const std::vector<PuzzleData>& Catalogue() {
    static const std::vector<PuzzleData> puzzles =
        GameManager::LoadPuzzlesData(CataloguePath())->m_puzzlesData;
    return puzzles;
}

std::string Where(std::size_t index) {
    return "puzzle " + std::to_string(index % PUZZLES_PER_PAGE + 1) + " of page " +
           std::to_string(index / PUZZLES_PER_PAGE + 1);
}

std::vector<PlayerPlay> Reference(const PuzzleData& puzzle) {
    return DecodeSolutionCodes(puzzle.m_solution.value_or(std::vector<int32_t>{})).m_plays;
}

// --- likeness: a board turned, mirrored or shifted, or with its colours or
// teleporter pairs renamed, is the same puzzle ---------------------------------

using Cells = std::map<std::pair<int, int>, std::string>;

Cells CellsOf(const solver::BoardText& text) {
    Cells cells;
    const int height = static_cast<int>(text.rows.size());
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < static_cast<int>(text.rows[static_cast<std::size_t>(r)].size()); ++x) {
            const char c = text.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
            if (c != ' ')
                cells[{x, height - 1 - r}] = std::string(1, c);
        }
    for (const std::string& line : text.extras) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "tp") {
            int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
            std::string type;
            in >> x1 >> z1 >> x2 >> z2 >> type;
            cells[{x1, z1}] = cells[{x2, z2}] = "t" + type.substr(type.size() - 1);
        } else {
            int x = 0, z = 0, colour = 0;
            in >> x >> z >> colour;
            cells[{x, z}] = "k" + std::to_string(colour);
        }
    }
    return cells;
}

// Colours and pairs renumbered in reading order, positions from the top left.
std::string Relabelled(const Cells& cells) {
    int x0 = INT32_MAX, z1 = INT32_MIN;
    for (const auto& [at, c] : cells) {
        x0 = std::min(x0, at.first);
        z1 = std::max(z1, at.second);
    }
    std::vector<std::pair<int, int>> order;
    for (const auto& [at, c] : cells) order.push_back(at);
    std::sort(order.begin(), order.end(), [z1](auto a, auto b) {
        return std::make_pair(z1 - a.second, a.first) < std::make_pair(z1 - b.second, b.first);
    });
    std::map<char, char> colours, pairs;
    auto renamed = [](std::map<char, char>& names, char name) {
        return names.emplace(name, static_cast<char>('1' + names.size())).first->second;
    };
    std::string out;
    for (const auto& at : order) {
        std::string c = cells.at(at);
        if (c.size() == 1 && c[0] >= '1' && c[0] <= '4') {
            c = std::string(1, renamed(colours, c[0]));
        } else if (c.size() == 1 && c[0] >= 'A' && c[0] <= 'D') {
            c = std::string(
                1, static_cast<char>('A' + (renamed(colours, static_cast<char>('1' + c[0] - 'A')) - '1')));
        } else if (c[0] == 'k' && c[1] != '0') {
            c = std::string("k") + renamed(colours, c[1]);
        } else if (c[0] == 't' && c.size() == 2) {
            c = std::string("t") + renamed(pairs, c[1]);
        }
        out += std::to_string(at.first - x0) + "," + std::to_string(z1 - at.second) + "=" + c + ";";
    }
    return out;
}

std::string Likeness(const PuzzleDescription& description) {
    const Cells cells = CellsOf(solver::DrawBoardText(description));
    static const std::map<char, char> TURN = {{'^', '>'}, {'>', 'v'}, {'v', '<'}, {'<', '^'}};
    static const std::map<char, char> MIRROR = {{'>', '<'}, {'<', '>'}};
    std::string least;
    for (int turns = 0; turns < 4; ++turns)
        for (const bool mirror : {false, true}) {
            Cells moved;
            for (auto [at, c] : cells) {
                auto [x, z] = at;
                for (int i = 0; i < turns; ++i) {
                    std::tie(x, z) = std::make_pair(z, -x);
                    if (TURN.count(c[0]))
                        c = std::string(1, TURN.at(c[0]));
                }
                if (mirror) {
                    x = -x;
                    if (MIRROR.count(c[0]))
                        c = std::string(1, MIRROR.at(c[0]));
                }
                moved[{x, z}] = c;
            }
            const std::string form = Relabelled(moved);
            if (least.empty() || form < least)
                least = form;
        }
    return least;
}

TEST(LikenessTest, TurnedMirroredAndRecolouredBoardsAreAlike) {
    const auto parse = [](std::vector<std::string> rows, std::vector<std::string> extras = {}) {
        return solver::ParseBoardText({std::move(rows), std::move(extras)}).description;
    };
    const std::string board = Likeness(parse({"P.1>", "..A#", "#2B."}));
    EXPECT_EQ(Likeness(parse({"<1.P", "#A..", ".B2#"})), board) << "mirrored, the belt too";
    EXPECT_EQ(Likeness(parse({"P.2>", "..B#", "#1A."})), board) << "colours swapped";
    EXPECT_EQ(Likeness(parse({"#.P", "2..", "BA1", ".#v"})), board) << "turned a quarter";
    EXPECT_NE(Likeness(parse({"P.1<", "..A#", "#2B."})), board) << "a belt the other way";
    EXPECT_NE(Likeness(parse({"P.1>", "..B#", "#2A."})), board) << "the objectives swapped";
    EXPECT_EQ(Likeness(parse({"P...", "1A.."}, {"tp 1 1 3 1 type1", "co 3 0 2"})),
              Likeness(parse({"P...", "1A.."}, {"tp 1 1 3 1 type3", "co 3 0 2"})))
        << "another pair colour";
}

// --- the quick checks --------------------------------------------------------

TEST(CatalogueTest, FillsAtLeastTwentyWholePages) {
    const auto& puzzles = Catalogue();
    ASSERT_FALSE(puzzles.empty()) << CataloguePath() << " did not load";
    EXPECT_GE(puzzles.size(), MIN_PAGES * PUZZLES_PER_PAGE);
    EXPECT_EQ(puzzles.size() % PUZZLES_PER_PAGE, 0u) << "the last page is not full";
}

TEST(CatalogueTest, RecordsAreCompleteAndAgreeWithTheirBoards) {
    const std::regex guidForm("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    std::set<std::string> guids, shortIds;
    const auto& puzzles = Catalogue();
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        SCOPED_TRACE(Where(i));
        const PuzzleData& puzzle = puzzles[i];
        EXPECT_TRUE(std::regex_match(puzzle.m_guid, guidForm)) << puzzle.m_guid;
        EXPECT_TRUE(guids.insert(puzzle.m_guid).second) << "guid " << puzzle.m_guid << " twice";
        EXPECT_TRUE(shortIds.insert(puzzle.GetShortID()).second)
            << "short id " << puzzle.GetShortID() << " twice";
        EXPECT_EQ(puzzle.m_creatorName, "Slidewise");
        EXPECT_TRUE(TimeManager::ParseInvariant(puzzle.m_creationTime).has_value()) << puzzle.m_creationTime;
        ASSERT_TRUE(puzzle.HasSolution());
        const DecodedSolution solution = DecodeSolutionCodes(*puzzle.m_solution);
        EXPECT_EQ(solution.m_firstBadCode, -1);

        std::shared_ptr<PuzzleDescription> description;
        ASSERT_NO_THROW(description =
                            PuzzleSerializer::DecodeZippedShortPuzzleDescription(puzzle.m_jsonZipped));
        EXPECT_EQ(puzzle.m_size, static_cast<int32_t>(description->m_tileDescriptions.size()));
        EXPECT_EQ(puzzle.m_obstaclesInfo, solver::ObstaclesInfo(*description));
        // Written as the game writes a compact string, so that it reads back the same.
        EXPECT_EQ(StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(*description)),
                  puzzle.m_jsonZipped);
    }
}

TEST(CatalogueTest, NoTwoPuzzlesAreAlike) {
    std::map<std::string, std::size_t> seen;
    const auto& puzzles = Catalogue();
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        const auto description =
            PuzzleSerializer::DecodeZippedShortPuzzleDescription(puzzles[i].m_jsonZipped);
        const auto [at, fresh] = seen.emplace(Likeness(*description), i);
        EXPECT_TRUE(fresh) << Where(i) << " is " << Where(at->second) << " again";
    }
}

TEST(CatalogueTest, LengthsGrowFromAFewPlaysToLongPuzzles) {
    const auto& puzzles = Catalogue();
    ASSERT_GE(puzzles.size(), MIN_PAGES * PUZZLES_PER_PAGE);
    // The first page is learnt in one to three plays; the first puzzle is the simplest.
    for (std::size_t i = 0; i < PUZZLES_PER_PAGE; ++i)
        EXPECT_LE(puzzles[i].m_solution->size(), 3u) << Where(i);
    EXPECT_EQ(puzzles[0].m_solution->size(), 1u);
    // The last page is the longest.
    std::size_t longest = 0, lastPageShortest = SIZE_MAX;
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        longest = std::max(longest, puzzles[i].m_solution->size());
        if (i >= puzzles.size() - PUZZLES_PER_PAGE)
            lastPageShortest = std::min(lastPageShortest, puzzles[i].m_solution->size());
    }
    // The length climbs page by page without a jump: a page's puzzles are on
    // average at most half as long again as the page before's (or two plays
    // longer, while pages still count in ones), and the last page starts
    // beyond the average of the page before.
    std::vector<double> means;
    for (std::size_t first = 0; first + PUZZLES_PER_PAGE <= puzzles.size(); first += PUZZLES_PER_PAGE) {
        double sum = 0;
        for (std::size_t i = first; i < first + PUZZLES_PER_PAGE; ++i) sum += puzzles[i].m_solution->size();
        means.push_back(sum / PUZZLES_PER_PAGE);
    }
    for (std::size_t page = 1; page < means.size(); ++page)
        EXPECT_LE(means[page], std::max(1.5 * means[page - 1], means[page - 1] + 2.0))
            << "page " << page + 1 << " averages " << means[page] << " plays after " << means[page - 1];
    EXPECT_GT(static_cast<double>(lastPageShortest), means[means.size() - 2]);
    EXPECT_EQ(*std::max_element(means.begin(), means.end()), means.back());
    EXPECT_EQ(
        longest,
        std::max_element(puzzles.end() - PUZZLES_PER_PAGE, puzzles.end(), [](const auto& a, const auto& b) {
            return a.m_solution->size() < b.m_solution->size();
        })->m_solution->size());
}

// --- per puzzle: the replay and the proof --------------------------------------

std::vector<std::size_t> CatalogueIndices() {
    std::vector<std::size_t> indices(Catalogue().size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
    return indices;
}

std::string PuzzleName(const ::testing::TestParamInfo<std::size_t>& info) {
    char name[32];
    std::snprintf(name, sizeof name, "Page%02zu_Puzzle%zu", info.param / PUZZLES_PER_PAGE + 1,
                  info.param % PUZZLES_PER_PAGE + 1);
    return name;
}

class CataloguePuzzle : public ::testing::TestWithParam<std::size_t> {
protected:
    const PuzzleData& Puzzle() const { return Catalogue()[GetParam()]; }
};

TEST_P(CataloguePuzzle, ReferenceSolvesAtSixtyFramesPerSecondInExactlyItsLength) {
    const PuzzleData& puzzle = Puzzle();
    const std::vector<PlayerPlay> plays = Reference(puzzle);
    ASSERT_FALSE(plays.empty());
    const auto board =
        std::make_unique<HeadlessBoard>(std::make_shared<PuzzleData>(puzzle), HeadlessBoard::Options{});
    const auto length = static_cast<int32_t>(plays.size());
    const ReplayOutcome outcome = ReplayPlays(*board, plays, length);
    EXPECT_TRUE(outcome.finished) << "a play never came to rest";
    EXPECT_TRUE(outcome.solved);
    // A solve before the last play would have cut the list short.
    EXPECT_EQ(outcome.plays, length);
    EXPECT_EQ(outcome.stars, 3);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CataloguePuzzle, ::testing::ValuesIn(CatalogueIndices()), PuzzleName);

// The proof: the breadth-first search on the game's own board finds no
// solution shorter than the reference (and one of its length, re-checked at
// 60 frames per second). A suite of its own so that it can be run or left
// out by name (ctest -R CatalogueProof, -E CatalogueProof).
class CatalogueProof : public CataloguePuzzle {};

TEST_P(CatalogueProof, NoSolutionIsShorterThanTheReference) {
    const PuzzleData& puzzle = Puzzle();
    const solver::SolveResult result = solver::PuzzleSolver::Solve(puzzle.m_jsonZipped);
    ASSERT_EQ(result.status, solver::SolveResult::Status::Solved) << result.Describe();
    EXPECT_EQ(result.solution.size(), puzzle.m_solution->size()) << result.Describe();
    EXPECT_TRUE(result.recheckedAtReferenceRate) << result.recheckNote;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueProof, ::testing::ValuesIn(CatalogueIndices()), PuzzleName);

}  // namespace
}  // namespace sw
