#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/tile_index.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/extension_methods.h"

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

// Objects spread over tiles far apart, on either side of zero, one flung off
// towards the end of the coordinates: each is found from its own tile and its
// neighbours only, also after moving between the far places and back.
TEST(TileIndexTest, FindsObjectsFarApartAndAfterMovingBetweenThem) {
    engine::headless::HeadlessRuntime runtime;
    engine::World& world = runtime.GetWorld();
    const std::vector<Vector3Int> places = {
        {0, 0, 0}, {-7, 0, 3}, {40, 0, -25}, {300, 0, 300}, {100000, 0, 5}, {2000000000, 0, -2000000000},
    };
    std::vector<GameObject*> objects;
    TileIndex index;
    for (std::size_t i = 0; i < places.size(); ++i) {
        objects.push_back(world.CreateGameObject("o" + std::to_string(i)));
        const Vector3Int p = places[i];
        objects[i]->GetTransform().SetPosition({static_cast<float>(p.x), 0, static_cast<float>(p.z)});
        index.Add(objects[i], nullptr, true);
    }
    const auto tileOf = [](GameObject* o) {
        return ExtensionMethods::ToVector3IntZeroY(o->GetTransform().Position());
    };
    const auto checkAll = [&](const char* when) {
        for (GameObject* o : objects) {
            const Vector3Int t = tileOf(o);
            EXPECT_EQ(Near(index, t), std::vector<GameObject*>{o}) << when << " " << o->Name();
            EXPECT_EQ(Near(index, {t.x + 1, 0, t.z - 1}), std::vector<GameObject*>{o}) << when;
            EXPECT_TRUE(Near(index, {t.x + 2, 0, t.z}).empty()) << when << " " << o->Name();
        }
    };
    checkAll("filed");
    // The first two swap with the far ones, then everything comes home.
    objects[0]->GetTransform().SetPosition({100000, 0, 9});
    objects[4]->GetTransform().SetPosition({0, 0, 0});
    objects[1]->GetTransform().SetPosition({-300, 0, -300});
    checkAll("moved");
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Vector3Int p = places[i];
        objects[i]->GetTransform().SetPosition({static_cast<float>(p.x), 0, static_cast<float>(p.z)});
    }
    checkAll("back");
    for (GameObject* o : objects) index.Remove(o);
    for (const Vector3Int p : places) EXPECT_TRUE(Near(index, p).empty());
}

}  // namespace
}  // namespace sw
