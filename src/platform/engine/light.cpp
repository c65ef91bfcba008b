/*
 * Derives the light's unit direction from its transform's forward axis.
 */
#include "platform/engine/light.h"

#include "platform/engine/transform.h"

namespace sw::engine {

Vector3 DirectionalLight::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

}  // namespace sw::engine
