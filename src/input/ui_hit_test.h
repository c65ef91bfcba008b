#pragma once

#include <functional>
#include <utility>

#include "platform/engine/math.h"
#include "platform/ui/event_system.h"

namespace sw {

// How input on the board learns that the pointer belongs to the interface:
// the interface's own hit test (a graphic that blocks the pointer, or a press
// begun on the interface and not yet released), unless a test replaced it
// with predicates of its own.
class UiHitTest {
public:
    // True when a screen position (pixels from the bottom-left) is over an
    // interface element that takes presses.
    using PointPredicate = std::function<bool(engine::Vector2 screenPosition)>;
    // True while an interface element holds the focus (a text field being
    // edited, a slider being dragged): the board and its keys keep out.
    using FocusPredicate = std::function<bool()>;

    static void SetPointPredicate(PointPredicate predicate) { s_isOverUi = std::move(predicate); }
    static void SetFocusPredicate(FocusPredicate predicate) { s_hasFocus = std::move(predicate); }
    static void Reset() {
        s_isOverUi = nullptr;
        s_hasFocus = nullptr;
    }

    static bool IsOverUi(engine::Vector2 screenPosition) {
        if (s_isOverUi)
            return s_isOverUi(screenPosition);
        return ui::EventSystem::IsPointerOverUi(screenPosition);
    }
    static bool HasSelectedElement() {
        if (s_hasFocus)
            return s_hasFocus();
        return ui::EventSystem::HasFocusedElement();
    }

private:
    static inline thread_local PointPredicate s_isOverUi;
    static inline thread_local FocusPredicate s_hasFocus;
};

}  // namespace sw
