#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sw {

// A hash map that also remembers the order in which its keys first arrived.
// The played-puzzle file is written in that order and read back into it, so a
// player's records keep their order across saves, restarts and cloud copies.
//
// Stored form: two parallel arrays, "_keys" and "_values", pair i at index i.
// Reading them back, a key that appears twice keeps the position of its first
// appearance and the value of its last (the same as assigning pair by pair).
//
// Entries are never removed: nothing in the game forgets a played record, and
// keeping removal out keeps the order rule trivially true.
template <class K, class V, class Hash = std::hash<K>>
class SerializableDictionary {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    bool ContainsKey(const K& key) const { return _index.find(key) != _index.end(); }

    // The value stored for key, or nullptr.
    V* Find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[it->second].second;
    }

    bool TryGetValue(const K& key, V& value) const {
        const V* found = Find(key);
        if (found == nullptr)
            return false;
        value = *found;
        return true;
    }

    // Replaces the value of a known key where it stands, or appends a new pair.
    void Set(const K& key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
            return;
        }
        _index.emplace(key, _entries.size());
        _entries.emplace_back(key, std::move(value));
    }

    // The value for key, appending a default-made one when the key is new.
    V& operator[](const K& key) {
        if (V* found = Find(key))
            return *found;
        _index.emplace(key, _entries.size());
        _entries.emplace_back(key, V{});
        return _entries.back().second;
    }

    void Clear() {
        _entries.clear();
        _index.clear();
    }

    // Enumeration in first-insertion order.
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }

    // The stored form.
    void FillArrays(std::vector<K>& keys, std::vector<V>& values) const {
        keys.clear();
        values.clear();
        keys.reserve(_entries.size());
        values.reserve(_entries.size());
        for (const Entry& entry : _entries) {
            keys.push_back(entry.first);
            values.push_back(entry.second);
        }
    }

    // Throws std::invalid_argument when the arrays differ in length: pairing
    // them up anyway could give a record to the wrong key.
    static SerializableDictionary FromArrays(std::vector<K> keys, std::vector<V> values) {
        if (keys.size() != values.size()) {
            throw std::invalid_argument("dictionary has " + std::to_string(keys.size()) + " keys but " +
                                        std::to_string(values.size()) + " values");
        }
        SerializableDictionary dictionary;
        dictionary._entries.reserve(keys.size());
        dictionary._index.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) dictionary.Set(keys[i], std::move(values[i]));
        return dictionary;
    }

private:
    std::vector<Entry> _entries;
    std::unordered_map<K, std::size_t, Hash> _index;
};

}  // namespace sw
