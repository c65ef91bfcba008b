#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace sw::engine {

// Light from infinitely far away, shining along its transform's forward (+z).
// The renderer uses the first active one it meets in the world.
class DirectionalLight : public ComponentT<DirectionalLight> {
public:
    Color color{1.0f, 0.957f, 0.839f, 1.0f};
    float intensity = 1.0f;

    // Unit vector the light travels along.
    Vector3 Direction() const;
};

// Scene-wide lighting that belongs to no object.
struct RenderSettings {
    // Added to every lit surface, so faces turned away from the light keep
    // their colour.
    static inline thread_local Color ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
};

}  // namespace sw::engine
