#pragma once

#include <cstddef>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sw::engine {

using Vector3 = glm::vec3;
using Vector2 = glm::vec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    // Colours that differ only by float noise count as the same colour, so that
    // a colour read back from a compact string matches the one that was saved.
    friend bool operator==(const Color& x, const Color& y) {
        const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
        return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
    }
    friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }
    friend Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend Color operator*(float s, const Color& x) { return x * s; }
    friend Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
};

// Interpolates with t clamped to 0..1.
Color Lerp(Color from, Color to, float t);
// Interpolates without clamping t.
Color LerpUnclamped(Color from, Color to, float t);

// Rotation about z, then x, then y (y is the vertical axis), in degrees.
Quaternion Euler(float xDeg, float yDeg, float zDeg);
Quaternion Euler(Vector3 eulerDeg);
// The inverse of Euler: angles in degrees, each in [0, 360).
Vector3 EulerAngles(Quaternion rotation);
Quaternion Identity();

struct Vector3IntHash {
    std::size_t operator()(const Vector3Int& v) const noexcept {
        std::size_t h = std::hash<int>{}(v.x);
        h ^= std::hash<int>{}(v.y) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h ^= std::hash<int>{}(v.z) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }
};

}  // namespace sw::engine
