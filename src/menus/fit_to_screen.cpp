/*
 * Scales its object each late update so that the panel's laid-out height fits the screen.
 */
#include "menus/fit_to_screen.h"

#include <algorithm>

#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace sw {

float FitToScreen::ScaleFor(float height, float margin, float screenHeight) {
    if (height <= 0)
        return 1.0f;
    // With a height of 1200, a margin of 40 and a screen of 1080, the scale is 1000 / 1200, about
    // 0.83.
    return std::clamp((screenHeight - 2 * margin) / height, 0.1f, 1.0f);
}

void FitToScreen::LateUpdate(float) {
    const ui::Canvas* canvas = GetGameObject().GetComponentInParent<ui::Canvas>(true);
    if (canvas == nullptr || canvas->ScaleFactor() <= 0)
        return;
    // Pixels become canvas units, the unit of height and margin.
    const float screen = static_cast<float>(engine::Display::Height()) / canvas->ScaleFactor();
    const float scale = ScaleFor(height, margin, screen);
    engine::Transform& t = GetGameObject().GetTransform();
    if (t.LocalScale().x != scale)
        t.SetLocalScale({scale, scale, 1});
}

}  // namespace sw
