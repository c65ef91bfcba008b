/*
 * Builds tweens of positions, scales, rotations, jumps, shakes and material properties out of two
 * primitives. Plain moves give To a getter, a setter and an end value. Rotations by angles, jumps,
 * shakes and punches give Custom a startup, which reads the starting value into shared state, and
 * an apply, which works out the value for a given progress from that state. Shakes and punches
 * first compute a whole path of offsets, which PathTween then plays. Each builder captures a raw
 * pointer and sets that same pointer as the tween's target, so DOKill finds the tween by address.
 */
#include "platform/engine/tween_shortcuts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"

namespace sw::engine {

namespace {

// ---- Positions, scales, rotations ----

Tween PositionTween(Transform& transform, Vector3 end, float duration, bool local) {
    // The callbacks hold a bare pointer, so the tween has to be killed before the transform goes;
    // World::DestroyNow calls KillTarget with this same address.
    Transform* t = &transform;
    auto get = [t, local] { return local ? t->LocalPosition() : t->Position(); };
    auto set = [t, local](Vector3 p) { local ? t->SetLocalPosition(p) : t->SetPosition(p); };
    return To(get, set, end, duration).SetTarget(t);
}

Tween PositionAxisTween(Transform& transform, int axis, float end, float duration, bool local) {
    Transform* t = &transform;
    auto get = [t, axis, local] { return (local ? t->LocalPosition() : t->Position())[axis]; };
    // Reads the whole position afresh at each step and replaces one component, so an x tween and a
    // y tween can overlap without undoing each other. axis must be 0, 1 or 2.
    auto set = [t, axis, local](float v) {
        Vector3 p = local ? t->LocalPosition() : t->Position();
        p[axis] = v;
        local ? t->SetLocalPosition(p) : t->SetPosition(p);
    };
    return To(get, set, end, duration).SetTarget(t);
}

Tween ScaleAxisTween(Transform& transform, int axis, float end, float duration) {
    Transform* t = &transform;
    auto get = [t, axis] { return t->LocalScale()[axis]; };
    auto set = [t, axis](float v) {
        // A scale remembered from the start would overwrite what tweens of the other axes have
        // done since, hence the fresh read.
        Vector3 s = t->LocalScale();
        s[axis] = v;
        t->SetLocalScale(s);
    };
    return To(get, set, end, duration).SetTarget(t);
}

// Hands To the quaternions themselves. The end is one orientation, so unlike EulerTween this
// cannot ask for more than a full turn.
Tween QuaternionTween(Transform& transform, Quaternion end, float duration, bool local) {
    Transform* t = &transform;
    auto get = [t, local] { return local ? t->LocalRotation() : t->Rotation(); };
    auto set = [t, local](Quaternion q) { local ? t->SetLocalRotation(q) : t->SetRotation(q); };
    return To(get, set, end, duration).SetTarget(t);
}

// Brings a difference of angles into (-180, 180]. fmod leaves less than one turn and keeps the
// sign, so a single step of 360 is enough: 350 becomes -10 and -340 becomes 20. Both 180 and -180
// give 180, so a half turn goes the positive way.
float ShortestAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    if (a <= -180.0f)
        a += 360.0f;
    return a;
}

Tween EulerTween(Transform& transform, Vector3 eulerDeg, float duration, RotateMode mode, bool local) {
    Transform* t = &transform;
    struct State {
        Quaternion startRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 startEuler{0.0f};
        Vector3 change{0.0f};
    };
    // Shared, because startup writes it and apply, a separate closure, must see the same values.
    auto state = std::make_shared<State>();
    auto startup = [t, state, eulerDeg, mode, local] {
        state->startRotation = local ? t->LocalRotation() : t->Rotation();
        state->startEuler = EulerAngles(state->startRotation);
        // From 350 to 10 degrees the plain difference is -340, which FastBeyond360 keeps; Fast
        // turns it into 20.
        state->change = eulerDeg - state->startEuler;
        if (mode == RotateMode::Fast)
            for (int i = 0; i < 3; ++i) state->change[i] = ShortestAngle(state->change[i]);
    };
    auto apply = [t, state, eulerDeg, mode, local](float progress, int loop) {
        // A loop number above 0 adds whole changes, so the rotation carries on: a change of 90 at
        // progress 0.5 in loop 2 gives 2.5 * 90 = 225 degrees past the start.
        const float amount = progress + static_cast<float>(loop);
        Quaternion q;
        switch (mode) {
            case RotateMode::Fast:
            case RotateMode::FastBeyond360:
                // Interpolates the angles and not the quaternions, so a change of more than 180
                // degrees is really turned through.
                q = Euler(state->startEuler + state->change * amount);
                break;
            case RotateMode::WorldAxisAdd:
                // On the left, the added rotation acts about fixed axes: the world's, or the
                // parent's when local is set. The angles are scaled before Euler converts them, so
                // 720 degrees makes two turns; the finished quaternion would show no turn at all.
                q = Euler(eulerDeg * amount) * state->startRotation;
                break;
            case RotateMode::LocalAxisAdd:
                // On the right, the added rotation acts in the object's own frame.
                q = state->startRotation * Euler(eulerDeg * amount);
                break;
        }
        local ? t->SetLocalRotation(q) : t->SetRotation(q);
    };
    return Custom(startup, apply, duration).SetTarget(t);
}

// ---- Jumps ----

Tween JumpTween(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration,
                bool local) {
    Transform* t = &transform;
    // Zero and negative counts become one hop, which also keeps jumps - 1 below from going
    // negative.
    const int jumps = std::max(numJumps, 1);
    auto start = std::make_shared<Vector3>(0.0f);
    auto startup = [t, start, local] { *start = local ? t->LocalPosition() : t->Position(); };
    auto apply = [t, start, end, jumpPower, jumps, local](float progress, int) {
        Vector3 p;
        // Lands on end itself, where the interpolation could be off by a rounding error.
        if (progress == 1.0f) {
            p = end;
        } else {
            const Vector3 from = *start;
            p.x = from.x + (end.x - from.x) * progress;
            p.z = from.z + (end.z - from.z) * progress;
            // The line that the hops are added to. Halfway through, OutQuad has already covered
            // 0.75 of the height difference.
            const float base = from.y + (end.y - from.y) * EaseValue(Ease::OutQuad, progress);
            // Each hop is its own up and down: OutQuad up, the mirror (InQuad) down.
            const float phase = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(jumps);
            // Position within the current hop, from 0 to 1. With 3 jumps at progress 0.5, phase is
            // 1.5, one hop is done and hop is 0.5, the top of the second. Capping the floor at
            // jumps - 1 keeps a progress above 1 at the end of the last hop, with hop 1 and height
            // 0.
            const float hop = phase - std::min(std::floor(phase), static_cast<float>(jumps - 1));
            const float height = hop < 0.5f ? EaseValue(Ease::OutQuad, hop * 2.0f)
                                            : EaseValue(Ease::OutQuad, 2.0f - hop * 2.0f);
            p.y = base + jumpPower * height;
        }
        local ? t->SetLocalPosition(p) : t->SetPosition(p);
    };
    return Custom(startup, apply, duration).SetTarget(t).SetEase(Ease::Linear);
}

// ---- Shakes and punches: paths of offsets from the start ----

struct OffsetPath {
    std::vector<Vector3> points;  // offsets at the end of each segment; the last is zero
    std::vector<float> ends;      // progress at the end of each segment, the last is 1

