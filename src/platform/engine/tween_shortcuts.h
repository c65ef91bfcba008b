#pragma once

#include <memory>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::engine {

class Transform;
class Material;

// Ready-made tweens of transforms and materials, created on
// TweenManager::Current(). Each one targets the transform (or the material),
// so destroying the object, or KillTarget on it, stops it.

enum class RotateMode {
    Fast,           // to the given angles the short way round on each axis
    FastBeyond360,  // by the full difference of the angles: -360 about y is one whole turn
    WorldAxisAdd,   // adds the rotation about the world axes
    LocalAxisAdd,   // adds the rotation about the object's own axes
};

Tween DOMove(Transform& transform, Vector3 end, float duration);
Tween DOLocalMove(Transform& transform, Vector3 end, float duration);
// One axis only; the other two are left to whatever else moves them.
Tween DOMoveX(Transform& transform, float end, float duration);
Tween DOMoveY(Transform& transform, float end, float duration);
Tween DOMoveZ(Transform& transform, float end, float duration);
Tween DOLocalMoveX(Transform& transform, float end, float duration);
Tween DOLocalMoveY(Transform& transform, float end, float duration);
Tween DOLocalMoveZ(Transform& transform, float end, float duration);

// Local scale.
Tween DOScale(Transform& transform, Vector3 end, float duration);
Tween DOScale(Transform& transform, float end, float duration);
Tween DOScaleX(Transform& transform, float end, float duration);
Tween DOScaleY(Transform& transform, float end, float duration);
Tween DOScaleZ(Transform& transform, float end, float duration);

// Spherical interpolation to the rotation.
Tween DORotateQuaternion(Transform& transform, Quaternion end, float duration);
Tween DOLocalRotateQuaternion(Transform& transform, Quaternion end, float duration);
// Euler angles in degrees (rotation about z, then x, then y).
Tween DORotate(Transform& transform, Vector3 eulerDeg, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& transform, Vector3 eulerDeg, float duration,
                    RotateMode mode = RotateMode::Fast);

// Moves to end in numJumps hops of jumpPower height: across linearly, each hop
// rising with OutQuad and falling with InQuad, landing exactly on end (the
// height difference between start and end is covered with OutQuad). The ease
// of the returned tween (Linear by default) paces the whole jump.
Tween DOJump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration);

// Shakes the local position around where it is when the shake starts and
// comes back there: about vibrato moves per second in random directions, each
// turning at most `randomness` degrees away from straight back; the strength
// fades to nothing unless fadeOut is off. The same seed gives the same shake.
Tween DOShakePosition(Transform& transform, float duration, float strength, int vibrato = 10,
                      float randomness = 90.0f, unsigned seed = 0, bool fadeOut = true);
// A springy kick of the local scale (or position) by punch that swings back
// and forth about vibrato times per second and dies away; elasticity (0..1)
// is how far it swings past the start on the way back. Ends at the start.
Tween DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
Tween DOPunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

// Material properties ("_Color", "_EmissionColor", ...). A property the
// material lacks starts from transparent black (colours) or 0 (floats).
Tween DOColor(Material& material, std::string property, Color end, float duration);
Tween DOFade(Material& material, std::string property, float endAlpha, float duration);
Tween DOFloat(Material& material, std::string property, float end, float duration);
// These keep the material alive while they run.
Tween DOColor(std::shared_ptr<Material> material, std::string property, Color end, float duration);
Tween DOFloat(std::shared_ptr<Material> material, std::string property, float end, float duration);

// Kills the tweens of the transform or the material on the current manager;
// returns how many.
int DOKill(const Transform& transform, bool complete = false);
int DOKill(const Material& material, bool complete = false);

}  // namespace sw::engine
