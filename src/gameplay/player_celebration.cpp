/*
 * Builds one looping tween sequence on the player's root and takes it down again. Start places the
 * squash, release, hop with its turn, landing squash and recovery at times derived from one
 * another, and keeps the handle in _sequence. Stop uses that handle to tell whether there is
 * anything to undo, and Start calls it first so that a running loop is ended and its pose reset
 * before a new one is built.
 */
#include "gameplay/player_celebration.h"

#include "audio/sound_manager.h"
#include "platform/engine/tween_shortcuts.h"

namespace sw {

namespace {

using engine::Transform;
using engine::Vector3;

// Celebration timings (a loop of the solved screen's hop).
constexpr float CELEBRATION_START_DELAY = 0.9f;
constexpr Vector3 CELEBRATION_SQUASH{1.05f, 0.65f, 1.05f};
constexpr float CELEBRATION_SQUASH_DURATION = 0.5f;
constexpr float CELEBRATION_RELEASE_DURATION = 0.05f;
constexpr float CELEBRATION_HOP_OFFSET = 0.065f;
constexpr float CELEBRATION_HOP_DURATION = 0.65f;
constexpr float CELEBRATION_LANDING_SQUASH_AT = 0.5f;
constexpr Vector3 CELEBRATION_LANDING_SQUASH{1.05f, 0.8f, 1.05f};
constexpr float CELEBRATION_LANDING_DURATION = 0.15f;
constexpr float CELEBRATION_REST = 0.4f;
// Equals the release time, 0.9 + 0.5 = 1.4, but is written out: a change to the start delay or the
// squash duration has to be repeated here.
constexpr float CELEBRATION_JUMP_SOUND_AT = 1.4f;

}  // namespace

void PlayerCelebration::Start(Transform& root, bool shorter) {
    Stop(root);
    const float hopHeight = shorter ? 2.0f : 1.0f;
    // Whole turns, so the hop ends in the same facing as no turn at all; FastBeyond360 below keeps
    // them from being shortened away.
    const float turn = shorter ? -720.0f : -360.0f;
    Vector3 spot = root.Position();
    spot.y = 0.0f;

    const float releaseAt = CELEBRATION_START_DELAY + CELEBRATION_SQUASH_DURATION;
    const float hopAt = releaseAt + CELEBRATION_HOP_OFFSET;
    // The hop starts at 1.465 and the landing squash at 1.965; both end at 2.115, because 0.5 +
    // 0.15 equals the hop's 0.65.
    const float landingAt = hopAt + CELEBRATION_LANDING_SQUASH_AT;
    const float backAt = landingAt + CELEBRATION_LANDING_DURATION;

    engine::Sequence sequence = engine::NewSequence();
    sequence.Insert(
        CELEBRATION_START_DELAY,
        engine::DOScale(root, CELEBRATION_SQUASH, CELEBRATION_SQUASH_DURATION).SetEase(engine::Ease::InSine));
    sequence.Insert(
        releaseAt,
        engine::DOScale(root, Vector3(1.0f), CELEBRATION_RELEASE_DURATION).SetEase(engine::Ease::OutSine));
    sequence.Insert(hopAt, engine::DOJump(root, spot, hopHeight, 1, CELEBRATION_HOP_DURATION));
    sequence.Insert(hopAt, engine::DOLocalRotate(root, Vector3(0.0f, turn, 0.0f), CELEBRATION_HOP_DURATION,
                                                 engine::RotateMode::FastBeyond360)
                               .SetEase(engine::Ease::Linear));
    sequence.Insert(landingAt, engine::DOScale(root, CELEBRATION_LANDING_SQUASH, CELEBRATION_LANDING_DURATION)
                                   .SetEase(engine::Ease::InSine));
    sequence.Insert(
        backAt,
        engine::DOScale(root, Vector3(1.0f), CELEBRATION_LANDING_DURATION).SetEase(engine::Ease::OutSine));
    sequence.InsertCallback(CELEBRATION_JUMP_SOUND_AT, [] { SoundManager::Play(sounds::PLAYER_JUMP); });
    // Counted from the end of the recovery at 2.265, so one loop lasts 2.665 seconds, start delay
    // included.
    sequence.AppendInterval(CELEBRATION_REST);
    sequence.SetLoops(-1, engine::LoopType::Restart).SetTarget(&root);
    _sequence = sequence;
}

void PlayerCelebration::Stop(Transform& root) {
    if (!_sequence.IsActive())
        return;
    // Killed before the pose is reset, so that the tweens cannot write over it. The loop may be
    // cut in mid-hop, hence height, scale and rotation are all put back while x and z stay.
    _sequence.Kill();
    _sequence = engine::Sequence();
    Vector3 position = root.Position();
    position.y = 0.0f;
    root.SetPosition(position);
    root.SetLocalScale(Vector3(1.0f));
    root.SetLocalRotation(engine::Identity());
}

}  // namespace sw
