/*
 * Sends simulated mouse, touch and key events through a headless runtime and checks what a
 * component sees of them in each frame. Events are queued first and take effect when a frame runs;
 * gestures such as Click, Drag, Tap and Pinch run their frames themselves. A recorder component
 * appends one Seen per Update, so an index into m_frames counts the frames in which the recorder
 * was enabled. Direct Input calls act on the same state as the simulated input.
 */
#include "platform/engine/input.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

// What a component sees of the input in each frame's Update.
struct Seen {
    // down and up mark the single frame of a change, while held describes the state: it is true
    // from the frame of the press and already false in the frame of the release.
    bool down, held, up;
    Vector2 pointer;
    std::vector<Touch> touches;
    bool keyDown, key, keyUp;
    Vector2 scroll;
    std::string text;
    bool anyKeyDown;
};

// Copies the input inside Update, where a component would read it, because the edges belong to one
// frame and are gone in the next. frames must be set before the first frame runs.
class InputRecorder : public ComponentT<InputRecorder> {
public:
    // keyDown, key and keyUp follow this key only; other keys have to be asked for directly.
    Key watched = Key::Z;
    std::vector<Seen>* frames = nullptr;
    void Update(float) override {
        frames->push_back({Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(),
                           Input::PointerPosition(), Input::Touches(), Input::GetKeyDown(watched),
                           Input::GetKey(watched), Input::GetKeyUp(watched), Input::MouseScrollDelta(),
                           Input::InputString(), Input::AnyKeyDown()});
    }
};

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        auto* recorder = m_runtime.GetWorld().CreateGameObject("Recorder")->AddComponent<InputRecorder>();
        recorder->frames = &m_frames;
        m_recorder = recorder;
    }

    // m_input is built from the runtime, so the runtime has to be declared first.
    headless::HeadlessRuntime m_runtime;
    headless::SimulatedInput m_input{m_runtime};
    std::vector<Seen> m_frames;
    InputRecorder* m_recorder;
};

TEST_F(InputTest, AClickIsDownInOneFrameAndUpInTheNext) {
    m_input.Click({100, 50});
    m_input.Frames();
    // Click ran two frames, one for the press and one for the release; the third comes from the
    // call above.
    ASSERT_EQ(m_frames.size(), 3u);
    EXPECT_TRUE(m_frames[0].down && m_frames[0].held && !m_frames[0].up);
    EXPECT_EQ(m_frames[0].pointer, Vector2(100, 50));
    EXPECT_TRUE(!m_frames[1].down && !m_frames[1].held && m_frames[1].up);
    EXPECT_TRUE(!m_frames[2].down && !m_frames[2].held && !m_frames[2].up);
}

TEST_F(InputTest, PressAndReleaseBeforeOneFrameAreSplitOverTwo) {
    // Both reach the backend before the frame: the release, and the move
    // after it, wait for the next frame.
    m_input.MoveMouse({10, 10});
    m_input.PressMouse();
    m_input.ReleaseMouse();
    m_input.MoveMouse({30, 30});
    m_input.Frames(2);
    ASSERT_EQ(m_frames.size(), 2u);
    // If both events took effect in one frame, the button would be up again before a component
    // could see it held.
    EXPECT_TRUE(m_frames[0].down && m_frames[0].held);
    EXPECT_EQ(m_frames[0].pointer, Vector2(10, 10));
    EXPECT_TRUE(m_frames[1].up && !m_frames[1].held);
    EXPECT_EQ(m_frames[1].pointer, Vector2(30, 30));
}

TEST_F(InputTest, EdgesWaitForTheFirstFrameThatAsks) {
    // A disabled recorder gets no Update, so three frames pass unrecorded. The press must outlast
    // them and still read as down in the first frame that asks.
    m_recorder->SetEnabled(false);
    m_input.PressMouse();
    m_input.Frames(3);  // nobody reads the input
    m_recorder->SetEnabled(true);
    m_input.Frames();
    ASSERT_EQ(m_frames.size(), 1u);
    EXPECT_TRUE(m_frames[0].down);
}