    Vector3 At(float progress) const {
        // Outside the open range the offset is exactly zero, so the property begins and ends on
        // its start value with no rounding, even when an ease overshoots.
        if (progress <= 0.0f || progress >= 1.0f || points.empty())
            return Vector3(0.0f);
        size_t i = 0;
        while (i + 1 < ends.size() && ends[i] < progress) ++i;
        // Segment i is the first whose end is not before progress. With ends 0.5 and 1, progress
        // 0.75 gives segment 1 and local 0.5, halfway from points[0] back to zero.
        const float segmentStart = i == 0 ? 0.0f : ends[i - 1];
        const float length = ends[i] - segmentStart;
        // A segment without length counts as finished, which avoids a division by zero.
        const float local = length > 0.0f ? (progress - segmentStart) / length : 1.0f;
        const Vector3 from = i == 0 ? Vector3(0.0f) : points[i - 1];
        return from + (points[i] - from) * EaseValue(Ease::InOutSine, local);
    }
};

// The number of segments, vibrato per second times the duration: 10 over half a second gives 5. At
// least 2, so that there is one real swing before the return to zero and count - 1 is never a zero
// divisor in the path builders. The cap comes before the cast, so a huge product cannot overflow
// the int.
int Iterations(int vibrato, float duration) {
    const float n = static_cast<float>(std::max(vibrato, 0)) * std::max(duration, 0.0f);
    return std::max(2, static_cast<int>(std::min(n, 10000.0f)));
}

// A uniform number in [0, 1) from the generator, the same on every platform
// (the standard distributions are not).
float Unit(std::mt19937& random) {
    return static_cast<float>(random() / 4294967296.0);
}

// Spread evenly over the unit sphere, since an even z with an even angle gives equal areas equal
// chances. Draws z first, then the angle; another order would change the shake that a seed gives.
Vector3 RandomDirection(std::mt19937& random) {
    const float z = Unit(random) * 2.0f - 1.0f;
    const float angle = Unit(random) * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

OffsetPath ShakePath(float duration, float strength, int vibrato, float randomness, unsigned seed,
                     bool fadeOut) {
    // Every random choice below comes from this one generator, so the number and order of the
    // draws are part of what a seed means.
    std::mt19937 random(seed);
    const int count = Iterations(vibrato, duration);
    OffsetPath path;
    Vector3 direction = RandomDirection(random);
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) {
            // Roughly back the other way, turned by up to `randomness` degrees.
            Vector3 axis = glm::cross(direction, RandomDirection(random));
            // The cross product is square to direction, so turn is the true angle from straight
            // back. If the two were nearly parallel it has hardly any length and cannot be
            // normalised, so the y axis is tried instead.
            if (glm::length(axis) < 1e-4f)
                axis = glm::cross(direction, Vector3(0.0f, 1.0f, 0.0f));
            // Still too short means that direction itself runs along y, and then x is square to
            // it.
            if (glm::length(axis) < 1e-4f)
                axis = Vector3(1.0f, 0.0f, 0.0f);
            const float turn = glm::radians((Unit(random) * 2.0f - 1.0f) * randomness);
            // Normalised again so that rounding errors do not build up from one step to the next.
            direction = glm::normalize(glm::angleAxis(turn, glm::normalize(axis)) * -direction);
        }
        // With count 5 the factors are 1, 0.75, 0.5 and 0.25, and the closing zero point completes
        // the fade.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
        path.points.push_back(direction * (strength * fade));
    }
    path.points.push_back(Vector3(0.0f));
    // Equal shares of the time. There must be one end for each point, as At uses the same index
    // for both.
    for (int i = 0; i < count; ++i)
        path.ends.push_back(static_cast<float>(i + 1) / static_cast<float>(count));
    path.ends.back() = 1.0f;
    return path;
}

