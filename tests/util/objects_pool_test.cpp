/*
 * Checks how the objects pool hands out, takes back and forgets copies of a template object. Most
 * tests follow one cycle: request a copy, store it, request again, then compare pointers to see
 * whether the copy was reused or a new one was made. The pool is reached through static calls and
 * its lists are keyed per template, so the fixture clears it around each of its tests. The last
 * test looks at the same pool through a live board.
 */
#include <gtest/gtest.h>

#include "gameplay/board_fixture.h"
#include "gameplay/obstacle.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "util/objects_pool.h"

namespace sw {
namespace {

class ObjectsPoolTest : public ::testing::Test {
protected:
    ObjectsPoolTest() {
        // The pool is static and outlives a single test, so copies stored by an earlier one are
        // dropped before this one starts.
        ObjectsPool::Clear();
        crate = engine::CreateGameObject("Crate");
        crate->SetActive(false);  // templates are inactive
        board = engine::CreateGameObject("Board");
    }
    ~ObjectsPoolTest() override { ObjectsPool::Clear(); }

    engine::headless::HeadlessRuntime runtime;
    engine::GameObject* crate = nullptr;
    engine::GameObject* board = nullptr;
};

TEST_F(ObjectsPoolTest, AStoredCopyComesBackActiveUnderTheNewParent) {
    engine::GameObject* first = ObjectsPool::GetInstance(*crate, &board->GetTransform());
    // The name doubles as the pool key: a template "Crate" with instance ID 12 would give
    // "Crate12(Pool)".
    EXPECT_EQ(first->Name(), "Crate" + std::to_string(crate->GetInstanceID()) + "(Pool)");
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform().Parent(), &board->GetTransform());

    ObjectsPool::StoreInstance(*first);
    EXPECT_FALSE(first->ActiveSelf());
    engine::GameObject* elsewhere = engine::CreateGameObject("Elsewhere");
    engine::GameObject* again = ObjectsPool::GetInstance(*crate, &elsewhere->GetTransform());
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->GetTransform().Parent(), &elsewhere->GetTransform());
    // Handing a copy out also takes it off the stored list, so the same object cannot be given to
    // two callers.
    EXPECT_EQ(ObjectsPool::StoredCount(ObjectsPool::PoolKey(*crate)), 0u);
}

TEST_F(ObjectsPoolTest, AfterClearARequestMakesANewCopy) {
    engine::GameObject* first = ObjectsPool::GetInstance(*crate);
    ObjectsPool::StoreInstance(*first);
    ObjectsPool::Clear();
    engine::GameObject* second = ObjectsPool::GetInstance(*crate);
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->ActiveSelf());  // left as it was stored
}

TEST_F(ObjectsPoolTest, TemplatesWithTheSameNameKeepSeparateLists) {
    engine::GameObject* otherCrate = engine::CreateGameObject("Crate");
    otherCrate->SetActive(false);
    // Only the instance ID tells the two keys apart, as both templates are named "Crate".
    ASSERT_NE(ObjectsPool::PoolKey(*crate), ObjectsPool::PoolKey(*otherCrate));
    engine::GameObject* mine = ObjectsPool::GetInstance(*crate);
    ObjectsPool::StoreInstance(*mine);
    // The other template is asked while mine is still stored, so a list shared by name would hand
    // out mine here.
    EXPECT_NE(ObjectsPool::GetInstance(*otherCrate), mine);
    EXPECT_EQ(ObjectsPool::GetInstance(*crate), mine);
}

TEST_F(ObjectsPoolTest, CopiesDestroyedWhileStoredAreSkipped) {
    engine::GameObject* gone = ObjectsPool::GetInstance(*crate);
    // Both copies are requested before either is stored; otherwise the second request would return
    // the first copy again.
    engine::GameObject* kept = ObjectsPool::GetInstance(*crate);
    ObjectsPool::StoreInstance(*gone);
    ObjectsPool::StoreInstance(*kept);
    engine::Destroy(gone);
    runtime.RunFrames(1);  // the destroyed copy is freed
    EXPECT_EQ(ObjectsPool::GetInstance(*crate), kept);
    engine::GameObject* fresh = ObjectsPool::GetInstance(*crate);
    EXPECT_NE(fresh, kept);
    // Two copies were stored and only one was handed out, so a count of zero shows that the
    // destroyed one was dropped from the list as well.
    EXPECT_EQ(ObjectsPool::StoredCount(ObjectsPool::PoolKey(*crate)), 0u);
}

TEST_F(ObjectsPoolTest, PreloadedCopiesWaitInactiveAndAreHandedOutFirst) {
    ObjectsPool::PreLoadInstances(*crate, 3, &board->GetTransform());
    const std::string key = ObjectsPool::PoolKey(*crate);
    EXPECT_EQ(ObjectsPool::StoredCount(key), 3u);
    ASSERT_EQ(board->GetTransform().ChildCount(), 3u);
    // Counted after the preload, so an equal count after three requests proves that they created
    // nothing.
    const std::size_t objects = runtime.GetWorld().ObjectCount();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* copy = ObjectsPool::GetInstance(*crate);
        EXPECT_EQ(copy->Name(), key);
        EXPECT_EQ(copy->GetTransform().Parent(), &board->GetTransform());  // no parent asked: stays
    }
    EXPECT_EQ(runtime.GetWorld().ObjectCount(), objects);
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

TEST(ObjectsPoolOnTheBoard, TheBoardsObjectsAreThePoolsCopiesOfItsTemplates) {
    testing::LiveBoard board({"P.#", ".c."});
    // The wall is the third character of the top row, found at (2, 1): columns count from 0 at the
    // left, and the upper of the two rows is 1.
    Obstacle* wall = board.ObstacleAt(2, 1);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->GetGameObject().Name().ends_with(ObjectsPool::NAME_ENDING))
        << wall->GetGameObject().Name();
    // Returned, a copy is what the next request for its template gets.
    engine::GameObject& object = wall->GetGameObject();
    ObjectsPool::StoreInstance(object);
    // The copy's own name serves as the key here; a count of 1 means that no other copy of this
    // template was waiting in the pool.
    EXPECT_EQ(ObjectsPool::StoredCount(object.Name()), 1u);
    EXPECT_FALSE(object.ActiveSelf());
}

}  // namespace
}  // namespace sw
