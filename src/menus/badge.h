#pragma once

#include "platform/engine/component.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Text;
}

namespace sw {

// A counter bubble (new puzzles, new messages): hidden at zero, otherwise
// it shows the count and pulses.
class Badge : public engine::ComponentT<Badge> {
public:
    ui::Text* _countText = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void SetCount(int count);
    int Count() const { return _count; }

private:
    int _count = 0;
    engine::Tween _pulse;
};

}  // namespace sw
