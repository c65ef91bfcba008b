#include "gameplay/tile_index.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "puzzle/extension_methods.h"

namespace sw {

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
    m_byTransform[&object->GetTransform()] = object;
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
    m_dirty.clear();
}

void TileIndex::TransformChanged(engine::Transform& transform) {
    auto owner = m_byTransform.find(&transform);
    if (owner == m_byTransform.end())
        return;
    Item& item = m_items.find(owner->second)->second;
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
    m_cells[Key(item.tile)].push_back(&item);
}

void TileIndex::Unfile(const Item& item) {
    auto cell = m_cells.find(Key(item.tile));
    if (cell == m_cells.end())
        return;
    // An emptied cell is kept: objects come back to the same few tiles over
    // and over, and keeping it saves freeing and allocating it each time.
    std::erase(cell->second, &item);
}

}  // namespace sw
