#pragma once

#include "platform/engine/component.h"
#include "puzzle/puzzle_description.h"

namespace sw {

// The board object of one floor cell.
class Tile : public engine::ComponentT<Tile> {
public:
    // Height at which an object that fell into a hole rests.
    static constexpr float HOLE_DEPTH = -0.5f;

    TileDescription m_description;
};

}  // namespace sw
