/*
 * Raises game events on a tutorial screen and checks which step, text and list of finished
 * tutorials result. JSON is parsed by TutorialsData, filtered by screen name and handed to
 * TutorialManager::Build; after that the tests raise events, simulate input or run frames, then
 * read the manager's state. The finished list, the manager's Instance, LowTextClearance and
 * OnGameEventRaised are static and outlive a test, so whatever a test puts there has to be taken
 * out again. Waits and bubble animations advance with the frames the runtime runs, so durations
 * are checked as frame counts at 60 a second.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/input_manager.h"
#include "input/input_test_support.h"
#include "menus/puzzle_hud.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "tutorial/finished_tutorials_store.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorials_data.h"

namespace sw {
namespace {

using Event = TutorialGameEvent;

// The two lists are not interchangeable: the step's comes first and the raised one second. Values
// are compared by position up to the length of the step's list, so step {0} accepts raised {0, 5},
// while step {1, 1} refuses raised {1}. The event must agree too, whatever the values.
TEST(TutorialStepMatch, AStepStartsOnItsEventWithAPrefixOfItsParameters) {
    struct Case {
        const char* what;
        Event stepEvent;
        std::vector<float> stepParameters;
        Event raised;
        std::vector<float> raisedParameters;
        bool matches;
    };
    const Case cases[] = {
        {"a push to the right", Event::PlayerAction, {1, 1}, Event::PlayerAction, {1, 1}, true},
        {"a push up", Event::PlayerAction, {1, 1}, Event::PlayerAction, {1, 0}, false},
        {"a move to the right", Event::PlayerAction, {1, 1}, Event::PlayerAction, {0, 1}, false},
        {"any built-in puzzle", Event::PuzzleOpened, {0}, Event::PuzzleOpened, {0, 5}, true},
        {"the first built-in puzzle", Event::PuzzleOpened, {0, 0}, Event::PuzzleOpened, {0, 0}, true},
        {"not the first built-in puzzle", Event::PuzzleOpened, {0, 0}, Event::PuzzleOpened, {0, 1}, false},
        {"a created puzzle", Event::PuzzleOpened, {0}, Event::PuzzleOpened, {1, 0}, false},
        {"an empty list and any parameters", Event::PuzzleSolved, {}, Event::PuzzleSolved, {3, 4}, true},
        {"a raised list shorter than the step's",
         Event::PlayerAction,
         {1, 1},
         Event::PlayerAction,
         {1},
         false},
        {"another event with the same values",
         Event::PlayerAction,
         {1},
         Event::PlayerChangedTool,
         {1},
         false},
    };
    // The label is streamed because every row fails on the same source line and could not be told
    // apart otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(TutorialStep::Matches(c.stepEvent, c.stepParameters, c.raised, c.raisedParameters),
                  c.matches)
            << c.what;
}

// A tutorial screen of its own on a headless runtime, with tutorials written
// as the asset writes them.
class TutorialManagerTest : public ::testing::Test {
protected:
    // The store is shared by the whole process. A guid left behind, say "first", would make the
    // next screen drop that tutorial, so it is emptied before each test as well as after it.
    TutorialManagerTest() { FinishedTutorialsStore::ClearInMemory(); }
    ~TutorialManagerTest() override { FinishedTutorialsStore::ClearInMemory(); }

    // Parses the list, keeps the "Puzzle" tutorials and builds the manager. A failed parse is
    // reported by EXPECT, as ASSERT cannot be used in a function that returns a value, and an
    // empty list then stands in for the data. Do not use the reference when every tutorial is
    // already finished: no manager remains in that case.
    TutorialManager& Screen(const std::string& json) {
        std::string error;
        const std::optional<TutorialsData> data = TutorialsData::FromJson(json, &error);
        EXPECT_TRUE(data.has_value()) << error;
        TutorialManager& manager = TutorialManager::Build(data ? data->ForScreen("Puzzle")
                                                               : std::vector<std::shared_ptr<Tutorial>>{});
        // One frame passes before a test looks at the manager, so what it does at its start, such
        // as dropping finished tutorials, is done by then.
        runtime.RunFrame();
        return manager;
    }

    // Goes through the static entry point, as the game does, so it can also be called when there
    // is no manager.
    static void Raise(Event e, const std::vector<float>& parameters = {}) {
        TutorialManager::OnGameEvent(e, parameters);
    }

    // Usable after the last tutorial has taken the manager away: the placeholder then shows up in
    // the failure message instead of a null access.
    static std::string Shown() {
        return TutorialManager::Instance != nullptr ? TutorialManager::Instance->ShownTextKey()
                                                    : "(no manager)";
    }

    engine::headless::HeadlessRuntime runtime;
};

// Two tutorials: one on the first puzzle's opening, one on any push.
constexpr const char* TWO = R"([
  {"m_guid": "first", "m_screen": "Puzzle", "_tutorialSteps": [
    {"m_kind": "ShowTextTutorialStep", "_startEvent": "PuzzleOpened", "_startParams": [0, 0],
     "_textLocalizationKey": "T/One", "_endEvent": "PlayerAction", "_endParams": [1, 1]},
    {"m_kind": "ShowTextTutorialStep", "_startEvent": "PreviousStepCompleted",
     "_textLocalizationKey": "T/Two", "_position": "Low", "_endEvent": "PuzzleSolved"},
    {"m_kind": "HideTextTutorialStep", "_startEvent": "PreviousStepCompleted", "_endsImmediately": true}
  ]},
  {"m_guid": "second", "m_screen": "Puzzle", "_tutorialSteps": [
    {"m_kind": "ShowTextTutorialStep", "_startEvent": "PlayerAction", "_startParams": [1],
     "_textLocalizationKey": "T/Push", "_endEvent": "PlayerSkipsDialog"}
  ]},
  {"m_guid": "elsewhere", "m_screen": "Theme Edition", "_tutorialSteps": [
    {"m_kind": "EmptyTutorialStep", "_startEvent": "ThemeEditionIntroFinished", "_endsImmediately": true}
  ]}
])";

// Walks "first" through its steps while "second" waits. {0, 1} misses the start parameters {0, 0},
// and {1, 0} misses the end parameters {1, 1}, so neither moves anything.
TEST_F(TutorialManagerTest, TheRunningTutorialTakesEveryEventUntilItFinishesThenIsRemembered) {
    TutorialManager& manager = Screen(TWO);
    ASSERT_EQ(manager._tutorials.size(), 2u);  // the theme editor's stays with its screen

    Raise(Event::PuzzleOpened, {0, 1});
    EXPECT_EQ(manager._activeTutorial, nullptr);
    Raise(Event::PuzzleOpened, {0, 0});
    ASSERT_EQ(manager._activeTutorial, manager._tutorials[0]);
    EXPECT_EQ(Shown(), "T/One");

    // The second tutorial starts on a push, but the first one holds the screen.
    Raise(Event::PlayerAction, {1, 0});
    EXPECT_EQ(Shown(), "T/One");
    // Completing step one starts step two inside the same call, since that step starts on
    // PreviousStepCompleted; no frame is needed between them. This push also fits the start of
    // "second", whose [1] is a prefix of {1, 1}, but the active tutorial keeps it.
    Raise(Event::PlayerAction, {1, 1});
    EXPECT_EQ(Shown(), "T/Two");
    EXPECT_TRUE(manager.IsTextShown());

    // One event carries the tutorial to its end: it completes step two, whose completion starts
    // the hide step, which ends immediately.
    Raise(Event::PuzzleSolved);
    EXPECT_FALSE(manager.IsTextShown());
    EXPECT_EQ(manager._activeTutorial, nullptr);
    EXPECT_EQ(FinishedTutorialsStore::Finished(), std::vector<std::string>{"first"});
    // A finished tutorial leaves the manager's list too, so "second" now sits at index 0.
    ASSERT_EQ(manager._tutorials.size(), 1u);

    // Now a push starts the other one.
    Raise(Event::PlayerAction, {1, 2});
    EXPECT_EQ(Shown(), "T/Push");
}

TEST_F(TutorialManagerTest, FinishedTutorialsAreDroppedAtStartAndAScreenWithNoneLeftHasNoManager) {
    // The guid has to be stored before Screen builds the manager, as finished tutorials are
    // dropped when the screen starts.
    FinishedTutorialsStore::Add("first");
    TutorialManager& manager = Screen(TWO);
    ASSERT_EQ(manager._tutorials.size(), 1u);
    EXPECT_EQ(manager._tutorials[0]->m_guid, "second");
    EXPECT_NE(TutorialManager::Instance, nullptr);

    // Finishing the last one removes the manager.
    Raise(Event::PlayerAction, {1, 0});
    // A frame with the bubble up comes before the tap, so the press begins while the text is
    // showing; a press begun earlier would not count as a skip.
    runtime.RunFrame();
    // The release raises PlayerSkipsDialog, which is the end event of the only step in "second".
    // With that the list is empty and the manager goes, along with its "Tutorials" object.
    engine::headless::SimulatedInput(runtime).Tap({100, 100});
    runtime.RunFrames(2);
    EXPECT_EQ(TutorialManager::Instance, nullptr);
    EXPECT_EQ(engine::Find("Tutorials"), nullptr);
    // Guids are kept in the order they were finished, the one added by hand first.
    EXPECT_EQ(FinishedTutorialsStore::Finished(), (std::vector<std::string>{"first", "second"}));

    // The next screen starts without one at all.
    Screen(TWO);
    runtime.RunFrame();
    EXPECT_EQ(TutorialManager::Instance, nullptr);
    Raise(Event::PuzzleOpened, {0, 0});  // nobody listens, nothing breaks
}

// Both steps of "quick" end immediately and the second starts on the first's completion, so a
// single event runs the tutorial from start to finish before OnGameEvent returns.
TEST_F(TutorialManagerTest, StepsThatStartOnThePreviousOneRunAtOnceAndAllAtOnceFinishesAtOnce) {
    TutorialManager& manager = Screen(R"([
      {"m_guid": "quick", "m_screen": "Puzzle", "_tutorialSteps": [
        {"m_kind": "EmptyTutorialStep", "_startEvent": "PuzzleIntroFinished", "_endsImmediately": true},
        {"m_kind": "EmptyTutorialStep", "_startEvent": "PreviousStepCompleted", "_endsImmediately": true}
      ]},
      {"m_guid": "after", "m_screen": "Puzzle", "_tutorialSteps": [
        {"m_kind": "ShowTextTutorialStep", "_startEvent": "PuzzleIntroFinished",
         "_textLocalizationKey": "T/After", "_endEvent": "PuzzleSolved"}
      ]}
    ])");
    // Neither tutorial gives _startParams, and an empty list fits any raised values, here {0, 3}.
    Raise(Event::PuzzleIntroFinished, {0, 3});
    EXPECT_EQ(FinishedTutorialsStore::Finished(), std::vector<std::string>{"quick"});
    EXPECT_EQ(manager._activeTutorial, nullptr);
    // The same event is not offered again to the next tutorial.
    EXPECT_FALSE(manager.IsTextShown());
    // "after" needs an event of its own, raised once "quick" no longer holds the screen.
    Raise(Event::PuzzleIntroFinished, {0, 3});
    EXPECT_EQ(Shown(), "T/After");
}

TEST_F(TutorialManagerTest, AWaitStepCompletesAfterItsDurationWhateverHappensMeanwhile) {
    Screen(R"([{"m_guid": "wait", "m_screen": "Puzzle", "_tutorialSteps": [
        {"m_kind": "WaitTutorialStep", "_startEvent": "PuzzleIntroFinished", "_duration": 2,
         "_endEvent": "PlayerAction"},
        {"m_kind": "ShowTextTutorialStep", "_startEvent": "PreviousStepCompleted",
         "_textLocalizationKey": "T/Done", "_endEvent": "PuzzleSolved"}
    ]}])");
    Raise(Event::PuzzleIntroFinished);
    int frames = 0;
    // The limit of 300 keeps a wait that never ends from hanging the test; the count would then be
    // 300 and fail against 120. If the wait obeyed its end event, the text would show in the first
    // pass and the count would be far too low.
    for (; frames < 300 && Shown() != "T/Done"; ++frames) {
        Raise(Event::PlayerAction, {1, 1});  // its end event does not end it
        Raise(Event::PuzzleIntroFinished);   // nor does its start event again
        runtime.RunFrame();
    }
    // 2 s at 60 frames a second.
    EXPECT_NEAR(frames, 120, 1);
}

// Skips are counted from the events the manager itself raises out of input; the test never raises
// PlayerSkipsDialog by hand.
TEST_F(TutorialManagerTest, WithABubbleShownEachReleaseSkipsOnce) {
    Screen(R"([{"m_guid": "talk", "m_screen": "Puzzle", "_tutorialSteps": [
        {"m_kind": "ShowTextTutorialStep", "_startEvent": "PuzzleIntroFinished",
         "_textLocalizationKey": "T/A", "_endEvent": "PlayerSkipsDialog"},
        {"m_kind": "ShowTextTutorialStep", "_startEvent": "PreviousStepCompleted",
         "_textLocalizationKey": "T/B", "_endEvent": "PlayerSkipsDialog"},
        {"m_kind": "HideTextTutorialStep", "_startEvent": "PreviousStepCompleted", "_endsImmediately": true}
    ]}])");
    int skips = 0;
    // The event is static while the lambda refers to the local skips, so the subscription must be
    // removed before the test returns. Passing this as owner gives UnsubscribeOwner the key to
    // find it by.
    TutorialManager::OnGameEventRaised.Subscribe(
        [&](Event e, const std::vector<float>&) { skips += e == Event::PlayerSkipsDialog ? 1 : 0; }, this);
    engine::headless::SimulatedInput person(runtime);

    person.Tap({200, 200});  // no bubble: nothing to skip
    EXPECT_EQ(skips, 0);
    // A press held from before the bubble showed is not a tap on it.
    person.TouchDown(0, {200, 200});
    // The press is seen in a frame without a bubble. The text then appears under the held finger,
    // and the release that follows must leave T/A standing.
    person.Frames(1);
    Raise(Event::PuzzleIntroFinished);
    person.TouchUp(0, {200, 200});
    person.Frames(2);
    EXPECT_EQ(skips, 0);
    EXPECT_EQ(Shown(), "T/A");

    // Press and release both fall on the bubble now. The release ends T/A and starts T/B at once,
    // and must not go on to skip T/B as well.
    person.Tap({200, 200});
    person.Frames(2);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(Shown(), "T/B");
    // The mouse's release counts as well, once.
    person.Click({300, 300});
    person.Frames(2);
    EXPECT_EQ(skips, 2);
    // That was the last step of the screen's only tutorial.
    EXPECT_EQ(TutorialManager::Instance, nullptr);
    EXPECT_EQ(FinishedTutorialsStore::Finished(), std::vector<std::string>{"talk"});
    // From here on nothing may call the lambda, as skips is about to go out of scope.
    TutorialManager::OnGameEventRaised.UnsubscribeOwner(this);
}

// The tutorial in the JSON only keeps the manager alive, since a screen without tutorials has
// none. Its start event is never raised, so the bubble does just what the direct ShowText and
// HideText calls ask.
TEST_F(TutorialManagerTest, TheBubbleGrowsInTakesItsPlacementChangesTextAndShrinksAway) {
    TutorialManager& manager = Screen(R"([{"m_guid": "x", "m_screen": "Puzzle", "_tutorialSteps": [
        {"m_kind": "EmptyTutorialStep", "_startEvent": "PuzzleSolved"}]}])");
    manager.ShowText("Tutorial/Belts", TutorialManager::Position::High);
    engine::GameObject* bubble = manager._textInstance;
    ASSERT_NE(bubble, nullptr);
    // No frame has run yet: the bubble is created at scale 0, so it is never drawn at full size
    // before it grows.
    EXPECT_FLOAT_EQ(bubble->GetTransform().LocalScale().x, 0.0f);
    runtime.RunFrames(10);  // a sixth of a second: still growing
    const float growing = bubble->GetTransform().LocalScale().x;
    EXPECT_GT(growing, 0.3f);
    // The bound lies above 1 so that a growth which overshoots its final size still passes.
    EXPECT_LT(growing, 1.15f);
    runtime.RunFrames(30);
    EXPECT_NEAR(bubble->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ui::Rt(*bubble).anchorMin.y, manager._textHighPosition.anchorMin.y);
    const std::string first = manager._text->ShownText();

    manager.ShowText("Tutorial/Teleporters", TutorialManager::Position::Low);
    // A change of text keeps the object, so the pointer taken above stays valid across the second
    // ShowText.
    EXPECT_EQ(manager._textInstance, bubble);  // the same bubble changes
    runtime.RunFrames(20);
    EXPECT_FLOAT_EQ(ui::Rt(*bubble).anchorMin.y, manager._textLowPosition.anchorMin.y);
    EXPECT_NE(manager._text->ShownText(), first);
    EXPECT_NEAR(bubble->GetTransform().LocalScale().x, 1.0f, 1e-4f);

    manager.HideText();
    // The text counts as hidden from the call on, although the bubble is still shrinking; its
    // object is gone 12 frames, or 0.2 s, later.
    EXPECT_FALSE(manager.IsTextShown());
    runtime.RunFrames(12);
    EXPECT_EQ(engine::Find("TextBubble"), nullptr);
}

// A low text rises clear of what the screen keeps at its bottom, and only a
// low one, and only as far as needed.
TEST_F(TutorialManagerTest, ALowTextStaysAboveTheScreensBottomControls) {
    // As above, a tutorial that never starts keeps the manager alive while ShowText is called
    // directly.
    TutorialManager& manager = Screen(R"([{"m_guid": "x", "m_screen": "Puzzle", "_tutorialSteps": [
        {"m_kind": "EmptyTutorialStep", "_startEvent": "PuzzleSolved"}]}])");
    const ui::Canvas* canvas = manager.GetGameObject().GetComponent<ui::Canvas>();
    // LowTextClearance answers in pixels, while positions are in canvas units. Multiplying by the
    // scale makes the clearance 600 units on any canvas: at a scale of 2 it is 1200 pixels.
    const float scale = canvas != nullptr && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    // Where a low text stands on this screen without anything to keep clear.
    const float usual = manager.PlacementFor(TutorialManager::Position::Low).anchoredPosition.y;
    struct Case {
        float clearancePixels;
        TutorialManager::Position position;
        bool rises;
    };
    for (const Case c : {Case{0.0f, TutorialManager::Position::Low, false},
                         Case{600.0f * scale, TutorialManager::Position::Low, true},
                         Case{600.0f * scale, TutorialManager::Position::High, false}}) {
        SCOPED_TRACE(c.clearancePixels);
        // Captured by copy, because the function is kept in a static and can be called after this
        // statement, while frames run.
        TutorialManager::LowTextClearance = [c] { return c.clearancePixels; };
        manager.ShowText("Tutorial/Belts", c.position);
        runtime.RunFrames(40);
        const ui::RectTransform& bubble = ui::Rt(*manager._textInstance);
        // The position is taken as the bubble's centre, so half its height is subtracted. A bubble
        // at y 700 that is 160 high has its bottom at 620, within the 600 to 700 accepted below.
        const float bottom = bubble.AnchoredPosition().y - bubble.sizeDelta.y / 2;
        if (c.rises) {
            EXPECT_GT(bottom, 600.0f);
            EXPECT_LT(bottom, 700.0f);
        } else if (c.position == TutorialManager::Position::Low) {
            EXPECT_FLOAT_EQ(bubble.AnchoredPosition().y, usual);
        } else {
            EXPECT_FLOAT_EQ(bubble.anchorMin.y, manager._textHighPosition.anchorMin.y);
        }
        // The bubble must be gone before the next round, or ShowText would change the old one
        // instead of placing a new one.
        manager.HideText();
        runtime.RunFrames(12);
    }
    // The function is static: left set, it would push up low texts in later tests.
    TutorialManager::LowTextClearance = nullptr;
}

// The steps that reach the puzzle screen: touches, the board's input, the interface.
TEST(TutorialPuzzleScreen, BlockingAndInterfaceStepsActOnThePuzzleScreen) {
    // There is no fixture here, as InputBoard provides the screen, so the store is cleared by hand
    // at both ends.
    FinishedTutorialsStore::ClearInMemory();
    testing::InputBoard screen({"P...."});
    PuzzleHud::Build();
    std::string error;
    // PuzzleSolved runs the first step, which ends immediately, and leaves the second waiting with
    // the interface off. PlayerSkipsDialog then runs the third step and starts the fourth. That
    // one waits for another PuzzleSolved, which never comes, so the manager is still there for the
    // last checks.
    const auto data =
        TutorialsData::FromJson(R"([{"m_guid": "quiet", "m_screen": "Puzzle", "_tutorialSteps": [
        {"m_kind": "BlockInteractionsTutorialStep", "_startEvent": "PuzzleSolved", "_changeRaycasts": true,
         "_blockRaycasts": true, "_changePuzzleInteractions": true, "_blockPuzzleInteractions": true,
         "_endsImmediately": true},
        {"m_kind": "ActivatePuzzleUITutorialStep", "_startEvent": "PreviousStepCompleted", "_activate": false,
         "_endEvent": "PlayerSkipsDialog"},
        {"m_kind": "BlockInteractionsTutorialStep", "_startEvent": "PreviousStepCompleted",
         "_changePuzzleInteractions": true, "_blockPuzzleInteractions": false, "_endsImmediately": true},
        {"m_kind": "ActivatePuzzleUITutorialStep", "_startEvent": "PreviousStepCompleted", "_activate": true,
         "_endEvent": "PuzzleSolved"}
    ]}])",
                                &error);
    // Has to stop the test here, since data is dereferenced in the next statement.
    ASSERT_TRUE(data) << error;
    TutorialManager& manager = TutorialManager::Build(data->ForScreen("Puzzle"));
    screen.Person().Frames(2);

    TutorialManager::OnGameEvent(TutorialGameEvent::PuzzleSolved, {});
    EXPECT_TRUE(manager.AreRaycastsBlocked());
    EXPECT_FALSE(InputManager::Instance->IsInputAllowed());
    EXPECT_FALSE(PuzzleUIManager::Instance->IsUIActive());
    EXPECT_FALSE(PuzzleHud::Instance->GetGameObject().ActiveSelf());

    // Raised directly, because without a bubble a tap does not raise it.
    TutorialManager::OnGameEvent(TutorialGameEvent::PlayerSkipsDialog, {});
    EXPECT_TRUE(InputManager::Instance->IsInputAllowed());
    // The raycasts are not its business: still blocked.
    EXPECT_TRUE(manager.AreRaycastsBlocked());
    EXPECT_TRUE(PuzzleHud::Instance->GetGameObject().ActiveSelf());
    FinishedTutorialsStore::ClearInMemory();
}

TEST(TutorialsData, BadTutorialTextsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        // A piece of the message rather than all of it, so the wording around it may change.
        const char* reason;
    };
    // The faults go from the outside in: the text, the list, the guids, the steps, then the fields
    // of each step kind. The last row shows that the number 1 is not accepted for a boolean.
    const Case cases[] = {
        {"{", "not JSON"},
        {"{}", "not a list"},
        {R"([{"m_guid": "", "_tutorialSteps": [{"m_kind": "EmptyTutorialStep"}]}])", "empty or repeated"},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "EmptyTutorialStep"}]},
             {"m_guid": "a", "_tutorialSteps": [{"m_kind": "EmptyTutorialStep"}]}])",
         "empty or repeated"},
        {R"([{"m_guid": "a", "_tutorialSteps": []}])", "has no steps"},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "DanceTutorialStep"}]}])", "no step kind"},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "EmptyTutorialStep", "_startEvent": "Lunch"}]}])",
         "no event is called \"Lunch\""},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "EmptyTutorialStep", "_startParams": [1, "x"]}]}])",
         "not a number"},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "ShowTextTutorialStep"}]}])",
         "without _textLocalizationKey"},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "ShowTextTutorialStep",
              "_textLocalizationKey": "T/A", "_position": "Middle"}]}])",
         "not High or Low"},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "WaitTutorialStep", "_duration": -1}]}])",
         "_duration"},
        {R"([{"m_guid": "a", "_tutorialSteps": [{"m_kind": "BlockInteractionsTutorialStep",
              "_blockRaycasts": 1}]}])",
         "not true or false"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by the previous row cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(TutorialsData::FromJson(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
    }
}

}  // namespace
}  // namespace sw
