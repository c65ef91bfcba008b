/*
 * Turns a queue of raw input events into one stable state per frame. The Queue functions only
 * append; the first query in a frame clears the old edges, applies events from the front of the
 * queue and then derives the pointer. An event that would hide an edge of the same frame stops the
 * run, and it and those behind it wait for the next frame. Later queries in that frame read the
 * same state. The state is per thread, so queueing and asking have to happen on the same one.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <array>
#include <deque>

#include "platform/engine/time.h"

namespace sw::engine {

namespace {

constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::Count);

struct QueuedEvent {
    enum class Type { MouseMove, MouseButton, Scroll, Key, Text, TouchDown, TouchMove, TouchUp, CancelAll };
    Type type;
    int code = 0;  // button, key or finger
    bool down = false;
    Vector2 vector{0.0f};
    std::string text;
};

// held lasts across frames, while down and up mark a change in this frame. ApplyEdge never lets
// both be set at once.
struct Edges {
    bool held = false, down = false, up = false;
};

struct InputState {
    std::deque<QueuedEvent> queue;
    // Needed besides syncedFrame, whose initial 0 could match a real frame number and skip the
    // first sync.
    bool synced = false;
    int syncedFrame = 0;

    std::array<Edges, Input::MOUSE_BUTTON_COUNT> mouse{};
    Vector2 mousePosition{0.0f};
    Vector2 scroll{0.0f};
    std::array<Edges, KEY_COUNT> keys{};
    // Whether any key has an edge this frame, and whether one went down.
    bool keyEdges = false;
    bool keyDown = false;
    std::string text;
    std::vector<Touch> touches;

    // The value of the previous synced frame; PointerDown and PointerUp compare it with
    // pointerHeld.
    bool pointerWasHeld = false;
    bool pointerHeld = false;
    Vector2 pointerPosition{0.0f};
};

InputState& State() {
    thread_local InputState state;
    return state;
}

bool IsOver(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

Touch* FindTouch(InputState& s, int fingerId) {
    for (Touch& t : s.touches)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

// Starts a new frame: the edges of the last one are gone.
void Advance(InputState& s) {
    for (Edges& e : s.mouse) e.down = e.up = false;
    // Most frames have no key edge, so the pass over the whole key array is skipped.
    if (s.keyEdges)
        for (Edges& e : s.keys) e.down = e.up = false;
    s.keyEdges = s.keyDown = false;
    s.scroll = Vector2(0.0f);
    s.text.clear();
    // Finished touches have been visible for one synced frame by now; removing them also frees
    // their finger ids for a waiting TouchDown.
    std::erase_if(s.touches, IsOver);
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    // Has to be saved before UpdatePointer overwrites pointerHeld, or the pointer would never show
    // an edge.
    s.pointerWasHeld = s.pointerHeld;
}

// Applies a press or release; false when it would undo an edge of this frame.
bool ApplyEdge(Edges& e, bool down) {
    if (e.held == down)
        return true;  // repeated report: nothing changes
    // With a press and a release queued together, the press sets down and the release is refused
    // here. In the next frame down has been cleared, so the release goes through and sets up.
    if (down ? e.up : e.down)
        return false;
    e.held = down;
    (down ? e.down : e.up) = true;
    return true;
}

// False when the event has to wait for the next frame.
bool Apply(InputState& s, const QueuedEvent& ev) {
    using Type = QueuedEvent::Type;
    switch (ev.type) {
        case Type::MouseMove:
            s.mousePosition = ev.vector;
            return true;
        case Type::MouseButton:
            // An unknown button counts as handled: returning false would leave it at the front and
            // block the queue for good.
            if (ev.code < 0 || ev.code >= Input::MOUSE_BUTTON_COUNT)
                return true;
            return ApplyEdge(s.mouse[static_cast<std::size_t>(ev.code)], ev.down);
        case Type::Scroll:
            s.scroll += ev.vector;
            return true;
        case Type::Key:
            if (ev.code < 0 || ev.code >= static_cast<int>(KEY_COUNT))
                return true;
            if (!ApplyEdge(s.keys[static_cast<std::size_t>(ev.code)], ev.down))
                return false;
            // Tells the next Advance that key edges need clearing. A repeated report sets it too,
            // which costs only a needless pass.
            s.keyEdges = true;
            s.keyDown = s.keyDown || s.keys[static_cast<std::size_t>(ev.code)].down;
            return true;
        case Type::Text:
            s.text += ev.text;
            return true;
        case Type::TouchDown: {
            // A second down for a finger still touching is swallowed without effect.
            if (Touch* t = FindTouch(s, ev.code))
                return !IsOver(*t);  // an id reused in one frame waits
            s.touches.push_back(Touch{ev.code, ev.vector, Vector2(0.0f), TouchPhase::Began});
            return true;
        }
        case Type::TouchMove: {
            Touch* t = FindTouch(s, ev.code);
            if (t == nullptr || IsOver(*t))
                return true;
            // Several moves in one frame add up: from x 10 to 14 and then 20 gives 4 + 6 = 10.
            t->deltaPosition += ev.vector - t->position;
            t->position = ev.vector;
            // A new touch stays Began for its first frame even if it moves; the movement shows in
            // deltaPosition alone.
            if (t->phase != TouchPhase::Began)
                t->phase = TouchPhase::Moved;
            return true;
        }
        case Type::TouchUp: {
            Touch* t = FindTouch(s, ev.code);
            if (t == nullptr || IsOver(*t))
                return true;
            // The end waits a frame so that Began is seen; by then Advance has made the touch
            // Stationary and it can end.
            if (t->phase == TouchPhase::Began)
                return false;
            t->deltaPosition += ev.vector - t->position;
            t->position = ev.vector;
            t->phase = TouchPhase::Ended;
            return true;
        }
        case Type::CancelAll: {
            // All checks come before any change, so a cancel either waits as a whole or applies as
            // a whole. Otherwise a press made in this frame would vanish unseen.
            const auto beganNow = [](const Touch& t) { return t.phase == TouchPhase::Began; };
            const auto pressedNow = [](const Edges& e) { return e.down; };
            if (std::any_of(s.touches.begin(), s.touches.end(), beganNow) ||
                std::any_of(s.mouse.begin(), s.mouse.end(), pressedNow) ||
                std::any_of(s.keys.begin(), s.keys.end(), pressedNow))
                return false;
            for (Touch& t : s.touches)
                if (!IsOver(t))
                    t.phase = TouchPhase::Canceled;
            // The results can be ignored: no down edge exists at this point, so no release is
            // refused, and buttons or keys not held stay as they are.
            for (Edges& e : s.mouse) ApplyEdge(e, false);
            for (Edges& e : s.keys) ApplyEdge(e, false);
            s.keyEdges = true;
            return true;
        }
    }
    return true;
}

void UpdatePointer(InputState& s) {
    // A touch that just ended still takes this branch, so the release is reported at the finger's
    // last position and not at the mouse's.
    if (!s.touches.empty()) {
        s.pointerHeld =
            std::any_of(s.touches.begin(), s.touches.end(), [](const Touch& t) { return !IsOver(t); });
        // The oldest touch leads. If it ends while another finger stays down, the pointer remains
        // held and jumps to that finger once the ended touch is removed.
        s.pointerPosition = s.touches.front().position;
    } else {
        s.pointerHeld = s.mouse[0].held;
        s.pointerPosition = s.mousePosition;
    }
}

// Kept out of line so the frequent already-synced path of Synced stays a
// couple of compares (the game asks for many keys every frame).
[[gnu::noinline]] void SyncFrame(InputState& s, int frame) {
    s.synced = true;
    s.syncedFrame = frame;
    // Advance must run before the events, or it would wipe their new edges, and UpdatePointer
    // after them, as it reads the resulting touches and buttons.
    Advance(s);
    while (!s.queue.empty() && Apply(s, s.queue.front())) s.queue.pop_front();
    UpdatePointer(s);
}

InputState& Synced() {
    InputState& s = State();
    const int frame = Time::FrameCount();
    if (!s.synced || s.syncedFrame != frame) [[unlikely]]
        SyncFrame(s, frame);
    return s;
}

void Queue(QueuedEvent ev) {
    State().queue.push_back(std::move(ev));
}

const Edges& MouseEdges(int button) {
    // Static because a reference is returned; an invalid button reads as neither held nor changed.
    static const Edges none{};
    if (button < 0 || button >= Input::MOUSE_BUTTON_COUNT)
        return none;
    return Synced().mouse[static_cast<std::size_t>(button)];
}

const Edges& KeyEdges(Key key) {
    static const Edges none{};
    // A negative value turns into a huge unsigned one, so the single upper check catches both
    // ends.
    const auto index = static_cast<std::size_t>(key);
    if (index >= KEY_COUNT)
        return none;
    return Synced().keys[index];
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return MouseEdges(button).down;
}
bool Input::GetMouseButton(int button) {
    return MouseEdges(button).held;
}
bool Input::GetMouseButtonUp(int button) {
    return MouseEdges(button).up;
}
Vector2 Input::MousePosition() {
    return Synced().mousePosition;
}
Vector2 Input::MouseScrollDelta() {
    return Synced().scroll;
}

std::size_t Input::TouchCount() {
    return Synced().touches.size();
}

Touch Input::GetTouch(std::size_t index) {
    const auto& touches = Synced().touches;
    // Past the end this gives a default Touch, whose phase is Began, so compare the index with
    // TouchCount first.
    return index < touches.size() ? touches[index] : Touch{};
}

const std::vector<Touch>& Input::Touches() {
    // Refers to the live list, which the first query of a later frame changes; copy it to keep it
    // longer.
    return Synced().touches;
}

bool Input::PointerDown() {
    const InputState& s = Synced();
    return s.pointerHeld && !s.pointerWasHeld;
}

bool Input::PointerHeld() {
    return Synced().pointerHeld;
}

bool Input::PointerUp() {
    const InputState& s = Synced();
    return !s.pointerHeld && s.pointerWasHeld;
}

Vector2 Input::PointerPosition() {
    return Synced().pointerPosition;
}

bool Input::GetKeyDown(Key key) {
    return KeyEdges(key).down;
}
bool Input::AnyKeyDown() {
    return Synced().keyDown;
}
bool Input::GetKey(Key key) {
    return KeyEdges(key).held;
}
bool Input::GetKeyUp(Key key) {
    return KeyEdges(key).up;
}
const std::string& Input::InputString() {
    return Synced().text;
}

using Type = QueuedEvent::Type;

void Input::QueueMouseMove(Vector2 position) {
    Queue({Type::MouseMove, 0, false, position, {}});
}
void Input::QueueMouseButton(int button, bool down) {
    Queue({Type::MouseButton, button, down, {}, {}});
}
void Input::QueueScroll(Vector2 delta) {
    Queue({Type::Scroll, 0, false, delta, {}});
}
void Input::QueueKey(Key key, bool down) {
    Queue({Type::Key, static_cast<int>(key), down, {}, {}});
}
void Input::QueueText(std::string_view utf8) {
    Queue({Type::Text, 0, false, {}, std::string(utf8)});
}
void Input::QueueTouchDown(int fingerId, Vector2 position) {
    Queue({Type::TouchDown, fingerId, true, position, {}});
}
void Input::QueueTouchMove(int fingerId, Vector2 position) {
    Queue({Type::TouchMove, fingerId, true, position, {}});
}
void Input::QueueTouchUp(int fingerId, Vector2 position) {
    Queue({Type::TouchUp, fingerId, false, position, {}});
}
void Input::QueueCancelAll() {
    Queue({Type::CancelAll, 0, false, {}, {}});
}

void Input::Reset() {
    // Also clears synced, so the next query builds a state again even within the same frame.
    State() = InputState{};
}

}  // namespace sw::engine
