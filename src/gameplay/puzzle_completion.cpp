#include "gameplay/puzzle_completion.h"

#include <algorithm>
#include <cmath>

namespace sw::PuzzleCompletion {

int32_t TwoStarsThreshold(int32_t referenceLength) {
    // Single precision, as every stored score was computed: beyond 2^24 plays
    // the length itself rounds before it is multiplied.
    const float product = static_cast<float>(referenceLength) * 1.25f;
    const float rounded = std::ceil(product);
    const int64_t ceiled = rounded >= 2147483647.0f ? INT32_MAX : static_cast<int64_t>(rounded);
    const int64_t next = static_cast<int64_t>(referenceLength) + 1;
    return static_cast<int32_t>(std::min<int64_t>(std::max(ceiled, next), INT32_MAX));
}

int32_t Stars(int32_t referenceLength, int32_t solutionLength) {
    if (solutionLength <= referenceLength)
        return 3;
    if (solutionLength <= TwoStarsThreshold(referenceLength))
        return 2;
    return 1;
}

}  // namespace sw::PuzzleCompletion
