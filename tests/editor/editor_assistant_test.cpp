// The assistant: the solver on a worker thread says, while the maker edits,
// whether the board can be solved and how short the best solution is, and
// which mechanics that solution does without; each edit starts it again.
#include <gtest/gtest.h>

#include "editor/editor_assistant.h"
#include "editor_fixture.h"

namespace sw::testing {
namespace {

using Tool = EditionTool;
using Verdict = EditorAssistant::Verdict;

class EditorAssistantTest : public EditorTest {
protected:
    EditorAssistant& Assistant() const { return *EditorAssistant::Instance; }

    // Frames until the search has started, then the worker's answer.
    const EditorAssistant::Answer& Ask() {
        for (int i = 0; i < 20; ++i) m_runtime->RunFrame();
        Assistant().WaitForAnswer();
        m_runtime->RunFrame();
        return Assistant().CurrentAnswer();
    }
};

TEST_F(EditorAssistantTest, ReportsTheShortestSolutionOfTheBoardAsEdited) {
    OpenEditor(SmallPuzzle(std::nullopt));
    const auto& first = Ask();
    EXPECT_EQ(first.verdict, Verdict::Solvable);
    EXPECT_EQ(first.shortest, (std::vector<PlayerPlay>{PUSH_RIGHT}));
    EXPECT_TRUE(first.mechanicsChecked);
    EXPECT_TRUE(first.unneededMechanics.empty());

    // A wall between the crate and its objective: the answer is about the new
    // board, not the old one.
    Tap(Tool::Blocker, 2, 0);
    EXPECT_EQ(Assistant().CurrentAnswer().verdict, Verdict::Searching);
    const auto& second = Ask();
    EXPECT_NE(second.verdict, Verdict::Solvable);
    EXPECT_EQ(Assistant().SearchesStarted(), 2);
}

TEST_F(EditorAssistantTest, ABoardWithoutCratesOrObjectivesNeedsGoalsAndIsNotSearched) {
    OpenEditor();
    EXPECT_EQ(Ask().verdict, Verdict::NeedsGoals);
    Tap(Tool::Objective, 2, 0);
    EXPECT_EQ(Ask().verdict, Verdict::NeedsGoals);
    EXPECT_EQ(Assistant().SearchesStarted(), 0);
}

TEST_F(EditorAssistantTest, AHalfPlacedTeleporterIsLeftOutOfTheSearch) {
    OpenEditor(SmallPuzzle(std::nullopt));
    Tap(Tool::Teleporter, 0, 1);
    EXPECT_EQ(Ask().verdict, Verdict::Solvable);
}

TEST_F(EditorAssistantTest, PointsOutAMechanicTheShortestSolutionDoesNotNeed) {
    // A belt far from the crate's way.
    PuzzleDescription board = ParseBoard({"v...", "P1.A"});
    OpenEditor(MakePuzzleData(board));
    const auto& answer = Ask();
    ASSERT_EQ(answer.verdict, Verdict::Solvable);
    EXPECT_TRUE(answer.mechanicsChecked);
    EXPECT_EQ(answer.unneededMechanics, (std::vector<std::string>{"belts"}));
}

TEST_F(EditorAssistantTest, ASearchBeyondItsLimitsIsNotProven) {
    OpenEditor(SmallPuzzle(std::nullopt));
    Assistant().SetSearchLimits(1, EditorAssistant::MAX_SECONDS);
    Tap(Tool::Tile, 5, 5);
    EXPECT_EQ(Ask().verdict, Verdict::NotProven);
}

}  // namespace
}  // namespace sw::testing