TEST_F(InputTest, DragMovesThePointerWhileHeld) {
    m_input.Drag({0, 0}, {90, 30}, 3);
    // One frame for the press, three for the moves and one for the release. Each move covers a
    // third of the way, (30, 10), so frame 2 has the pointer at (60, 20).
    ASSERT_EQ(m_frames.size(), 5u);
    EXPECT_TRUE(m_frames[0].down);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(m_frames[static_cast<std::size_t>(i)].held &&
                    !m_frames[static_cast<std::size_t>(i)].down);
        EXPECT_EQ(m_frames[static_cast<std::size_t>(i)].pointer, Vector2(30.0f * i, 10.0f * i));
    }
    EXPECT_TRUE(m_frames[4].up);
}

// One action of the finger, followed by one frame. None sends no event, and delta is the movement
// since the frame before.
struct PhaseStep {
    enum Action { None, Down, Move, Up } action;
    Vector2 position;
    TouchPhase expected;
    Vector2 delta;
};

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    const std::vector<PhaseStep> steps{
        {PhaseStep::Down, {10, 10}, TouchPhase::Began, {0, 0}},
        {PhaseStep::None, {10, 10}, TouchPhase::Stationary, {0, 0}},
        {PhaseStep::Move, {14, 7}, TouchPhase::Moved, {4, -3}},
        {PhaseStep::None, {14, 7}, TouchPhase::Stationary, {0, 0}},
        {PhaseStep::Up, {15, 7}, TouchPhase::Ended, {1, 0}},
    };
    for (const PhaseStep& step : steps) {
        if (step.action == PhaseStep::Down)
            m_input.TouchDown(7, step.position);
        if (step.action == PhaseStep::Move)
            m_input.TouchMove(7, step.position);
        if (step.action == PhaseStep::Up)
            m_input.TouchUp(7, step.position);
        m_input.Frames();
        // Taken anew in each step, because the next frame appends to m_frames and may move its
        // elements.
        const Seen& seen = m_frames.back();
        ASSERT_EQ(seen.touches.size(), 1u);
        EXPECT_EQ(seen.touches[0].fingerId, 7);
        EXPECT_EQ(seen.touches[0].phase, step.expected);
        EXPECT_EQ(seen.touches[0].position, step.position);
        EXPECT_EQ(seen.touches[0].deltaPosition, step.delta);
    }
    // The lifted finger was still listed in its Ended frame, with its last movement of (1, 0); one
    // frame later it is gone.
    m_input.Frames();
    EXPECT_TRUE(m_frames.back().touches.empty());
}

TEST_F(InputTest, ATouchIsThePointer) {
    // Puts the mouse far away, so that a pointer at (20, 40) can only come from the touch.
    m_input.MoveMouse({500, 500});
    m_input.Tap({20, 40});
    ASSERT_EQ(m_frames.size(), 2u);
    EXPECT_TRUE(m_frames[0].down);
    EXPECT_EQ(m_frames[0].pointer, Vector2(20, 40));
    EXPECT_TRUE(m_frames[1].up);
    EXPECT_EQ(m_frames[1].pointer, Vector2(20, 40));
    m_input.Frames();
    EXPECT_EQ(m_frames.back().pointer, Vector2(500, 500));  // back to the mouse
}

