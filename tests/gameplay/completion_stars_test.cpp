/*
 * Table tests for the star rating of a finished puzzle: a solution no longer than the reference
 * earns 3 stars, one up to the two-star threshold earns 2, and anything longer earns 1.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gameplay/puzzle_completion.h"

namespace sw {
namespace {

// The threshold is 1.25 times the reference, rounded up: 3 gives 3.75, so 4. Reference 0 is the
// exception, with 1 instead of 0.
TEST(CompletionStars, TwoStarThresholds) {
    struct Case {
        int32_t reference, threshold;
    };
    const Case cases[] = {
        {0, 1},
        {1, 2},
        {2, 3},
        {3, 4},
        {4, 5},
        {6, 8},  // ceil(7.5)
        {8, 10},
        {10, 13},
        {12, 15},
        {100, 125},
        // 1.25 x 3355445 = 4194306.25, which single precision holds as
        // 4194306: that is the threshold, not 4194307.
        {3355445, 4194306},
        // Beyond 2^24 the length itself rounds before the product.
        {16777217, 20971520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(PuzzleCompletion::TwoStarsThreshold(c.reference), c.threshold);
    }
}

TEST(CompletionStars, StarsOfASolutionAgainstTheReference) {
    struct Case {
        int32_t reference, solution, stars;
    };
    // Reference 6 has threshold 8, so 7 and 8 plays earn 2 stars and 9 plays earn 1.
    const Case cases[] = {
        {6, 5, 3},
        {6, 6, 3},
        {6, 7, 2},
        {6, 8, 2},
        {6, 9, 1},
        {0, 0, 3},
        {0, 1, 2},
        {0, 2, 1},  // no reference solution
        {1, 1, 3},
        {1, 2, 2},
        {1, 3, 1},
        {8, 10, 2},
        {8, 11, 1},
        {3355445, 4194306, 2},
        {3355445, 4194307, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.solution << " plays against " << c.reference);
        EXPECT_EQ(PuzzleCompletion::Stars(c.reference, c.solution), c.stars);
    }
}

}  // namespace
}  // namespace sw
