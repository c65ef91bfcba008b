/*
 * Checks the shortcuts that tween transforms and materials directly: moves, rotations, scales,
 * jumps, shakes, punches and colours. Each test starts a shortcut, lets time pass, and compares
 * the object's own values with a worked-out position on the curve. Time passes in one of two ways:
 * whole frames run through the headless runtime at 60 per second, or a direct step of the
 * runtime's tween manager where an exact moment is wanted. Two tests cover lifetime: a shared
 * material is held until its tween ends, and destroying an object stops the tweens that write to
 * it.
 */
#include "platform/engine/tween_shortcuts.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

// Same rotation (q and -q are the same rotation).
bool SameRotation(Quaternion a, Quaternion b, float tolerance = 1e-4f) {
    // The dot product is the cosine of half the angle between the two, so the default tolerance
    // allows about 1.6 degrees and the 1e-2 used for the hop about 16.
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < tolerance;
}

class TweenShortcutsTest : public ::testing::Test {
protected:
    Transform& NewTransform(const char* name = "object") {
        return runtime.GetWorld().CreateGameObject(name)->GetTransform();
    }
    TweenManager& Tweens() { return runtime.Tweens(); }

    // At 60 frames a second, 30 frames make 0.5 s, and the frame counts below are chosen from
    // that.
    headless::HeadlessRuntime runtime{60.0f};
};

TEST_F(TweenShortcutsTest, MoveReachesItsEndOnTheLastFrame) {
    Transform& t = NewTransform();
    t.SetLocalPosition({1.0f, 2.0f, 3.0f});
    Tween tween = DOLocalMove(t, {4.0f, 0.5f, -1.0f}, 0.5f);
    EXPECT_EQ(tween.Target(), &t);
    runtime.RunFrames(29);
    // After 29 of 30 frames the end must not be reached yet. The comparison after the last one is
    // exact, so the end value has to be written without rounding.
    EXPECT_NE(t.LocalPosition(), Vector3(4.0f, 0.5f, -1.0f));
    runtime.RunFrames(1);
    EXPECT_EQ(t.LocalPosition(), Vector3(4.0f, 0.5f, -1.0f));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenShortcutsTest, SingleAxisMovesLeaveTheOtherAxes) {
    Transform& t = NewTransform();
    // Both tweens run on one transform at once. If either wrote the whole position, it would
    // overwrite the other's axis with an old value.
    DOMoveY(t, 5.0f, 1.0f).SetEase(Ease::Linear);
    DOMoveX(t, -2.0f, 1.0f).SetEase(Ease::Linear);
    Tweens().Update(0.5f);
    EXPECT_FLOAT_EQ(t.Position().y, 2.5f);
    EXPECT_FLOAT_EQ(t.Position().x, -1.0f);
    EXPECT_FLOAT_EQ(t.Position().z, 0.0f);
}

