#pragma once

#include <cstdint>
#include <memory>

namespace sw::engine {

class GameObject;
class Transform;

// Behaviour attached to a GameObject. The World calls the lifecycle methods:
// Awake once when the object is first active in the hierarchy; OnEnable each
// time the component becomes enabled and active; Start once before its first
// Update; Update and LateUpdate every frame while enabled and active; OnDisable
// when disabled, deactivated or destroyed; OnDestroy when destroyed (only if
// Awake ran). Not thread-safe: only the thread of its runtime touches it.
class Component {
public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The defaults note that the component has no such callback, and the
    // world stops calling it: a frame visits only components that override them.
    virtual void Update(float /*dt*/) { m_lacksUpdate = true; }
    virtual void LateUpdate(float /*dt*/) { m_lacksLateUpdate = true; }
    virtual void OnDestroy() {}

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // A copy with the same fields, not attached and with a fresh lifecycle.
    virtual std::unique_ptr<Component> Clone() const = 0;

protected:
    Component() = default;
    // Copies the enabled flag only; the copy belongs to no object yet.
    Component(const Component& other) : m_enabled(other.m_enabled) {}
    // Keeps this component's identity and lifecycle.
    Component& operator=(const Component& other) {
        m_enabled = other.m_enabled;
        return *this;
    }

private:
    friend class GameObject;
    friend class World;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;  // OnEnable ran and OnDisable has not yet
    bool m_started = false;
    bool m_lacksUpdate = false;
    bool m_lacksLateUpdate = false;
    bool m_listed = false;  // on the world's Update and LateUpdate lists
    uint32_t m_order = 0;   // its place among its object's components
};

// Base of concrete components: Clone uses Derived's copy constructor, so fields
// are copied as they are (pointers are not remapped).
template <class Derived>
class ComponentT : public Component {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace sw::engine
