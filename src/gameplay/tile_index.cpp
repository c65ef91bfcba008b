#include "gameplay/tile_index.h"

#include <algorithm>
#include <limits>

#include "platform/engine/game_object.h"
#include "puzzle/extension_methods.h"

namespace sw {

namespace {

// The grid never grows past this many cells (a board is far smaller).
constexpr long long MAX_CELLS = 1 << 16;
// Room left around a newly covered tile, so that a board's objects filed one
// by one do not widen the grid at every new tile.
constexpr int MARGIN = 4;

}  // namespace

TileIndex::~TileIndex() {
    Clear();
}

void TileIndex::Add(engine::GameObject* object, MovableObject* movable, bool hitByTools) {
    auto [at, added] = m_items.try_emplace(object);
    if (!added)
        return;
    Item& item = at->second;
    item.object = object;
    item.movable = movable;
    item.hitByTools = hitByTools;
    item.dirty = true;
    m_dirty.push_back(&item);
    m_byTransform[&object->GetTransform()] = &item;
    object->GetTransform().SetListener(this);
}

void TileIndex::Remove(engine::GameObject* object) {
    auto at = m_items.find(object);
    if (at == m_items.end())
        return;
    Item& item = at->second;
    if (item.dirty)
        std::erase(m_dirty, &item);
    else
        Unfile(item);
    if (object->GetTransform().Listener() == this)
        object->GetTransform().SetListener(nullptr);
    m_byTransform.erase(&object->GetTransform());
    m_items.erase(at);
}

void TileIndex::Clear() {
    // Objects still here belong to a board being replaced; they may be gone
    // already, so they are not touched (a stale listener is ignored below).
    m_items.clear();
    m_byTransform.clear();
    m_cells.clear();
    m_minX = m_minZ = 0;
    m_width = m_depth = 0;
    m_far.clear();
    m_dirty.clear();
}

void TileIndex::TransformChanged(engine::Transform& transform) {
    auto owner = m_byTransform.find(&transform);
    if (owner == m_byTransform.end())
        return;
    Item& item = *owner->second;
    if (item.dirty)
        return;
    Unfile(item);
    item.dirty = true;
    m_dirty.push_back(&item);
}

void TileIndex::Refresh() {
    for (Item* item : m_dirty) File(*item);
    m_dirty.clear();
}

void TileIndex::File(Item& item) {
    engine::Transform& transform = item.object->GetTransform();
    // Computing the world matrix leaves the transform clean, so that its next
    // change (or a parent's) is reported again.
    (void)transform.LocalToWorldMatrix();
    item.tile = ExtensionMethods::ToVector3IntZeroY(transform.Position());
    item.dirty = false;
    item.far = CellAt(item.tile.x, item.tile.z) == nullptr && !Cover(item.tile);
    if (item.far)
        m_far.push_back(&item);
    else
        CellAt(item.tile.x, item.tile.z)->push_back(&item);
}

bool TileIndex::Cover(engine::Vector3Int tile) {
    const bool empty = m_width == 0;
    const long long oldMinX = m_minX;
    const long long oldMinZ = m_minZ;
    const long long minX = std::min<long long>(empty ? tile.x : oldMinX, tile.x) - MARGIN;
    const long long minZ = std::min<long long>(empty ? tile.z : oldMinZ, tile.z) - MARGIN;
    const long long maxX = std::max<long long>(empty ? tile.x : oldMinX + m_width - 1, tile.x) + MARGIN;
    const long long maxZ = std::max<long long>(empty ? tile.z : oldMinZ + m_depth - 1, tile.z) + MARGIN;
    const long long width = maxX - minX + 1;
    const long long depth = maxZ - minZ + 1;
    if (width * depth > MAX_CELLS || minX < std::numeric_limits<int>::min() ||
        minZ < std::numeric_limits<int>::min() || maxX > std::numeric_limits<int>::max() ||
        maxZ > std::numeric_limits<int>::max())
        return false;
    std::vector<Cell> cells(static_cast<std::size_t>(width * depth));
    for (unsigned row = 0; row < m_depth; ++row)
        for (unsigned column = 0; column < m_width; ++column)
            cells[static_cast<std::size_t>((oldMinZ + row - minZ) * width + (oldMinX + column - minX))] =
                std::move(m_cells[row * m_width + column]);
    m_cells = std::move(cells);
    m_minX = static_cast<int>(minX);
    m_minZ = static_cast<int>(minZ);
    m_width = static_cast<unsigned>(width);
    m_depth = static_cast<unsigned>(depth);
    return true;
}

void TileIndex::Unfile(const Item& item) {
    if (item.far) {
        std::erase(m_far, &item);
        return;
    }
    // An emptied cell keeps its storage: objects come back to the same few
    // tiles over and over.
    if (Cell* cell = CellAt(item.tile.x, item.tile.z))
        std::erase(*cell, &item);
}

}  // namespace sw
