/*
 * Pins down the conventions of the math helpers: colour comparison and blending, the order of
 * Euler rotations in degrees, and integer vectors as hash keys.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "platform/engine/math.h"

namespace sw::engine {
namespace {

TEST(ColorTest, EqualityToleratesOnlyFloatNoise) {
    const Color c{0.5f, 0.25f, 1.0f, 1.0f};
    EXPECT_EQ(c, (Color{0.5f + 5e-6f, 0.25f, 1.0f, 1.0f}));
    EXPECT_NE(c, (Color{0.5f + 1e-4f, 0.25f, 1.0f, 1.0f}));
    EXPECT_EQ(Lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 0.25f), (Color{0.25f, 0.25f, 0.25f, 0.25f}));
    // The factor 2 is clamped to 1, so the blend stops at the end colour instead of overshooting
    // to 2.
    EXPECT_EQ(Lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 2.0f), (Color{1, 1, 1, 1}));
    EXPECT_EQ((Color{0.5f, 1, 1, 1} * Color{0.5f, 0.5f, 1, 1} + Color{0.25f, 0, 0, 0}),
              (Color{0.5f, 0.5f, 1, 1}));
}

TEST(EulerTest, AppliesZThenXThenY) {
    const Quaternion q = Euler(90, 90, 0);
    // x turns +y to +z, then y turns +z to +x.
    const Vector3 v = q * Vector3(0, 1, 0);
    EXPECT_NEAR(v.x, 1, 1e-5f);
    EXPECT_NEAR(v.y, 0, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
    const Vector3 w = Euler(0, 90, 90) * Vector3(1, 0, 0);  // z: +x -> +y; y leaves +y
    EXPECT_NEAR(w.y, 1, 1e-5f);
}

TEST(EulerTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 180}, {300, 100, 5}, {89, 10, 0}};
    for (const Vector3& e : cases) {
        const Vector3 back = EulerAngles(Euler(e));
        const Quaternion a = Euler(e), b = Euler(back);
        // Compares rotations rather than angles, since different angles can give the same
        // rotation; so do q and -q, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
    // A turn of -90 comes back as 270, its equal within [0, 360).
    EXPECT_NEAR(EulerAngles(Euler(0, -90, 0)).y, 270.0f, 1e-3f);
}

TEST(Vector3IntHashTest, WorksAsMapKey) {
    std::unordered_map<Vector3Int, int, Vector3IntHash> map;
    map[{1, 0, 2}] = 1;
    map[{2, 0, 1}] = 2;
    // Keys with the same components in another order must stay separate entries.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ((map[{1, 0, 2}]), 1);
}

}  // namespace
}  // namespace sw::engine
