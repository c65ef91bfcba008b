/*
 * Checks and repairs UTF-8 by walking the bytes one sequence at a time. A single helper judges the
 * sequence at each position for both functions, so the check refuses exactly what the repair
 * replaces. A bad sequence ends the check, while the repair writes a replacement and carries on
 * after the bytes the helper reports as consumed.
 */
#include "puzzle/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace sw {

namespace {

// Length of the well-formed sequence at `p` (1-4), or 0 if ill-formed; in
// that case `consumed` is the length of the maximal ill-formed subpart.
size_t SequenceLength(const unsigned char* p, const unsigned char* end, size_t& consumed) {
    // Needs p < end, since the lead byte is read unchecked.
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second byte shuts out overlong forms after E0 and F0, surrogates after ED,
        // and values above U+10FFFF after F4.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        consumed = 1;
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if (p + k >= end) {
            consumed = k;
            return 0;
        }
        const unsigned char c = p[k];
        const bool ok = (k == 1) ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!ok) {
            // The offending byte is not consumed: in E2 41 only E2 is replaced and 41 is read
            // again as "A". Since k starts at 1, the caller always moves forward.
            consumed = k;
            return 0;
        }
    }
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Puzzle and theme texts are nearly all ASCII: skip it eight bytes at a time.
        while (end - p >= 8) {
            // Copied through memcpy because p may be unaligned. The mask tests the top bit of all
            // eight bytes, so byte order does not matter.
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        size_t consumed = 0;
        size_t length = SequenceLength(p, end, consumed);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    static constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size() + 8);
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = begin;
    const auto* end = p + bytes.size();
    while (p < end) {
        size_t consumed = 0;
        size_t length = SequenceLength(p, end, consumed);
        if (length == 0) {
            out.append(REPLACEMENT, 3);
            p += consumed;
        } else {
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
        }
    }
    return out;
}

}  // namespace sw