TEST_F(InputTest, PinchKeepsThePointerHeldUntilTheLastFingerLifts) {
    // The fingers start 200 apart around x = 300, at 200 and 400, and end 100 apart, at 250 and
    // 350. In two steps each covers 50, so 25 per frame, towards each other. With the frames for
    // touching down and lifting that makes four.
    m_input.Pinch({300, 200}, 200, 100, 2);
    ASSERT_EQ(m_frames.size(), 4u);
    EXPECT_TRUE(m_frames[0].down);
    ASSERT_EQ(m_frames[0].touches.size(), 2u);
    EXPECT_EQ(m_frames[0].touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(m_frames[0].touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(m_frames[0].pointer, Vector2(200, 200));  // the first finger
    EXPECT_EQ(m_frames[1].touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(m_frames[1].touches[0].deltaPosition, Vector2(25, 0));
    EXPECT_EQ(m_frames[1].touches[1].deltaPosition, Vector2(-25, 0));
    EXPECT_TRUE(m_frames[2].held && !m_frames[2].up);
    EXPECT_EQ(m_frames[3].touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(m_frames[3].up);
}

TEST_F(InputTest, WhenTheFirstFingerLiftsThePointerFollowsTheOther) {
    m_input.TouchDown(0, {10, 10});
    m_input.TouchDown(1, {90, 10});
    m_input.Frames();
    m_input.TouchUp(0, {10, 10});
    m_input.Frames();
    m_input.TouchMove(1, {95, 12});
    m_input.Frames();
    ASSERT_EQ(m_frames.size(), 3u);
    // Finger 0 led the pointer, but its lift gives no up, and finger 1 taking over gives no down
    // in the next frame. Otherwise the change of finger would read as a second click.
    EXPECT_TRUE(m_frames[1].held && !m_frames[1].up);
    EXPECT_TRUE(m_frames[2].held && !m_frames[2].down);
    EXPECT_EQ(m_frames[2].pointer, Vector2(95, 12));
    ASSERT_EQ(m_frames[2].touches.size(), 1u);
    EXPECT_EQ(m_frames[2].touches[0].fingerId, 1);
}

TEST_F(InputTest, KeysTextAndWheelBelongToTheirFrame) {
    m_input.PressKey(Key::Control);
    m_input.PressKey(Key::Z);
    // Wheel events within one frame add up, (0, 1) + (0, 2) = (0, 3), rather than the last one
    // replacing the others.
    Input::QueueScroll({0, 1});
    Input::QueueScroll({0, 2});
    Input::QueueText("ab");
    m_input.Frames();
    // The state of the last frame can still be read between frames. Control is asked for here
    // because the recorder watches Z.
    EXPECT_TRUE(Input::GetKey(Key::Control) && Input::GetKeyDown(Key::Control));
    m_input.Frames();
    m_input.ReleaseKey(Key::Z);
    // The first of these frames, index 2, sees the release; the second shows that keyUp does not
    // last.
    m_input.Frames(2);
    ASSERT_EQ(m_frames.size(), 4u);
    EXPECT_TRUE(m_frames[0].keyDown && m_frames[0].key);
    // Only the frame in which a key went down has any key down; a held key
    // or one let go has none.
    EXPECT_TRUE(m_frames[0].anyKeyDown);
    EXPECT_FALSE(m_frames[1].anyKeyDown || m_frames[2].anyKeyDown || m_frames[3].anyKeyDown);
    EXPECT_EQ(m_frames[0].scroll, Vector2(0, 3));
    EXPECT_EQ(m_frames[0].text, "ab");
    EXPECT_TRUE(!m_frames[1].keyDown && m_frames[1].key);
    EXPECT_EQ(m_frames[1].scroll, Vector2(0, 0));
    EXPECT_EQ(m_frames[1].text, "");
    EXPECT_TRUE(m_frames[2].keyUp && !m_frames[2].key);
    EXPECT_FALSE(m_frames[3].keyUp);
    EXPECT_TRUE(Input::GetKey(Key::Control));
}

TEST_F(InputTest, CancelAllEndsTouchesAndReleasesEverything) {
    m_input.TouchDown(3, {5, 5});
    m_input.PressKey(Key::Z);
    m_input.Frames();
    // The cancel takes effect in the next frame, like other queued input. It still produces up and
    // keyUp, so a component that saw the press also sees its end.
    Input::QueueCancelAll();
    m_input.Frames();
    const Seen& seen = m_frames.back();
    ASSERT_EQ(seen.touches.size(), 1u);
    EXPECT_EQ(seen.touches[0].phase, TouchPhase::Canceled);
    EXPECT_TRUE(seen.up);
    EXPECT_TRUE(seen.keyUp);
}

TEST_F(InputTest, UnknownButtonsKeysAndFingersAreHarmless) {
    Input::QueueMouseButton(7, true);
    Input::QueueKey(Key::Count, true);
    // Neither finger has touched down before, so a move or a lift must not create a touch.
    m_input.TouchMove(42, {1, 1});
    m_input.TouchUp(43, {1, 1});
    m_input.Frames();
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetKey(Key::Count));
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_EQ(Input::TouchCount(), 0u);
    // An index past the end of the touches gives a touch with finger id 0 instead of failing.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_FALSE(m_frames.back().held);
}

}  // namespace
}  // namespace sw::engine
