/*
 * Keeps each distinct board state once, under a dense number, with the key bytes packed end to end
 * in one block. Insert makes room in the table, hashes the key and probes for it, then returns the
 * number found or appends a node and its bytes. States are not removed, so numbers stay valid for
 * the store's life. The views from Key point into the block and must not be held across an Insert,
 * which may move it.
 */
#include "solver/state_store.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace sw::solver {

namespace {

constexpr std::size_t INITIAL_TABLE_SIZE = 1024;  // a power of two

}  // namespace

uint64_t StateStore::Hash(std::string_view key) {
    // FNV-1a, then a final mix so that the low bits (the slot) depend on every byte.
    uint64_t h = 1469598103934665603ull;
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::string_view StateStore::Key(uint32_t index) const {
    const Node& node = _nodes[index];
    return {_keys.data() + node.keyOffset, node.keyLength};
}

// Linear probing, wrapped by a mask that needs a power-of-two table size. The table must hold at
// least one empty slot, or the search for a new key would never end.
std::size_t StateStore::FindSlot(std::string_view key, uint64_t hash) const {
    const std::size_t mask = _table.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (_table[slot] != 0) {
        const Node& node = _nodes[_table[slot] - 1];
        if (node.keyLength == key.size() &&
            std::memcmp(_keys.data() + node.keyOffset, key.data(), key.size()) == 0)
            return slot;
        slot = (slot + 1) & mask;
    }
    return slot;
}

bool StateStore::Contains(std::string_view key) const {
    if (_table.empty())
        return false;
    return _table[FindSlot(key, Hash(key))] != 0;
}

bool StateStore::IsFull(std::size_t nextKeySize) const {
    // Key offsets and slot values (number + 1) are 32-bit, and a state number must never equal
    // NO_PARENT.
    return _keys.size() + nextKeySize > std::numeric_limits<uint32_t>::max() ||
           _nodes.size() + 1 >= std::numeric_limits<uint32_t>::max();
}

void StateStore::Grow() {
    const std::size_t size = _table.empty() ? INITIAL_TABLE_SIZE : _table.size() * 2;
    _table.assign(size, 0);
    // A key's slot depends on the table size, so doubling means placing every key again.
    for (uint32_t i = 0; i < _nodes.size(); ++i) {
        const std::string_view key = Key(i);
        _table[FindSlot(key, Hash(key))] = i + 1;
    }
}

StateStore::Insertion StateStore::Insert(std::string_view key, uint32_t parent, uint8_t play) {
    if (key.size() > std::numeric_limits<uint16_t>::max())
        throw std::length_error("state key of " + std::to_string(key.size()) + " bytes");
    if (IsFull(key.size()))
        throw std::length_error("the state store is full");
    // At most half full: probes stay short.
    if ((_nodes.size() + 1) * 2 > _table.size())
        Grow();
    const uint64_t hash = Hash(key);
    // Searched only after a possible Grow, which moves slots: with 1024 slots, the 513th state
    // gives 1026 > 1024 and doubles the table first.
    const std::size_t slot = FindSlot(key, hash);
    if (_table[slot] != 0)
        return {_table[slot] - 1, false};
    const auto index = static_cast<uint32_t>(_nodes.size());
    // The block's size is the new key's offset only until its bytes are appended, so the node goes
    // first.
    _nodes.push_back({static_cast<uint32_t>(_keys.size()), parent, static_cast<uint16_t>(key.size()), play});
    _keys.insert(_keys.end(), key.begin(), key.end());
    _table[slot] = index + 1;
    return {index, true};
}

std::size_t StateStore::Bytes() const {
    return _keys.capacity() + _nodes.capacity() * sizeof(Node) + _table.capacity() * sizeof(uint32_t);
}

}  // namespace sw::solver
