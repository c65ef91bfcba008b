#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/pointer_handler.h"

namespace sw::ui {

class Canvas;
class Graphic;
class Selectable;

// The topmost thing under a screen point.
struct RaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    bool interactable = false;
    explicit operator bool() const { return graphic != nullptr; }
};

// Routes the pointer, the wheel and the keys to the widgets, once a frame.
// A press goes to the topmost graphic that takes raycasts (later canvases
// over earlier ones, children over parents, later siblings over earlier
// ones) and from there to the nearest widget above it that takes presses; a
// press begun on the interface stays the interface's until it is released,
// so it never reaches the board. A press that moves past the drag threshold
// becomes a drag of the nearest widget that drags (a scroll view), which
// cancels the press.
//
// Keys: Enter submits the focused widget, Escape asks the cancel handlers,
// newest first (an open popup declines). Text goes to the focused text field.
//
// One for the whole run, created by the first screen that builds a canvas
// (EventSystem::Ensure) and kept across scene changes: a screen built while
// the previous one is still up must not take the leaving screen's event
// system, which goes with it and would leave the new screen deaf to taps.
class EventSystem : public engine::ComponentT<EventSystem> {
public:
    // Pixels (at a DPI scale of 1) a press may move and stay a press.
    static constexpr float DRAG_THRESHOLD = 10.0f;

    static EventSystem* Current() { return s_current; }
    // The current one, or a new one on an object kept across scene changes.
    static EventSystem& Ensure();

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Lays every canvas out for the current screen.
    static void LayoutAll();
    // The topmost graphic that takes raycasts at a point (screen pixels).
    static RaycastHit Raycast(Vector2 screenPoint);
    // Whether the pointer at a point belongs to the interface: over a
    // graphic that blocks, or held by a press begun on the interface.
    static bool IsPointerOverUi(Vector2 screenPoint);
    // Whether a widget holds the keyboard or the pointer (a text field is
    // being edited, a slider dragged): the board keeps out.
    static bool HasFocusedElement();

    Selectable* Focused() const { return m_focused; }
    void SetFocus(Selectable* selectable);

    // Escape: the newest handler that answers true took it.
    using CancelHandler = std::function<bool()>;
    int PushCancelHandler(CancelHandler handler);
    void RemoveCancelHandler(int id);

    // A widget that wants the keyboard while focused (a text field).
    class KeyboardHandler {
    public:
        virtual ~KeyboardHandler() = default;
        virtual void OnText(const std::string& utf8) = 0;
        virtual bool OnKey(int key) = 0;  // engine::Key; true when used
        virtual bool WantsKeyboard() const = 0;
    };

    // A widget going away: the event system lets go of it.
    static void Forget(PointerHandler* handler);

    // Counters for tests.
    int PressesOnUi() const { return m_pressesOnUi; }

private:
    void ProcessPointer(float dt);
    void ProcessWheel();
    void ProcessKeys();
    void ReleasePress(Vector2 position, bool cancelled);

    static inline thread_local EventSystem* s_current = nullptr;

    bool m_pressing = false;
    bool m_dragging = false;
    PointerHandler* m_pressHandler = nullptr;
    engine::Component* m_pressComponent = nullptr;
    PointerHandler* m_dragHandler = nullptr;
    std::vector<PointerHandler*> m_dragCandidates;  // above the pressed graphic, nearest first
    PointerEvent m_event;
    PointerHandler* m_hovered = nullptr;
    Selectable* m_focused = nullptr;
    struct Cancel {
        int id;
        CancelHandler handler;
    };
    std::vector<Cancel> m_cancelHandlers;
    int m_nextCancelId = 0;
    int m_pressesOnUi = 0;
};

}  // namespace sw::ui
