/*
 * Scene node behaviour that goes through the World or the Transform tree. A tag change, an
 * activity change or a new component is passed on to the World, while activity in the hierarchy is
 * worked out afresh at each call by climbing the parents.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/world.h"

namespace sw::engine {

GameObject::GameObject(World& world, std::string name, int instanceId)
    : m_world(&world), m_name(std::move(name)), m_instanceId(instanceId) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    m_tag = std::move(tag);
    m_world->ForgetMainCamera();
}

bool GameObject::ActiveInHierarchy() const {
    if (!m_activeSelf || m_held != 0 || m_dying)
        return false;
    const Transform* parent = m_transform.Parent();
    return parent == nullptr || parent->GetGameObject().ActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    m_world->SyncSubtree(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    // Taken before the push, so it equals the component's index: the first one gets 0.
    raw->m_order = static_cast<uint32_t>(m_components.size());
    m_components.push_back(std::move(component));
    World::DispatchScope scope(*m_world);
    m_world->Sync(*raw);
}

std::vector<GameObject*> GameObject::Subtree(bool includeInactive) const {
    std::vector<GameObject*> out;
    std::vector<const Transform*> stack{&m_transform};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        GameObject& o = t->GetGameObject();
        // Skipping here drops the whole branch, because the children are never pushed.
        if (!includeInactive && !o.ActiveInHierarchy())
            continue;
        out.push_back(&o);
        // Pushed last to first, so that children A, B, C pop as A, B, C.
        for (auto it = t->m_children.rbegin(); it != t->m_children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

}  // namespace sw::engine
