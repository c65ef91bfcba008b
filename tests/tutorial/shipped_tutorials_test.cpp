// The tutorials as the game ships them (assets/tutorials/tutorials.json),
// checked against the built-in catalogue they teach.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/game_manager.h"
#include "platform/engine/data_folder.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzle_serializer.h"
#include "tutorial/tutorial_steps.h"
#include "tutorial/tutorials_data.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using Description = PuzzleDescription;

// Goes two levels up from the test data directory and then into assets, so root/tests/data leads
// to root/assets. The macro must not end in a slash, because parent_path would then strip only the
// slash.
fs::path Assets() {
    return fs::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets";
}

// Read and parsed once, on the first call. A failure is reported in the test that happens to call
// first, and an empty set is returned so that callers fail on their own assertions and not on a
// missing value. The error text stays empty if the file itself could not be read.
const TutorialsData& Shipped() {
    static const TutorialsData data = [] {
        std::string error;
        const std::optional<std::string> text = engine::files::ReadFile(Assets() / TutorialsData::ASSET);
        std::optional<TutorialsData> parsed = text ? TutorialsData::FromJson(*text, &error) : std::nullopt;
        EXPECT_TRUE(parsed) << error;
        return parsed ? std::move(*parsed) : TutorialsData{};
    }();
    return data;
}

// Loaded once and kept in file order. That order matters: the tutorials refer to puzzles by their
// index in this list.
const std::vector<PuzzleData>& Catalogue() {
    static const std::vector<PuzzleData> puzzles =
        GameManager::LoadPuzzlesData(Assets() / GameManager::CATALOGUE_ASSET)->m_puzzlesData;
    return puzzles;
}

// The pointer leads into the static data of Shipped, so it stays valid for the rest of the run. It
// is null when no tutorial has the name.
const Tutorial* Named(const std::string& name) {
    for (const Tutorial& t : Shipped().m_tutorials)
        if (t.m_name == name)
            return &t;
    return nullptr;
}

using Shows = std::function<bool(const Description&, const std::vector<PlayerPlay>&)>;

// Turns a question about one obstacle into a question about a whole puzzle, true if at least one
// obstacle fits. The predicate is captured by value because the returned function outlives this
// call.
Shows HasObstacle(std::function<bool(const Description::ObstacleDescription&)> is) {
    return [is](const Description& d, const std::vector<PlayerPlay>&) {
        return std::any_of(d.m_obstacleDescriptions.begin(), d.m_obstacleDescriptions.end(),
                           [&](const auto& o) { return is(*o); });
    };
}

// The types are alternatives: one blocker of any listed type is enough. Obstacles that are not
// blockers give a null cast and do not match.
Shows Blocker(std::vector<BlockerType> types) {
    return HasObstacle([types](const Description::ObstacleDescription& o) {
        const auto* b = dynamic_cast<const Description::BlockerDescription*>(&o);
        return b != nullptr && std::find(types.begin(), types.end(), b->m_blockerType) != types.end();
    });
}

Shows Switch(SwitchType type) {
    return HasObstacle([type](const Description::ObstacleDescription& o) {
        const auto* s = dynamic_cast<const Description::SwitchDescription*>(&o);
        return s != nullptr && s->m_switchType == type;
    });
}

// The type tag is enough here, so no cast to a particular description is needed.
Shows Kind(ObstacleType type) {
    return HasObstacle([type](const Description::ObstacleDescription& o) { return o.m_type == type; });
}

// Looks at the moves of the stored solution and ignores the board.
Shows Plays(PlayerAction action) {
    return [action](const Description&, const std::vector<PlayerPlay>& plays) {
        return std::any_of(plays.begin(), plays.end(),
                           [&](const PlayerPlay& p) { return p.m_playerAction == action; });
    };
}

