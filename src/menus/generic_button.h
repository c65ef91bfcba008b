#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Graphic;
}

namespace sw {

// A button that pulses and plays its sound when clicked; its background takes
// the colours themes give it.
class GenericButton : public engine::ComponentT<GenericButton> {
public:
    ui::Graphic* _background = nullptr;
    std::string _sound = "Button";

    void OnDestroy() override;
    // Wire it to the button's click.
    void OnClick();
    // The background's colour; its own alpha stays. Without a background the
    // error is logged.
    void SetBackgroundColor(engine::Color color);
    bool IsPulsing() const { return _animationSequence.IsActive(); }

private:
    engine::Tween _animationSequence;
};

}  // namespace sw
