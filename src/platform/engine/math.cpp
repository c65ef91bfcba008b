#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace sw::engine {

Color LerpUnclamped(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Lerp(Color from, Color to, float t) {
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Identity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    const Quaternion qx = glm::angleAxis(glm::radians(xDeg), Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(glm::radians(yDeg), Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(glm::radians(zDeg), Vector3(0, 0, 1));
    // Applied to a vector right to left: z first, then x, then y.
    return qy * qx * qz;
}

Quaternion Euler(Vector3 eulerDeg) {
    return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z);
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0)
        d += 360.0f;
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}
}  // namespace

Vector3 EulerAngles(Quaternion rotation) {
    // R = Ry * Rx * Rz; element (row, column) is m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto R = [&m](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace sw::engine
