/*
 * Finds the child objects that make up a board object's look, and shows or places them. Missing
 * children are tolerated: a lookup falls back to the root or leaves a null slot, and ShowOnly
 * steps over such slots.
 */
#include "gameplay/board_parts.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace sw::board_parts {

engine::Transform& VisualOf(engine::Transform& root) {
    engine::Transform* visual = root.Find("Visual");
    return visual != nullptr ? *visual : root;
}

std::vector<engine::GameObject*> NumberedChildren(engine::Transform* parent, std::string_view prefix,
                                                  int count) {
    // A missing child still takes its slot, so slot i stands for the child numbered i + 1.
    std::vector<engine::GameObject*> children;
    for (int i = 1; i <= count; ++i) {
        engine::Transform* child =
            parent != nullptr ? parent->Find(std::string(prefix) + std::to_string(i)) : nullptr;
        children.push_back(child != nullptr ? &child->GetGameObject() : nullptr);
    }
    return children;
}

void ShowOnly(const std::vector<engine::GameObject*>& looks, int index) {
    for (int i = 0; i < static_cast<int>(looks.size()); ++i)
        if (looks[static_cast<size_t>(i)] != nullptr)
            looks[static_cast<size_t>(i)]->SetActive(i == index);
}

void PlaceInWorld(engine::Transform& part, engine::Vector3 worldPosition) {
    if (const engine::Transform* parent = part.Parent()) {
        // One zero axis is enough to give up; a part without a parent skips this test and is
        // placed directly.
        const engine::Vector3 scale = parent->LossyScale();
        if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
            return;
    }
    part.SetPosition(worldPosition);
}

}  // namespace sw::board_parts
