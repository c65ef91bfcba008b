#include <gtest/gtest.h>

#include <string>

#include "solver/state_store.h"

namespace sw::solver {
namespace {

TEST(StateStoreTest, KeepsEachKeyOnceWithTheWayItWasReached) {
    StateStore store;
    const auto root = store.Insert("start", StateStore::NO_PARENT, 0);
    EXPECT_TRUE(root.inserted);
    const auto child = store.Insert("after a push", root.index, 5);
    EXPECT_TRUE(child.inserted);
    const auto again = store.Insert("after a push", root.index, 7);
    EXPECT_FALSE(again.inserted);
    EXPECT_EQ(again.index, child.index);
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_EQ(store.Parent(child.index), root.index);
    EXPECT_EQ(store.PlayOf(child.index), 5);
    EXPECT_EQ(store.Key(child.index), "after a push");
    EXPECT_TRUE(store.Contains("start"));
    EXPECT_FALSE(store.Contains("star"));
}

TEST(StateStoreTest, FindsEveryKeyAfterGrowing) {
    StateStore store;
    // Keys that differ in one byte, some with zero bytes in them.
    for (int i = 0; i < 20000; ++i) {
        std::string key = "k" + std::to_string(i);
        key.push_back('\0');
        ASSERT_TRUE(store.Insert(key, StateStore::NO_PARENT, 0).inserted);
    }
    for (int i = 0; i < 20000; ++i) {
        std::string key = "k" + std::to_string(i);
        key.push_back('\0');
        ASSERT_FALSE(store.Insert(key, 0, 0).inserted) << i;
    }
    EXPECT_EQ(store.Count(), 20000u);
    // A dozen bytes of links and table per state besides the key itself.
    EXPECT_LT(static_cast<double>(store.Bytes() - store.KeyBytes()) / 20000.0, 40.0);
}

}  // namespace
}  // namespace sw::solver
