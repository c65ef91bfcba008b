#pragma once

#include <cstdint>
#include <unordered_map>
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
            for (int dx = -1; dx <= 1; ++dx) {
                auto cell = m_cells.find(Key({tile.x + dx, 0, tile.z + dz}));
                if (cell == m_cells.end())
                    continue;
                for (const Item* item : cell->second) f(*item);
            }
    }
    // f(item) for every object filed at exactly this tile.
    template <class F>
    void ForEachAt(engine::Vector3Int tile, F&& f) {
        Refresh();
        auto cell = m_cells.find(Key(tile));
        if (cell == m_cells.end())
            return;
        for (const Item* item : cell->second) f(*item);
    }

    void TransformChanged(engine::Transform& transform) override;

private:
    static uint64_t Key(engine::Vector3Int tile) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(tile.x)) << 32) | static_cast<uint32_t>(tile.z);
    }
    void Refresh();
    void File(Item& item);
    void Unfile(const Item& item);

    std::unordered_map<const engine::GameObject*, Item> m_items;
    std::unordered_map<const engine::Transform*, const engine::GameObject*> m_byTransform;
    std::unordered_map<uint64_t, std::vector<const Item*>> m_cells;
    std::vector<Item*> m_dirty;
};

}  // namespace sw