// Each idea's tutorial opens on the first built-in puzzle that shows it, so
// moving puzzles about cannot leave a tutorial on the wrong board.
TEST(ShippedTutorials, EachIdeaIsTaughtOnTheFirstBuiltInPuzzleThatShowsIt) {
    struct Idea {
        const char* tutorial;
        Shows shows;
    };
    // The names must match the shipped tutorials letter for letter, since Named compares them
    // exactly; renaming a tutorial means changing it here too.
    const Idea ideas[] = {
        {"Tools and the push", Plays(PlayerAction::Push)},
        {"Pull and the claw", Plays(PlayerAction::Pull)},
        {"Holes",
         [](const Description& d, const std::vector<PlayerPlay>&) {
             return std::any_of(d.m_tileDescriptions.begin(), d.m_tileDescriptions.end(),
                                [](const auto& t) { return t.m_type == TileType::Hole; });
         }},
        {"Rough patches", Blocker({BlockerType::RoughPatch})},
        {"Belts", Kind(ObstacleType::ConveyorBelt)},
        {"Teleporters", Kind(ObstacleType::Teleporter)},
        {"Ground switches and toggle walls", Switch(SwitchType::Ground)},
        {"Bump switches", Switch(SwitchType::Bump)},
        {"Pass-through walls", Blocker({BlockerType::PassThroughDown, BlockerType::PassThroughUp})},
        {"Colorers", Kind(ObstacleType::Colorer)},
    };
    ASSERT_FALSE(Catalogue().empty());
    for (const Idea& idea : ideas) {
        SCOPED_TRACE(idea.tutorial);
        const Tutorial* tutorial = Named(idea.tutorial);
        ASSERT_NE(tutorial, nullptr);
        // -1 means not found yet. The loop condition tests it as well, so the search ends at the
        // first match and later puzzles cannot replace it.
        int first = -1;
        for (std::size_t i = 0; i < Catalogue().size() && first < 0; ++i) {
            const PuzzleData& puzzle = Catalogue()[i];
            const auto description =
                PuzzleSerializer::DecodeZippedShortPuzzleDescription(puzzle.m_jsonZipped);
            // A puzzle without a stored solution is decoded from an empty list of codes, so it can
            // still match on its board.
            if (idea.shows(*description,
                           DecodeSolutionCodes(puzzle.m_solution.value_or(std::vector<int32_t>{})).m_plays))
                first = static_cast<int>(i);
        }
        // Asserted because the index is used below to fetch the board; -1 cast to an unsigned size
        // would point far outside the catalogue.
        ASSERT_GE(first, 0) << "no built-in puzzle shows it";
        const TutorialStep& start = *tutorial->_tutorialSteps.front();
        EXPECT_EQ(start._startEvent, TutorialGameEvent::PuzzleIntroFinished);
        // The second parameter is the index of the puzzle: if the idea first appears at index 4,
        // the parameters must be 0 and 4. Inserting or moving puzzles in the catalogue can
        // therefore make this fail until the tutorial is updated.
        EXPECT_EQ(start._startParams, (std::vector<float>{0.0f, static_cast<float>(first)}));

        // Its arrows point at cells of that board.
        const auto board = PuzzleSerializer::DecodeZippedShortPuzzleDescription(
            Catalogue()[static_cast<std::size_t>(first)].m_jsonZipped);
        for (const auto& step : tutorial->_tutorialSteps) {
            const auto* text = dynamic_cast<const ShowTextTutorialStep*>(step.get());
            // Other kinds of step, and texts that point at something other than a tile, have no
            // cell to check.
            if (text == nullptr || !text->_pointAt.starts_with("tile:"))
                continue;
            int x = 0, z = 0;
            // Both numbers must be read, x first and then z: "tile:3,4" gives x 3 and z 4. Fewer
            // than two ends the test, since the coordinates would be meaningless.
            ASSERT_EQ(std::sscanf(text->_pointAt.c_str(), "tile:%d,%d", &x, &z), 2) << text->_pointAt;
            // Any tile description at that position counts as a cell, whatever its type, so an
            // arrow may also point at a hole.
            EXPECT_TRUE(
                std::any_of(board->m_tileDescriptions.begin(), board->m_tileDescriptions.end(),
                            [&](const auto& t) { return t.m_position.x == x && t.m_position.z == z; }))
                << text->_pointAt << " is not a cell of the board";
        }
    }
}

TEST(ShippedTutorials, EveryTutorialEndsWithItsTextHidden) {
    ASSERT_FALSE(Shipped().m_tutorials.empty());
    for (const Tutorial& tutorial : Shipped().m_tutorials) {
        // Follows the steps in order, so the last show or hide decides. Several texts in a row
        // need just one hide after them, and a tutorial that shows no text passes.
        bool shown = false;
        for (const auto& step : tutorial._tutorialSteps) {
            if (dynamic_cast<const ShowTextTutorialStep*>(step.get()) != nullptr)
                shown = true;
            if (dynamic_cast<const HideTextTutorialStep*>(step.get()) != nullptr)
                shown = false;
        }
        EXPECT_FALSE(shown) << tutorial.m_name << " leaves its bubble on the screen";
    }
}

}  // namespace
}  // namespace sw
