#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/math.h"

namespace sw::engine {

class GameObject;

// Position, rotation and scale of a GameObject relative to its parent. It is a
// member of its GameObject, so its address is stable while the object lives.
class Transform;

// Told when a transform's world placement may have changed (its own or a
// parent's). Only the first change after the world matrix was last computed
// is reported: a listener that wants the next one computes the matrix.
class TransformListener {
public:
    virtual void TransformChanged(Transform& transform) = 0;

protected:
    ~TransformListener() = default;
};

class Transform {
public:
    explicit Transform(GameObject& gameObject) : m_gameObject(&gameObject) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 position) {
        m_localPosition = position;
        Invalidate();
    }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion rotation) {
        m_localRotation = rotation;
        Invalidate();
    }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 scale) {
        m_localScale = scale;
        Invalidate();
    }
    Vector3 LocalEulerAngles() const { return EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(Vector3 eulerDeg) { SetLocalRotation(Euler(eulerDeg)); }

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
    // Product of the scales up the hierarchy (exact unless a parent is both
    // rotated and non-uniformly scaled).
    Vector3 LossyScale() const;

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const;
    Vector3 Forward() const;  // +z
    Vector3 Right() const;    // +x
    Vector3 Up() const;       // +y

    Transform* Parent() const { return m_parent; }
    Transform& Root();
    // Keeps the world position, rotation and scale when worldPositionStays.
    // Parenting to itself or to one of its own descendants is refused (error log).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return m_children.size(); }
    Transform* GetChild(std::size_t index) const;
    std::size_t GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    GameObject& GetGameObject() const { return *m_gameObject; }

    // One listener at most (null for none); not copied by Instantiate.
    void SetListener(TransformListener* listener) { m_listener = listener; }
    TransformListener* Listener() const { return m_listener; }

private:
    friend class GameObject;
    friend class World;

    // The world matrix is cached: the movement engine asks every solid object
    // for its world position many times a frame. A dirty transform has only
    // dirty descendants, so invalidation stops at the first dirty node.
    void Invalidate() {
        if (m_worldDirty)
            return;
        m_worldDirty = true;
        if (m_listener != nullptr)
            m_listener->TransformChanged(*this);
        for (Transform* child : m_children) child->Invalidate();
    }
    const glm::mat4& CachedLocalToWorld() const;
    // Its inverse, kept too: the children of a board set their world
    // positions every frame of a slide, each through the parent's inverse.
    const glm::mat4& CachedWorldToLocal() const;

    GameObject* m_gameObject;
    Transform* m_parent = nullptr;
    TransformListener* m_listener = nullptr;
    mutable glm::mat4 m_localToWorld{1.0f};
    mutable glm::mat4 m_worldToLocal{1.0f};
    mutable bool m_worldDirty = true;
    mutable bool m_inverseDirty = true;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_localScale{1.0f};
};

}  // namespace sw::engine
