#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sw {

// The canonical bytes of a board state, written record by record. Two board
// states that play the same way must write the same bytes, and two that may
// play differently must not: each record writes what its object does next
// (tiles as the game rounds them, heights, colours, directions), and none of
// what is only looks (animations, rotations that never change).
//
// Integers are written as zig-zag varints, so the small numbers of a board
// (tiles, enum values) take one byte each.
class StateKeyWriter {
public:
    void WriteByte(uint8_t value) { _bytes.push_back(static_cast<char>(value)); }

    void WriteInt(int64_t value) {
        uint64_t zigzag = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
        while (zigzag >= 0x80) {
            WriteByte(static_cast<uint8_t>(zigzag | 0x80));
            zigzag >>= 7;
        }
        WriteByte(static_cast<uint8_t>(zigzag));
    }

    // The exact value (bit for bit): for what has no coarser meaning.
    void WriteFloatBits(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        WriteInt(static_cast<int64_t>(bits));
    }

    void WriteRaw(const void* data, std::size_t size) { _bytes.append(static_cast<const char*>(data), size); }

    std::string_view Bytes() const { return _bytes; }
    std::size_t Size() const { return _bytes.size(); }
    void Clear() { _bytes.clear(); }

private:
    std::string _bytes;
};

}  // namespace sw
