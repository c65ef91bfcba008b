#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sw::solver {

// Every board state the search has reached: its key (in one shared block of
// bytes), the state it was reached from and the play that led to it. Keys are
// looked up through an open-addressing table of state numbers, so a stored
// state costs its key plus a dozen bytes.
class StateStore {
public:
    static constexpr uint32_t NO_PARENT = UINT32_MAX;

    struct Insertion {
        uint32_t index = 0;
        bool inserted = false;
    };

    // Adds the key unless it is stored already; either way returns its number.
    Insertion Insert(std::string_view key, uint32_t parent, uint8_t play);
    bool Contains(std::string_view key) const;

    std::size_t Count() const { return _nodes.size(); }
    uint32_t Parent(uint32_t index) const { return _nodes[index].parent; }
    uint8_t PlayOf(uint32_t index) const { return _nodes[index].play; }
    std::string_view Key(uint32_t index) const;

    // Heap bytes held (keys, nodes and the table, counting reserved room).
    std::size_t Bytes() const;
    std::size_t KeyBytes() const { return _keys.size(); }
    // The store can take no more states (its block would pass 4 GB).
    bool IsFull(std::size_t nextKeySize) const;

private:
    struct Node {
        uint32_t keyOffset;
        uint32_t parent;
        uint16_t keyLength;
        uint8_t play;
    };

    static uint64_t Hash(std::string_view key);
    // The table slot of the key: its state number + 1, or the empty slot to use.
    std::size_t FindSlot(std::string_view key, uint64_t hash) const;
    void Grow();

    std::vector<char> _keys;
    std::vector<Node> _nodes;
    std::vector<uint32_t> _table;  // 0 = empty, else state number + 1
};

}  // namespace sw::solver
