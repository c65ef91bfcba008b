#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/component.h"

namespace sw::engine {
class MeshRenderer;
}

namespace sw {

// The two colour slots of a switch's material, "White" and "Yellow": state 0
// shows the switch colours as they are, state 1 swaps them.
class SwitchVisuals : public engine::ComponentT<SwitchVisuals> {
public:
    static constexpr const char* WHITE_PROPERTY = "White";
    static constexpr const char* YELLOW_PROPERTY = "Yellow";

    void Awake() override;
    void RefreshVisuals(int32_t toggleState);

private:
    engine::MeshRenderer* _renderer = nullptr;
    std::string _whiteProperty;
    std::string _yellowProperty;
};

}  // namespace sw
