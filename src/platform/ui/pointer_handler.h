#pragma once

#include "platform/ui/rect.h"

namespace sw::ui {

// One pointer gesture as the interface sees it, in screen pixels.
struct PointerEvent {
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 delta{0.0f};  // since the previous event of the gesture
    float deltaTime = 0;
};

// What a widget does with the pointer; the event system finds the nearest
// handler above the graphic that was hit. Each answer says whether it took
// the event (a button takes presses, a scroll view drags and wheels).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual bool WantsPress() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    // released; `inside` is whether the release was over the pressed widget.
    virtual void OnPointerUp(const PointerEvent&, bool /*inside*/) {}
    // The press became a drag of another widget (a scroll view took it).
    virtual void OnPressCancelled() {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}

    virtual bool WantsDrag() const { return false; }
    // Whether a drag that starts moving this way is this handler's (a
    // horizontal list passes vertical drags on to its parent).
    virtual bool TakesDrag(Vector2 /*direction*/) const { return WantsDrag(); }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    virtual bool WantsScroll() const { return false; }
    virtual void OnScroll(Vector2 /*wheel*/) {}
};

}  // namespace sw::ui