TEST_F(TweenShortcutsTest, ScaleToAUniformValue) {
    Transform& t = NewTransform();
    t.SetLocalScale(Vector3(0.0f));
    DOScale(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    Tweens().Update(0.25f);
    EXPECT_EQ(t.LocalScale(), Vector3(0.5f));
}

TEST_F(TweenShortcutsTest, FastBeyond360MakesAFullTurnAboutTheVerticalAxis) {
    Transform& t = NewTransform();
    DOLocalRotate(t, {0.0f, -360.0f, 0.0f}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // A full turn ends where it began, so the points on the way are what prove it: a quarter of
    // -360 is -90, and half is 180 in either direction.
    Tweens().Update(0.25f);
    EXPECT_TRUE(SameRotation(t.LocalRotation(), Euler(0.0f, -90.0f, 0.0f)));
    Tweens().Update(0.25f);
    EXPECT_TRUE(SameRotation(t.LocalRotation(), Euler(0.0f, 180.0f, 0.0f)));
    Tweens().Update(0.5f);
    EXPECT_TRUE(SameRotation(t.LocalRotation(), Identity()));
}

TEST_F(TweenShortcutsTest, FastRotationTakesTheShortWay) {
    Transform& t = NewTransform();
    DOLocalRotate(t, {0.0f, 270.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Tweens().Update(0.5f);
    // 270 degrees is reached faster as -90, so halfway is -45 and not 135.
    EXPECT_TRUE(SameRotation(t.LocalRotation(), Euler(0.0f, -45.0f, 0.0f)));

    // -360 the short way is no turn at all.
    Transform& u = NewTransform();
    DOLocalRotate(u, {0.0f, -360.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Tweens().Update(0.5f);
    EXPECT_TRUE(SameRotation(u.LocalRotation(), Identity()));
}

TEST_F(TweenShortcutsTest, LocalAxisAddTurnsAboutItsOwnAxis) {
    Transform& t = NewTransform();
    t.SetLocalRotation(Euler(0.0f, 90.0f, 0.0f));
    DOLocalRotate(t, {0.0f, 0.0f, 360.0f}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    Tweens().Update(0.5f);
    // The added turn stands on the right of the product, which makes it act about the object's own
    // z axis, already turned by 90 degrees. At the end the rotation would equal the start, so the
    // middle is checked.
    EXPECT_TRUE(SameRotation(t.LocalRotation(), Euler(0.0f, 90.0f, 0.0f) * Euler(0.0f, 0.0f, 180.0f)));
}

TEST_F(TweenShortcutsTest, QuaternionRotationSlerps) {
    Transform& t = NewTransform();
    DORotateQuaternion(t, Euler(90.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    Tweens().Update(0.5f);
    EXPECT_TRUE(SameRotation(t.Rotation(), Euler(45.0f, 0.0f, 0.0f)));
}

struct JumpSample {
    float time;
    Vector3 expected;
};

TEST_F(TweenShortcutsTest, JumpHopsUpWithOutQuadAndDownWithInQuad) {
    // Two hops of height 1 from (0,0,0) to (2,0,4) in 1 s.
    const JumpSample samples[] = {
        {0.125f, {0.25f, 0.75f, 0.5f}},  // a quarter of the first hop: OutQuad(0.5)
        {0.25f, {0.5f, 1.0f, 1.0f}},     // its top
        {0.375f, {0.75f, 0.75f, 1.5f}},  // falling: 1 - InQuad(0.5)
        {0.5f, {1.0f, 0.0f, 2.0f}},      // landed between the hops
        {0.75f, {1.5f, 1.0f, 3.0f}},
    };
    // Each hop takes 0.5 s, half of it rising, while x and z move evenly: at 0.125 s they are at 2
    // / 8 = 0.25 and 4 / 8 = 0.5. Every sample gets a new transform, so the steps made for earlier
    // samples do not count towards it.
    for (const JumpSample& s : samples) {
        Transform& t = NewTransform();
        DOJump(t, {2.0f, 0.0f, 4.0f}, 1.0f, 2, 1.0f);
        Tweens().Update(s.time);
        EXPECT_NEAR(glm::length(t.Position() - s.expected), 0.0f, 1e-5f) << "at " << s.time;
    }
    Transform& t = NewTransform();
    DOJump(t, {2.0f, 0.0f, 4.0f}, 1.0f, 2, 1.0f);
    runtime.RunFrames(60);
    EXPECT_EQ(t.Position(), Vector3(2.0f, 0.0f, 4.0f));
}

TEST_F(TweenShortcutsTest, JumpBetweenHeightsCoversTheDifferenceWithOutQuad) {
    Transform& t = NewTransform();
    t.SetLocalPosition({0.0f, 10.0f, 0.0f});
    DOLocalJump(t, {0.0f, 11.0f, 0.0f}, 1.0f, 1, 1.0f);
    Tweens().Update(0.5f);
    // Halfway, the height difference of 1 contributes OutQuad(0.5) = 0.75, and the hop is at its
    // top of 1, which makes 11.75.
    EXPECT_NEAR(t.LocalPosition().y, 10.0f + 0.75f + 1.0f, 1e-5f);
    Tweens().Update(0.5f);
    EXPECT_EQ(t.LocalPosition(), Vector3(0.0f, 11.0f, 0.0f));
}

TEST_F(TweenShortcutsTest, ShakeIsDeterministicStaysWithinStrengthAndComesBack) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Transform& c = NewTransform("c");
    const Vector3 home{1.0f, 2.0f, 3.0f};
    for (Transform* t : {&a, &b, &c}) t->SetLocalPosition(home);
    // The last argument is the seed: a and b share 7 and must move alike, while c gets 8.
    DOShakePosition(a, 0.5f, 0.2f, 50, 90.0f, 7);
    DOShakePosition(b, 0.5f, 0.2f, 50, 90.0f, 7);
    DOShakePosition(c, 0.5f, 0.2f, 50, 90.0f, 8);
    // A shake that did nothing would pass the other checks, so these flags record that there was
    // movement and that the seed made a difference.
    bool moved = false, differs = false;
    for (int frame = 0; frame < 29; ++frame) {
        runtime.RunFrame();
        EXPECT_EQ(a.LocalPosition(), b.LocalPosition());
        EXPECT_LE(glm::length(a.LocalPosition() - home), 0.2f + 1e-5f);
        moved = moved || glm::length(a.LocalPosition() - home) > 0.01f;
        differs = differs || glm::length(a.LocalPosition() - c.LocalPosition()) > 1e-4f;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(differs);
    // The 30th frame completes the 0.5 s, and the position must be back exactly, with no leftover
    // offset.
    runtime.RunFrame();
    EXPECT_EQ(a.LocalPosition(), home);
    EXPECT_EQ(c.LocalPosition(), home);
}

TEST_F(TweenShortcutsTest, PunchSwingsAndSettlesBackOnTheStart) {
    Transform& t = NewTransform();
    t.SetLocalScale(Vector3(1.0f));
    DOPunchScale(t, Vector3(0.25f), 0.25f, 10, 1.0f);
    float largest = 0.0f, smallest = 1.0f;
    // 15 frames are the 0.25 s of the punch, so the loop ends on the frame where the scale must be
    // exactly 1 again.
    for (int frame = 0; frame < 15; ++frame) {
        runtime.RunFrame();
        largest = std::max(largest, t.LocalScale().x);
        smallest = std::min(smallest, t.LocalScale().x);
    }
    EXPECT_GT(largest, 1.2f);
    EXPECT_LE(largest, 1.25f + 1e-5f);
    EXPECT_EQ(t.LocalScale(), Vector3(1.0f));
}

TEST_F(TweenShortcutsTest, MaterialColourFadeAndFloat) {
    Material material("tile");
    material.SetColor(Material::COLOR, {1.0f, 1.0f, 1.0f, 1.0f});
    material.SetFloat("NoShadowBelow", 10.0f);
    DOColor(material, Material::COLOR, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f).SetEase(Ease::Linear);
    DOFloat(material, "NoShadowBelow", -10.0f, 1.0f).SetEase(Ease::Linear);
    Tweens().Update(0.5f);
    EXPECT_EQ(material.GetColor(Material::COLOR), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(material.GetFloat("NoShadowBelow"), 0.0f);
    // Both tweens have the material as target, so both are counted. They stop where they are,
    // which is why the fade below starts from grey.
    EXPECT_EQ(DOKill(material), 2);

    DOFade(material, Material::COLOR, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens().Update(0.25f);
    // The fade changes alpha alone: a quarter of the way from 1 to 0 is 0.75.
    EXPECT_EQ(material.GetColor(Material::COLOR), (Color{0.5f, 0.5f, 0.5f, 0.75f}));
}

TEST_F(TweenShortcutsTest, SharedMaterialTweensKeepTheMaterialAlive) {
    auto material = std::make_shared<Material>("glow");
    std::weak_ptr<Material> watch = material;
    DOColor(material, Material::EMISSION_COLOR, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    material.reset();
    // With the test's pointer gone, the tween is the one keeping the material alive; it must let
    // go once it has finished.
    EXPECT_FALSE(watch.expired());
    runtime.RunFrames(61);
    EXPECT_TRUE(watch.expired());
}

TEST_F(TweenShortcutsTest, DestroyingTheObjectStopsItsTweens) {
    GameObject* object = runtime.GetWorld().CreateGameObject("doomed");
    Transform& t = object->GetTransform();
    DOLocalMoveY(t, 3.0f, 1.0f);
    Sequence sequence = NewSequence();
    Transform& survivor = NewTransform("survivor");
    // The sequence mixes a tween on the doomed object with one on the survivor. The first has to
    // stop on its own while the second runs to its end.
    sequence.Append(DOScale(t, 2.0f, 1.0f)).Join(DOScale(survivor, 2.0f, 1.0f));
    runtime.RunFrames(10);
    runtime.GetWorld().Destroy(object);
    runtime.RunFrames(70);  // would write through a dangling transform if not stopped
    EXPECT_EQ(survivor.LocalScale(), Vector3(2.0f));
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenShortcutsTest, StartSequenceHopEndsUprightOnTheGround) {
    // The puzzle screen's opening: grow, squash, then a hop with a full turn
    // and a squash inside the hop, and back to scale 1.
    Transform& player = NewTransform("player");
    player.SetLocalScale(Vector3(0.0f));
    Sequence sequence = NewSequence();
    sequence.Append(DOScale(player, 1.0f, 0.5f).SetEase(Ease::InSine))
        .Append(DOScale(player, {1.15f, 0.8f, 1.15f}, 0.125f).SetEase(Ease::InSine))
        .Append(DOScale(player, 1.0f, 0.125f).SetEase(Ease::OutSine))
        .Append(DOLocalJump(player, Vector3(0.0f), 1.0f, 1, 0.5f))
        .Join(DOLocalRotate(player, {0.0f, -360.0f, 0.0f}, 0.5f, RotateMode::FastBeyond360))
        .Insert(0.75f + 0.4f, DOScale(player, {1.05f, 0.8f, 1.05f}, 0.125f).SetEase(Ease::InSine))
        .Append(DOScale(player, 1.0f, 0.125f).SetEase(Ease::OutSine));
    // The hop lasts from 0.75 to 1.25 s, but the inserted squash runs from 1.15 to 1.275 s. The
    // last Append starts after the later of the two and ends at 1.4 s.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.4f);
    float highest = 0.0f;
    bool turned = false;
    for (int frame = 0; frame < 90; ++frame) {
        runtime.RunFrame();
        highest = std::max(highest, player.LocalPosition().y);
        // The turn covers 360 degrees in 30 frames, 12 a frame on average, so a frame may miss the
        // half turn by several degrees; hence the wide tolerance.
        turned = turned || SameRotation(player.LocalRotation(), Euler(0.0f, 180.0f, 0.0f), 1e-2f);
    }
    EXPECT_NEAR(highest, 1.0f, 1e-2f);
    EXPECT_TRUE(turned);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(player.LocalPosition(), Vector3(0.0f));
    EXPECT_EQ(player.LocalScale(), Vector3(1.0f));
    EXPECT_TRUE(SameRotation(player.LocalRotation(), Identity()));
}

}  // namespace
}  // namespace sw::engine
