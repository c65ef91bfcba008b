/*
 * Reads five bits of a number into codes, then joins the codes of each index combination with dots
 * in ascending index order, so a subset has only one spelling.
 */
#include "service/obstacles_array.h"

namespace sw::service {

std::vector<std::string> ObstaclesArray(int32_t obstaclesInfo) {
    struct Kind {
        int bit;
        const char* code;
    };
    static constexpr Kind kinds[5] = {{0, "b"}, {2, "cb"}, {3, "t"}, {5, "s"}, {6, "co"}};
    std::string codes[5];
    for (int i = 0; i < 5; ++i)
        codes[i] =
            ((obstaclesInfo >> kinds[i].bit) & 1) != 0 ? kinds[i].code : std::string("!") + kinds[i].code;
    std::vector<std::string> out;
    // Subsets by size, each size in lexicographic order of its indices.
    for (int size = 1; size <= 5; ++size) {
        std::vector<int> pick(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i) pick[static_cast<size_t>(i)] = i;
        while (true) {
            std::string entry;
            for (int i = 0; i < size; ++i) entry += (i ? "." : "") + codes[pick[static_cast<size_t>(i)]];
            out.push_back(entry);
            // Positions already at their highest index, 5 - size + i, are skipped from the right;
            // the next one is raised and those after it restart. With size 3, {0, 3, 4} becomes
            // {1, 2, 3}.
            int i = size - 1;
            while (i >= 0 && pick[static_cast<size_t>(i)] == 5 - size + i) --i;
            if (i < 0)
                break;
            ++pick[static_cast<size_t>(i)];
            for (int j = i + 1; j < size; ++j)
                pick[static_cast<size_t>(j)] = pick[static_cast<size_t>(j - 1)] + 1;
        }
    }
    return out;
}

}  // namespace sw::service
