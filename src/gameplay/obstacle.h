#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "puzzle/puzzle_description.h"

namespace sw {

// The board object of one obstacle. Holds its description (shared with the
// puzzle description) so that anyone can read the kind and sub-type of the
// obstacle at a position.
class Obstacle : public engine::ComponentT<Obstacle> {
public:
    std::shared_ptr<ObstacleDescription> m_description;

    // A disabled obstacle is no longer solid.
    void OnDisable() override;

    ObstacleType Type() const { return m_description ? m_description->m_type : ObstacleType::Blocker; }
    // The description as the given subclass, or null when it is another kind.
    template <class T>
    T* DescriptionAs() const {
        return dynamic_cast<T*>(m_description.get());
    }
};

}  // namespace sw
