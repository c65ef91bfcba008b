#pragma once

#include <functional>
#include <utility>

#include "platform/engine/math.h"

namespace sw {

// How input on the board learns that the pointer belongs to the interface.
// The interface layer sets the predicates when it has widgets on the screen;
// until then nothing counts as interface, so every press reaches the board.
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

    static bool IsOverUi(engine::Vector2 screenPosition) { return s_isOverUi && s_isOverUi(screenPosition); }
    static bool HasSelectedElement() { return s_hasFocus && s_hasFocus(); }

private:
    static inline thread_local PointPredicate s_isOverUi;
    static inline thread_local FocusPredicate s_hasFocus;
};

}  // namespace sw
