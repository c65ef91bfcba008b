/*
 * Checks how a transform hierarchy turns local positions, rotations and scales into world ones and
 * back, on a parent and child made anew in a headless world for each test. The tests write through
 * the setters or SetParent, then read values on the other side of the conversion. In the hierarchy
 * test the reads between the writes matter, since they give a cached value the chance to go stale.
 * Refused parenting is checked through captured log entries, and lookup through a table of paths.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A quaternion and its negation are the same rotation, so a dot product of -1 passes as well as 1.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

class TransformTest : public ::testing::Test {
protected:
    headless::HeadlessRuntime runtime;
    // Members are initialised in declaration order: the world needs the runtime, and the child
    // needs the parent's transform.
    World& world = runtime.GetWorld();
    GameObject* parent = world.CreateGameObject("parent");
    GameObject* child = world.CreateGameObject("child", &parent->GetTransform());
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(Euler(0, 90, 0));  // +z turns to +x
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    c.SetLocalScale({1, 3, 1});

    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the
    // parent's 10.
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectSameRotation(c.Rotation(), Euler(0, 90, 0));
    ExpectNear(c.LossyScale(), {2, 6, 2});
    ExpectNear(c.Forward(), {1, 0, 0});
    ExpectNear(Vector3(c.LocalToWorldMatrix()[3]), {12, 0, 0});
    ExpectNear(p.InverseTransformPoint(c.Position()), c.LocalPosition());
}

TEST_F(TransformTest, SettingWorldValuesWritesLocalOnes) {
    p.SetLocalPosition({5, 0, 5});
    p.SetLocalRotation(Euler(0, 180, 0));
    c.SetPosition({5, 0, 7});
    // The world offset (0, 0, 2) from the parent points the other way in a frame turned by 180
    // degrees.
    ExpectNear(c.LocalPosition(), {0, 0, -2});
    c.SetRotation(Identity());
    ExpectSameRotation(c.LocalRotation(), Euler(0, 180, 0));
    ExpectSameRotation(c.Rotation(), Identity());
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalOnes) {
    GameObject* other = world.CreateGameObject("other");
    Transform& o = other->GetTransform();
    o.SetLocalPosition({0, 0, 10});
    o.SetLocalRotation(Euler(0, 90, 0));
    o.SetLocalScale({2, 2, 2});
    p.SetLocalPosition({1, 0, 0});
    c.SetLocalPosition({1, 0, 0});

    c.SetParent(&o);  // world position stays
    ExpectNear(c.Position(), {2, 0, 0});
    ExpectSameRotation(c.Rotation(), Identity());
    // Keeping the world scale of 1 under a parent scaled by 2 takes a local scale of 0.5.
    ExpectNear(c.LossyScale(), {1, 1, 1});
    EXPECT_EQ(c.Parent(), &o);
    EXPECT_EQ(p.ChildCount(), 0u);
    EXPECT_EQ(o.GetChild(0), &c);

    // Under o this is (5, 0, 1): the world offset (2, 0, -10) turned back by 90 degrees and
    // halved. Under p it gives (6, 0, 1) in the world, which detaching must keep.
    const Vector3 local = c.LocalPosition();
    c.SetParent(&p, false);  // local values stay
    ExpectNear(c.LocalPosition(), local);
    c.SetParent(nullptr);
    EXPECT_EQ(c.Parent(), nullptr);
    ExpectNear(c.Position(), p.TransformPoint(local));
}

// World values are cached; every way of changing an ancestor must reach them.
TEST_F(TransformTest, WorldValuesFollowEveryChangeUpTheHierarchy) {
    GameObject* grandchild = world.CreateGameObject("grandchild", &c);
    Transform& g = grandchild->GetTransform();
    g.SetLocalPosition({1, 0, 0});
    // This first read matters: it fills the cache that the later changes have to invalidate.
    ExpectNear(g.Position(), {1, 0, 0});

    p.SetLocalPosition({0, 0, 5});
    ExpectNear(g.Position(), {1, 0, 5});
    c.SetLocalScale(Vector3(2.0f));
    ExpectNear(g.Position(), {2, 0, 5});
    p.SetLocalRotation(Euler(0, 90, 0));
    // The turn takes the offset (2, 0, 0) to (0, 0, -2), and 5 - 2 leaves 3.
    ExpectNear(g.Position(), {0, 0, 3});

    GameObject* other = world.CreateGameObject("other");
    other->GetTransform().SetLocalPosition({10, 0, 0});
    c.SetParent(&other->GetTransform(), false);
    ExpectNear(g.Position(), {12, 0, 0});
    other->GetTransform().SetPosition({20, 0, 0});
    ExpectNear(g.Position(), {22, 0, 0});
}

TEST_F(TransformTest, RefusesToParentIntoItsOwnSubtree) {
    LogCapture log;
    p.SetParent(&c);
    p.SetParent(&p);
    EXPECT_EQ(p.Parent(), nullptr);
    EXPECT_EQ(c.Parent(), &p);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(TransformTest, FindByNameOrPath) {
    GameObject* visual = world.CreateGameObject("Visual", &c);
    world.CreateGameObject("Visual", &p);  // a second one, found first by the direct search
    struct Case {
        const char* path;
        Transform* expected;
    };
    const Case cases[] = {
        {"child", &c},
        {"child/Visual", &visual->GetTransform()},
        {"Visual", p.GetChild(1)},
        {"child/Nothing", nullptr},
        {"missing/Visual", nullptr},
        {"", nullptr},
        {"child/", nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(p.Find(k.path), k.expected) << k.path;
    EXPECT_EQ(p.GetChild(5), nullptr);
    EXPECT_EQ(c.GetSiblingIndex(), 0u);
}

}  // namespace
}  // namespace sw::engine
