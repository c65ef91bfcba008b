#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

// Finding the parts of a board object's look, by the names the templates give them.
namespace board_parts {

// The object's "Visual" child, or the object itself when it has none.
engine::Transform& VisualOf(engine::Transform& root);
// The children of `parent` named prefix + "1", prefix + "2", ... up to `count`
// (null where one is missing), in that order.
std::vector<engine::GameObject*> NumberedChildren(engine::Transform* parent, std::string_view prefix,
                                                  int count);
// Shows exactly the child at `index` (none when index is out of range).
void ShowOnly(const std::vector<engine::GameObject*>& looks, int index);
// Places a part in world space. While its parent is scaled to nothing (an
// entrance starts from zero) no world position can be expressed under it; the
// part is then left where it is, to be placed again once the parent has grown.
void PlaceInWorld(engine::Transform& part, engine::Vector3 worldPosition);

}  // namespace board_parts
}  // namespace sw
