/*
 * Builds a short-lived particle object at the given position and plays the success sound with it.
 */
#include "undo/hint_effect.h"

#include "audio/sound_manager.h"
#include "gameplay/particle_effect.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"

namespace sw {

void HintEffect::Show(engine::Vector3 position) {
    engine::GameObject* effect = engine::CreateGameObject("HintEffect");
    effect->GetTransform().SetPosition(position);
    effect->AddComponent<ParticleEffect>();
    // The delayed call holds a bare pointer, and its target is the transform of the object it
    // destroys.
    engine::DelayedCall(LIFETIME, [effect] { engine::Destroy(effect); }).SetTarget(&effect->GetTransform());
    SoundManager::Play(sounds::OBJECTIVE_SUCCESS);
}

}  // namespace sw
