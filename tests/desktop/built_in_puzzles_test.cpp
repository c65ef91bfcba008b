// The catalogue the game ships opens on every board: each built-in puzzle
// decodes, is solved by its own reference solution on the real board, and
// can be told from the others by its guid.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data/game_manager.h"
#include "platform/engine/log.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/solution_code.h"
#include "solver/solution_verifier.h"

namespace sw {
namespace {

// <repository>/tests/data -> <repository>/assets/puzzles/catalogue.json
std::filesystem::path Catalogue() {
    return std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets" /
           GameManager::CATALOGUE_ASSET;
}

TEST(BuiltInPuzzles, EveryOneIsSolvedByItsReferenceSolution) {
    ASSERT_TRUE(std::filesystem::exists(Catalogue())) << Catalogue();
    engine::LogCapture log;
    const auto catalogue = GameManager::LoadPuzzlesData(Catalogue());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    ASSERT_FALSE(catalogue->m_puzzlesData.empty());
    std::set<std::string> guids;
    for (const PuzzleData& puzzle : catalogue->m_puzzlesData) {
        SCOPED_TRACE(puzzle.m_guid);
        EXPECT_TRUE(guids.insert(puzzle.m_guid).second) << "a guid used twice";
        const auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(puzzle.m_jsonZipped);
        EXPECT_EQ(puzzle.m_size, static_cast<int32_t>(description->m_tileDescriptions.size()));
        ASSERT_TRUE(puzzle.HasSolution());
        std::vector<PlayerPlay> plays;
        for (const int32_t code : *puzzle.m_solution)
            plays.push_back({SolutionCodeAction(code), SolutionCodeDirection(code)});
        const solver::VerifyResult result = solver::SolutionVerifier::Verify(puzzle.m_jsonZipped, plays);
        EXPECT_TRUE(result.solved);
        EXPECT_EQ(result.solvedAfter, static_cast<int>(plays.size()));
    }
}

}  // namespace
}  // namespace sw
