/*
 * Places objects in a tree of transforms and converts points, directions and rotations between
 * local and world space. Setters store local values and mark the world matrices below them dirty;
 * a matrix and its inverse are worked out again when next read. World setters first convert their
 * value through the parent. SetParent moves a whole subtree, then passes it to the world to be
 * synchronised.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace sw::engine {

const glm::mat4& Transform::CachedLocalToWorld() const {
    if (m_worldDirty) {
        // A point is scaled, then rotated, then moved: with scale 2, no rotation and position (5,
        // 0, 0), local (1, 0, 0) becomes (7, 0, 0).
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) *
                                glm::mat4_cast(m_localRotation) * glm::scale(glm::mat4(1.0f), m_localScale);
        // Asking the parent cleans it first, so a clean transform has only clean ancestors.
        // Invalidate relies on this when it stops at a dirty node.
        m_localToWorld = m_parent != nullptr ? m_parent->CachedLocalToWorld() * local : local;
        m_worldDirty = false;
        m_inverseDirty = true;
    }
    return m_localToWorld;
}

const glm::mat4& Transform::CachedWorldToLocal() const {
    // Must come before the flag is tested, since recomputing the world matrix is what marks the
    // inverse as stale.
    const glm::mat4& localToWorld = CachedLocalToWorld();
    if (m_inverseDirty) {
        m_worldToLocal = glm::inverse(localToWorld);
        m_inverseDirty = false;
    }
    return m_worldToLocal;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return CachedLocalToWorld();
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return CachedWorldToLocal();
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    return Vector3(CachedLocalToWorld() * glm::vec4(localPoint, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    return Vector3(CachedWorldToLocal() * glm::vec4(worldPoint, 1.0f));
}

Vector3 Transform::TransformDirection(Vector3 localDirection) const {
    return Rotation() * localDirection;
}
Vector3 Transform::Forward() const {
    return Rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::Right() const {
    return Rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::Up() const {
    return Rotation() * Vector3(0, 1, 0);
}

Vector3 Transform::Position() const {
    if (m_parent == nullptr)
        return m_localPosition;
    // Uses the parent's matrix alone, so this transform stays dirty and its listener is not armed
    // again by reading the position.
    return Vector3(m_parent->CachedLocalToWorld() * glm::vec4(m_localPosition, 1.0f));
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(m_parent == nullptr ? position : m_parent->InverseTransformPoint(position));
}

Quaternion Transform::Rotation() const {
    return m_parent == nullptr ? m_localRotation : m_parent->Rotation() * m_localRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    SetLocalRotation(m_parent == nullptr ? rotation : glm::inverse(m_parent->Rotation()) * rotation);
}

Vector3 Transform::LossyScale() const {
    return m_parent == nullptr ? m_localScale : m_parent->LossyScale() * m_localScale;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent != nullptr) t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->m_parent)
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent)
        return;
    // Would close a loop in the tree, and the walks up to the root would never end.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        LogError("Cannot parent " + m_gameObject->Name() + " to " + parent->m_gameObject->Name() +
                 ": it is the object itself or one of its descendants");
        return;
    }
    // World values and the root's held state must be read before the links change, as they depend
    // on the old parent.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    const int heldBy = Root().m_gameObject->m_held;

    if (m_parent != nullptr)
        std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent != nullptr)
        parent->m_children.push_back(this);
    Invalidate();

    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        const Vector3 parentScale = parent != nullptr ? parent->LossyScale() : Vector3(1.0f);
        // A world scale of 6 under a parent scale of 2 needs a local 3. An axis on which the
        // parent's scale is 0 keeps its local scale.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f)
                m_localScale[i] = scale[i] / parentScale[i];
        // The scale was written straight to the field, without the setter's own invalidation.
        Invalidate();
    }

    // A child belongs to its parent's scene, and its activity follows the parent.
    // A new root stays held if it came from a scene still awaiting activation.
    if (parent != nullptr) {
        m_gameObject->m_held = 0;
        const int scene = parent->m_gameObject->m_scene;
        for (GameObject* o : m_gameObject->Subtree()) o->m_scene = scene;
    } else {
        m_gameObject->m_held = heldBy;
    }
    m_gameObject->m_world->SyncSubtree(*m_gameObject);
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < m_children.size() ? m_children[index] : nullptr;
}

std::size_t Transform::GetSiblingIndex() const {
    if (m_parent == nullptr)
        return 0;
    const auto& siblings = m_parent->m_children;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty())
        return nullptr;
    const Transform* current = this;
    while (true) {
        // "Board/Tile" looks for a child "Board", then for "Tile" below it. The first child with
        // the name is taken, with no return to a later namesake.
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->m_children)
            if (child->m_gameObject->Name() == name) {
                next = child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        if (slash == std::string_view::npos)
            return const_cast<Transform*>(next);
        current = next;
        path = path.substr(slash + 1);
    }
}

}  // namespace sw::engine
