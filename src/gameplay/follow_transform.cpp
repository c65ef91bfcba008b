/*
 * Holds a vertical offset, measured when the component is enabled or given a new target, and
 * reapplies it in each LateUpdate while the target's x and z are copied as they are.
 */
#include "gameplay/follow_transform.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace sw {

void FollowTransform::OnEnable() {
    if (m_followedTransform == nullptr && !m_followedTag.empty()) {
        if (engine::GameObject* target = engine::FindWithTag(m_followedTag))
            m_followedTransform = &target->GetTransform();
    }
    RecordHeight();
}

void FollowTransform::SetFollowedTransform(engine::Transform* target) {
    m_followedTransform = target;
    RecordHeight();
}

void FollowTransform::RecordHeight() {
    _height = m_followedTransform != nullptr ? GetTransform().Position().y - m_followedTransform->Position().y
                                             : 0.0f;
}

void FollowTransform::LateUpdate(float) {
    Snap();
}

void FollowTransform::Snap() {
    if (m_followedTransform == nullptr)
        return;
    // The followed object may be destroyed before this one.
    if (m_followedTransform->GetGameObject().IsDestroyed()) {
        // Forgetting the pointer makes later calls stop at the null check above, so the object
        // stays where it last stood.
        m_followedTransform = nullptr;
        return;
    }
    GetTransform().SetPosition(m_followedTransform->Position() + engine::Vector3(0.0f, _height, 0.0f));
}

}  // namespace sw
