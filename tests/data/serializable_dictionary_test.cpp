/*
 * Checks that the dictionary iterates in the order its keys were first inserted, whether filled by
 * Set, by operator[] or from parallel key and value arrays.
 */
#include "data/serializable_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

using Dictionary = SerializableDictionary<std::string, int>;

// Collects the keys in iteration order, so comparing the result with a list checks order as well
// as content.
std::vector<std::string> Keys(const Dictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary) keys.push_back(key);
    return keys;
}

TEST(SerializableDictionaryTest, KeepsFirstInsertionOrderWhenValuesAreReplaced) {
    Dictionary dictionary;
    for (const char* key : {"zeta", "alpha", "mid", "beta"}) dictionary.Set(key, 1);
    dictionary.Set("alpha", 2);
    // Through operator[], a present key such as zeta keeps its place and takes the new value,
    // while an absent one such as new is added at the end.
    dictionary["zeta"] = 3;
    dictionary["new"] = 4;

    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"zeta", "alpha", "mid", "beta", "new"}));
    EXPECT_EQ(*dictionary.Find("alpha"), 2);
    EXPECT_EQ(*dictionary.Find("zeta"), 3);
    EXPECT_EQ(dictionary.Find("absent"), nullptr);
}

TEST(SerializableDictionaryTest, ArraysRoundTripInOrder) {
    Dictionary dictionary;
    // 37 and 50 share no factor, so the 50 keys are distinct but come in scrambled order: k0, k37,
    // k24, k11. A container that sorted its keys could not pass for one that keeps insertion
    // order.
    for (int i = 0; i < 50; ++i) dictionary.Set("k" + std::to_string((i * 37) % 50), i);
    std::vector<std::string> keys;
    std::vector<int> values;
    dictionary.FillArrays(keys, values);
    ASSERT_EQ(keys.size(), values.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(*dictionary.Find(keys[i]), values[i]);

    Dictionary back = Dictionary::FromArrays(keys, values);
    EXPECT_EQ(Keys(back), Keys(dictionary));
}

TEST(SerializableDictionaryTest, LaterDuplicateKeyOverwritesValueButKeepsFirstPosition) {
    // The second a replaces 1 with 3 at the first position, so four pairs leave three entries.
    Dictionary dictionary = Dictionary::FromArrays({"a", "b", "a", "c"}, {1, 2, 3, 4});
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*dictionary.Find("a"), 3);
    EXPECT_EQ(dictionary.Count(), 3u);
}

TEST(SerializableDictionaryTest, ArraysOfDifferentLengthsAreRefused) {
    EXPECT_THROW(Dictionary::FromArrays({"a", "b"}, {1}), std::invalid_argument);
}

}  // namespace
}  // namespace sw
