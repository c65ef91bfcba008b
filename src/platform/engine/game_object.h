#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace sw::engine {

class World;

// A named, tagged node of the scene with a Transform and components. Created
// and destroyed only through its World; the pointer stays valid until the
// end-of-frame destroy pass that removes it.
class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    int GetInstanceID() const { return m_instanceId; }
    bool IsDestroyed() const { return m_destroyed; }
    World& GetWorld() const { return *m_world; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }

    // Itself first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        for (GameObject* o : Subtree(includeInactive))
            if (T* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* o : Subtree(includeInactive))
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }

    // Itself first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &m_transform; t != nullptr; t = t->Parent()) {
            const GameObject& o = t->GetGameObject();
            if (!includeInactive && !o.ActiveInHierarchy())
                continue;
            if (T* found = o.GetComponent<T>())
                return found;
        }
        return nullptr;
    }

    std::size_t ComponentCount() const { return m_components.size(); }
    Component* GetComponentAt(std::size_t index) const { return m_components[index].get(); }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    GameObject(World& world, std::string name, int instanceId);

    void AttachComponent(std::unique_ptr<Component> component);
    // This object and its descendants, depth first; skips inactive branches
    // unless includeInactive.
    std::vector<GameObject*> Subtree(bool includeInactive = true) const;

    World* m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_instanceId;
    bool m_activeSelf = true;
    bool m_destroyed = false;  // marked for destruction
    bool m_dying = false;      // its destruction has started: no more callbacks
    int m_held = 0;            // root of a built scene awaiting activation: that scene's id
    int m_scene = 0;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace sw::engine