OffsetPath PunchPath(Vector3 punch, float duration, int vibrato, float elasticity) {
    const int count = Iterations(vibrato, duration);
    const float swing = std::clamp(elasticity, 0.0f, 1.0f);
    OffsetPath path;
    for (int i = 0; i < count - 1; ++i) {
        const float decay = 1.0f - static_cast<float>(i) / static_cast<float>(count - 1);
        // Even segments go out along punch, odd ones back past the start by the elasticity share.
        // With count 5 and elasticity 0.5 the factors are 1, -0.375, 0.5 and -0.125, then the
        // final zero.
        path.points.push_back(i % 2 == 0 ? punch * decay : -punch * (swing * decay));
    }
    path.points.push_back(Vector3(0.0f));
    // Later swings take longer, as a spring settling down.
    float total = 0.0f;
    for (int i = 0; i < count; ++i) total += static_cast<float>(i + 1);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Segment i takes i + 1 shares of the time: with count 5 the ends are 1/15, 3/15, 6/15,
        // 10/15 and 1.
        sum += static_cast<float>(i + 1);
        path.ends.push_back(sum / total);
    }
    path.ends.back() = 1.0f;
    return path;
}

enum class PathProperty { LocalPosition, LocalScale };

Tween PathTween(Transform& transform, std::shared_ptr<const OffsetPath> path, PathProperty property,
                float duration) {
    Transform* t = &transform;
    auto start = std::make_shared<Vector3>(0.0f);
    auto startup = [t, start, property] {
        *start = property == PathProperty::LocalPosition ? t->LocalPosition() : t->LocalScale();
    };
    auto apply = [t, start, path, property](float progress, int) {
        // Writes start plus offset instead of adding to the current value, so errors do not pile
        // up; other changes to the same property during the run are overwritten.
        const Vector3 v = *start + path->At(progress);
        property == PathProperty::LocalPosition ? t->SetLocalPosition(v) : t->SetLocalScale(v);
    };
    // The path has its own easing in At and its own timing in ends, so progress is fed in evenly.
    return Custom(startup, apply, duration).SetTarget(t).SetEase(Ease::Linear);
}

