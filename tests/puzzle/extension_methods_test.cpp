/*
 * Checks that ToVector3IntZeroY rounds x and z to the nearest whole number with halves going to
 * the even one, sets y to 0, and gives fixed results for values no int can hold.
 */
#include "puzzle/extension_methods.h"

#include <gtest/gtest.h>

#include <limits>

namespace sw {
namespace {

TEST(ExtensionMethodsTest, RoundsHalfToEvenAndDropsY) {
    struct Case {
        engine::Vector3 world;
        engine::Vector3Int grid;
    };
    // So 2.5 gives 2 but 3.5 gives 4. Values too large stop at the ends of int, and NaN gives 0.
    // 0.49999997 catches rounding done by adding a half, as that sum becomes 1 in float. The
    // smallest int is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {{2.5f, 0.3f, -1.5f}, {2, 0, -2}},
        {{3.5f, 0.0f, 0.49f}, {4, 0, 0}},
        {{-0.5f, 9.0f, 0.5f}, {0, 0, 0}},
        {{-2.5f, 0.0f, -3.5f}, {-2, 0, -4}},
        {{0.5000001f, 0.0f, 1.4999999f}, {1, 0, 1}},
        {{-0.49f, 0.0f, 7.0f}, {0, 0, 7}},
        {{1e12f, 0.0f, -1e12f}, {2147483647, 0, -2147483647 - 1}},
        {{std::numeric_limits<float>::quiet_NaN(), 0.0f, 2.0f}, {0, 0, 2}},
        {{0.49999997f, 0.0f, -0.49999997f}, {0, 0, 0}},
        // Either side of 2^22, where a float stops holding halves and quarters alike.
        {{4194302.5f, 0.0f, -4194302.5f}, {4194302, 0, -4194302}},
        {{4194303.5f, 0.0f, -4194303.5f}, {4194304, 0, -4194304}},
        {{4194304.5f, 0.0f, -4194305.5f}, {4194304, 0, -4194306}},
        {{std::numeric_limits<float>::infinity(), 0.0f, -std::numeric_limits<float>::infinity()},
         {2147483647, 0, -2147483647 - 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionMethods::ToVector3IntZeroY(c.world), c.grid)
            << c.world.x << ", " << c.world.y << ", " << c.world.z;
    }
}

}  // namespace
}  // namespace sw
