#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace sw::engine {

// The keys the game reacts to. Control and Shift stand for either side.
enum class Key {
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    Tab,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Alpha0,
    C,
    V,
    Z,
    Y,
    R,
    T,
    Escape,
    F11,
    Control,
    Shift,
    Return,
    Backspace,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};       // screen pixels from the bottom-left corner
    Vector2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The state of the mouse, the touch screen and the keyboard during the
// current frame, in screen pixels from the bottom-left corner (as cameras
// expect). The backend queues what happened between frames; the state of a
// frame is made the first time that frame asks (so every component of the
// frame sees the same state, and no edge is lost when nobody asked for a
// while). A press and a release of the same button, key or finger that
// arrive before one frame are split over two frames, so that a quick click
// is always seen as down in one frame and up in the next.
class Input {
public:
    static constexpr int MOUSE_BUTTON_COUNT = 3;  // left, right, middle

    // Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    // Wheel movement of this frame; y > 0 when turned away from the player.
    static Vector2 MouseScrollDelta();

    // Touches in the order their fingers went down; ended ones stay for the
    // frame of their end.
    static std::size_t TouchCount();
    static Touch GetTouch(std::size_t index);
    static const std::vector<Touch>& Touches();

    // The primary pointer: held while any finger touches (at the position of
    // the first touch), otherwise the left mouse button.
    static bool PointerDown();
    static bool PointerHeld();
    static bool PointerUp();
    static Vector2 PointerPosition();

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // Whether any key went down this frame: code that only acts on presses
    // asks once instead of key by key.
    static bool AnyKeyDown();
    // Text typed during this frame (UTF-8).
    static const std::string& InputString();

    // Backend side: what happened since the last frame, in order.
    static void QueueMouseMove(Vector2 position);
    static void QueueMouseButton(int button, bool down);
    static void QueueScroll(Vector2 delta);
    static void QueueKey(Key key, bool down);
    static void QueueText(std::string_view utf8);
    static void QueueTouchDown(int fingerId, Vector2 position);
    static void QueueTouchMove(int fingerId, Vector2 position);
    static void QueueTouchUp(int fingerId, Vector2 position);
    // The system took the touches away (focus lost): every finger is
    // cancelled, every button and key released.
    static void QueueCancelAll();

    // Forgets everything, queued or current (a new runtime, a test).
    static void Reset();
};

}  // namespace sw::engine