// ---- Materials ----

Tween ColorTween(Material* material, std::shared_ptr<Material> keep, std::string property, Color end,
                 float duration) {
    // keep is not used in the body: capturing it gives the callbacks a share in the material for
    // as long as they exist. When it is null there is only the raw pointer, and the caller must
    // keep the material alive while the tween runs.
    auto get = [material, keep, property] { return material->GetColor(property); };
    auto set = [material, keep, property](Color c) { material->SetColor(property, c); };
    return To(get, set, end, duration).SetTarget(material);
}

Tween FloatTween(Material* material, std::shared_ptr<Material> keep, std::string property, float end,
                 float duration) {
    auto get = [material, keep, property] { return material->GetFloat(property); };
    auto set = [material, keep, property](float v) { material->SetFloat(property, v); };
    return To(get, set, end, duration).SetTarget(material);
}

}  // namespace

Tween DOMove(Transform& transform, Vector3 end, float duration) {
    return PositionTween(transform, end, duration, false);
}
Tween DOLocalMove(Transform& transform, Vector3 end, float duration) {
    return PositionTween(transform, end, duration, true);
}
Tween DOMoveX(Transform& transform, float end, float duration) {
    return PositionAxisTween(transform, 0, end, duration, false);
}
Tween DOMoveY(Transform& transform, float end, float duration) {
    return PositionAxisTween(transform, 1, end, duration, false);
}
Tween DOMoveZ(Transform& transform, float end, float duration) {
    return PositionAxisTween(transform, 2, end, duration, false);
}
Tween DOLocalMoveX(Transform& transform, float end, float duration) {
    return PositionAxisTween(transform, 0, end, duration, true);
}
Tween DOLocalMoveY(Transform& transform, float end, float duration) {
    return PositionAxisTween(transform, 1, end, duration, true);
}
Tween DOLocalMoveZ(Transform& transform, float end, float duration) {
    return PositionAxisTween(transform, 2, end, duration, true);
}

