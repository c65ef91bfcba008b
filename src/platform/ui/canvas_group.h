#pragma once

#include "platform/engine/component.h"

namespace sw::ui {

// Fades a whole branch of widgets and switches it off for the pointer. The
// values multiply (alpha) and combine (both flags must hold) down the tree.
// A branch that does not block raycasts is as if it were not there for the
// pointer; one that blocks but is not interactable catches presses without
// acting on them (a popup's panel while it slides in).
class CanvasGroup : public engine::ComponentT<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips every widget under it to its own rectangle, for drawing and for the
// pointer (a scroll view's viewport).
class RectMask : public engine::ComponentT<RectMask> {};

}  // namespace sw::ui
