#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gameplay/tile_index.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using engine::GameObject;
using engine::Vector3;
using engine::Vector3Int;

std::vector<GameObject*> Near(TileIndex& index, Vector3Int tile) {
    std::vector<GameObject*> out;
    index.ForEachNear(tile, [&](const TileIndex::Item& item) { out.push_back(item.object); });
    std::sort(out.begin(), out.end());
    return out;
}

// Objects are found where they stand now, however they got there: moved
// themselves, carried by a parent, between two tiles, or taken away.
TEST(TileIndexTest, FindsObjectsWhereverTheirTransformsPutThem) {
    engine::headless::HeadlessRuntime runtime;
    engine::World& world = runtime.GetWorld();
    GameObject* board = world.CreateGameObject("board");
    GameObject* a = world.CreateGameObject("a", &board->GetTransform());
    GameObject* b = world.CreateGameObject("b");
    a->GetTransform().SetLocalPosition({2, 0, 2});
    b->GetTransform().SetPosition({8, 0, 8});
    TileIndex index;
    index.Add(a, nullptr, true);
    index.Add(b, nullptr, true);

    EXPECT_EQ(Near(index, {3, 0, 3}), std::vector<GameObject*>{a});
    EXPECT_TRUE(Near(index, {4, 0, 4}).empty());

    a->GetTransform().SetLocalPosition({5, 0, 2});
    EXPECT_TRUE(Near(index, {3, 0, 3}).empty());
    EXPECT_EQ(Near(index, {6, 0, 2}), std::vector<GameObject*>{a});

    // The parent moves: the child goes with it (twice, to see the second report).
    board->GetTransform().SetLocalPosition({0, 0, 10});
    EXPECT_EQ(Near(index, {5, 0, 12}), std::vector<GameObject*>{a});
    board->GetTransform().SetLocalPosition({0, 0, 6});
    EXPECT_TRUE(Near(index, {5, 0, 12}).empty());
    EXPECT_EQ(Near(index, {4, 0, 8}), std::vector<GameObject*>{a});

    // Half-way between tiles it is found from both sides.
    b->GetTransform().SetPosition({8.5f, 0, 8});
    EXPECT_EQ(Near(index, {9, 0, 9}), std::vector<GameObject*>{b});
    EXPECT_EQ(Near(index, {8, 0, 7}), std::vector<GameObject*>{b});

    index.Remove(a);
    a->GetTransform().SetLocalPosition({8, 0, 2});
    EXPECT_EQ(Near(index, {8, 0, 8}), std::vector<GameObject*>{b});
    EXPECT_FALSE(index.Contains(a));
    EXPECT_TRUE(index.Contains(b));
}

}  // namespace
}  // namespace sw