Tween DOScale(Transform& transform, Vector3 end, float duration) {
    Transform* t = &transform;
    return To([t] { return t->LocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, end, duration)
        .SetTarget(t);
}
Tween DOScale(Transform& transform, float end, float duration) {
    return DOScale(transform, Vector3(end), duration);
}
Tween DOScaleX(Transform& transform, float end, float duration) {
    return ScaleAxisTween(transform, 0, end, duration);
}
Tween DOScaleY(Transform& transform, float end, float duration) {
    return ScaleAxisTween(transform, 1, end, duration);
}
Tween DOScaleZ(Transform& transform, float end, float duration) {
    return ScaleAxisTween(transform, 2, end, duration);
}

Tween DORotateQuaternion(Transform& transform, Quaternion end, float duration) {
    return QuaternionTween(transform, end, duration, false);
}
Tween DOLocalRotateQuaternion(Transform& transform, Quaternion end, float duration) {
    return QuaternionTween(transform, end, duration, true);
}
Tween DORotate(Transform& transform, Vector3 eulerDeg, float duration, RotateMode mode) {
    return EulerTween(transform, eulerDeg, duration, mode, false);
}
Tween DOLocalRotate(Transform& transform, Vector3 eulerDeg, float duration, RotateMode mode) {
    return EulerTween(transform, eulerDeg, duration, mode, true);
}

Tween DOJump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration) {
    return JumpTween(transform, end, jumpPower, numJumps, duration, false);
}
Tween DOLocalJump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration) {
    return JumpTween(transform, end, jumpPower, numJumps, duration, true);
}

Tween DOShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                      unsigned seed, bool fadeOut) {
    auto path =
        std::make_shared<const OffsetPath>(ShakePath(duration, strength, vibrato, randomness, seed, fadeOut));
    return PathTween(transform, std::move(path), PathProperty::LocalPosition, duration);
}

Tween DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    // The offsets are added and not multiplied: a punch of 0.2 peaks at 1.2 on a scale of 1, and
    // at 3.2 on a scale of 3.
    auto path = std::make_shared<const OffsetPath>(PunchPath(punch, duration, vibrato, elasticity));
    return PathTween(transform, std::move(path), PathProperty::LocalScale, duration);
}

Tween DOPunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto path = std::make_shared<const OffsetPath>(PunchPath(punch, duration, vibrato, elasticity));
    return PathTween(transform, std::move(path), PathProperty::LocalPosition, duration);
}

Tween DOColor(Material& material, std::string property, Color end, float duration) {
    return ColorTween(&material, nullptr, std::move(property), end, duration);
}

Tween DOFade(Material& material, std::string property, float endAlpha, float duration) {
    Material* m = &material;
    auto get = [m, property] { return m->GetColor(property).a; };
    // Replaces alpha in the colour as it is at this step, so changes made meanwhile to red, green
    // and blue are kept.
    auto set = [m, property](float a) {
        Color c = m->GetColor(property);
        c.a = a;
        m->SetColor(property, c);
    };
    return To(get, set, endAlpha, duration).SetTarget(m);
}

Tween DOFloat(Material& material, std::string property, float end, float duration) {
    return FloatTween(&material, nullptr, std::move(property), end, duration);
}

Tween DOColor(std::shared_ptr<Material> material, std::string property, Color end, float duration) {
    if (!material)
        return Tween();
    // Taken before the call, because arguments may be evaluated in any order and the move could
    // empty the shared pointer before get() reads it.
    Material* raw = material.get();
    return ColorTween(raw, std::move(material), std::move(property), end, duration);
}

Tween DOFloat(std::shared_ptr<Material> material, std::string property, float end, float duration) {
    if (!material)
        return Tween();
    // Read before the move for the same reason as in DOColor.
    Material* raw = material.get();
    return FloatTween(raw, std::move(material), std::move(property), end, duration);
}

int DOKill(const Transform& transform, bool complete) {
    TweenManager* tweens = TweenManager::Current();
    // The address is the key, the same one the builders pass to SetTarget. Without a current
    // manager the count is 0.
    return tweens ? tweens->KillTarget(&transform, complete) : 0;
}

int DOKill(const Material& material, bool complete) {
    TweenManager* tweens = TweenManager::Current();
    return tweens ? tweens->KillTarget(&material, complete) : 0;
}

}  // namespace sw::engine
