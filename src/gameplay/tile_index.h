#pragma once

#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

class MovableObject;

// The movement engine's solid objects filed by the tile they stand nearest
// to, so that an overlap or position query looks at the nine tiles around a
// point instead of every solid object. An object is filed again when its
// transform (or a parent's) has changed since it was last filed: the index
// listens to the transforms and re-files only those, at the next query.
class TileIndex : public engine::TransformListener {
public:
    struct Item {
        engine::GameObject* object = nullptr;
        MovableObject* movable = nullptr;
        // Also among the solids the tools hit (not a pass-through blocker).
        bool hitByTools = false;
        bool dirty = true;
        // Filed on the list of far objects rather than in a cell.
        bool far = false;
        engine::Vector3Int tile{};
    };

    TileIndex() = default;
    ~TileIndex();
    TileIndex(const TileIndex&) = delete;
    TileIndex& operator=(const TileIndex&) = delete;

    void Add(engine::GameObject* object, MovableObject* movable, bool hitByTools);
    void Remove(engine::GameObject* object);
    bool Contains(const engine::GameObject* object) const { return m_items.count(object) != 0; }
    // Forgets everything (the objects of a board that is gone are not touched).
    void Clear();

    // f(item) for every object filed within one tile of `tile` in x and z:
    // every object less than a tile away from that tile's centre is among them.
    template <class F>
    void ForEachNear(engine::Vector3Int tile, F&& f) {
        Refresh();
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                if (const Cell* cell = CellAt(tile.x + dx, tile.z + dz))
                    for (const Item* item : *cell) f(*item);
        for (const Item* item : m_far)
            if (std::llabs(static_cast<long long>(item->tile.x) - tile.x) <= 1 &&
                std::llabs(static_cast<long long>(item->tile.z) - tile.z) <= 1)
                f(*item);
    }
    // f(item) for every object filed at exactly this tile.
    template <class F>
    void ForEachAt(engine::Vector3Int tile, F&& f) {
        Refresh();
        if (const Cell* cell = CellAt(tile.x, tile.z))
            for (const Item* item : *cell) f(*item);
        for (const Item* item : m_far)
            if (item->tile.x == tile.x && item->tile.z == tile.z)
                f(*item);
    }

    void TransformChanged(engine::Transform& transform) override;

private:
    using Cell = std::vector<const Item*>;

    // The cells cover a rectangle of tiles that grows to take in every tile
    // an object is filed at: a board's objects stay on or next to its few
    // dozen tiles, where a flat grid costs one index per query instead of a
    // hash. An object far away (one sent flying off the board) is kept on a
    // short list of its own rather than stretching the grid to reach it.
    const Cell* CellAt(int x, int z) const {
        // Wraps to a huge value left of or below the grid.
        const unsigned column = static_cast<unsigned>(x) - static_cast<unsigned>(m_minX);
        const unsigned row = static_cast<unsigned>(z) - static_cast<unsigned>(m_minZ);
        if (column >= m_width || row >= m_depth)
            return nullptr;
        return &m_cells[row * m_width + column];
    }
    Cell* CellAt(int x, int z) { return const_cast<Cell*>(std::as_const(*this).CellAt(x, z)); }
    // Widens the grid to take in the tile; false when that would make it too big.
    bool Cover(engine::Vector3Int tile);
    void Refresh();
    void File(Item& item);
    void Unfile(const Item& item);

    std::unordered_map<const engine::GameObject*, Item> m_items;
    // The items live in m_items, whose nodes never move.
    std::unordered_map<const engine::Transform*, Item*> m_byTransform;
    std::vector<Cell> m_cells;
    int m_minX = 0;
    int m_minZ = 0;
    unsigned m_width = 0;
    unsigned m_depth = 0;
    std::vector<const Item*> m_far;
    std::vector<Item*> m_dirty;
};

}  // namespace sw
