#include "puzzle/guid.h"

#include <array>
#include <cstdint>
#include <random>

#include <sys/random.h>

namespace sw {

std::string NewGuidString() {
    std::array<uint8_t, 16> bytes{};
    // The kernel's generator, 16 bytes in one call. random_device may use the
    // processor's generator instruction instead, which on some machines takes
    // microseconds and serialises every core: boards built on many threads at
    // once (each loads the catalogue, a guid per record) waited on it.
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        thread_local std::random_device source;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            uint32_t word = source();
            for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
        }
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(HEX[bytes[i] >> 4]);
        text.push_back(HEX[bytes[i] & 0x0F]);
    }
    return text;
}

bool IsGuidString(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace sw
