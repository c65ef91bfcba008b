#pragma once

#include "platform/engine/component.h"

namespace sw {

// Keeps a tall panel whole on a short screen: a pop-up laid out for a phone
// held upright is shrunk, evenly, until it fits a landscape window with a
// margin, so that its buttons stay on screen and can be tapped.
class FitToScreen : public engine::ComponentT<FitToScreen> {
public:
    // The panel's height in canvas units, as laid out.
    float height = 0;
    // Canvas units kept free above and below.
    float margin = 40;

    void LateUpdate(float dt) override;
    // The scale for a screen `screenHeight` canvas units tall (at most 1).
    static float ScaleFor(float height, float margin, float screenHeight);
};

}  // namespace sw
