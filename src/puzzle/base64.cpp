/*
 * Encodes bytes as Base64 and decodes them back, three bytes to four characters through a 24-bit
 * value. Both directions handle the whole groups in a loop and the short last group separately.
 * The decoder looks characters up in a table built at compile time from the encoder's alphabet, so
 * the two cannot disagree. Failures leave through FormatError with a position counted from 0.
 */
#include "puzzle/base64.h"

#include <array>
#include <string>

#include "puzzle/format_error.h"

namespace sw {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t INVALID = 0xFF;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    // Zero cannot mark a missing entry, because it is the value of 'A'.
    for (auto& v : table) v = INVALID;
    for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(ALPHABET[i])] = i;
    return table;
}

constexpr std::array<uint8_t, 256> DECODE = MakeDecodeTable();

[[noreturn]] void BadCharacter(char c, size_t at) {
    if (c == '=')
        throw FormatError("base64: misplaced padding at position " + std::to_string(at));
    std::string shown = (c >= 0x21 && c <= 0x7E) ? std::string("'") + c + "'"
                                                 : "byte " + std::to_string(static_cast<uint8_t>(c));
    throw FormatError("base64: invalid character " + shown + " at position " + std::to_string(at));
}

}  // namespace

std::string Base64Encode(const uint8_t* data, size_t size) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.resize((size + 2) / 3 * 4);
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        *o++ = ALPHABET[(v >> 18) & 63];
        *o++ = ALPHABET[(v >> 12) & 63];
        *o++ = ALPHABET[(v >> 6) & 63];
        *o++ = ALPHABET[v & 63];
    }
    size_t rest = size - i;
    if (rest == 1) {
        // The missing bytes count as zero bits: 0x4D gives v = 0x4D0000, sextets 19 and 16, hence
        // "TQ==".
        uint32_t v = uint32_t{data[i]} << 16;
        *o++ = ALPHABET[(v >> 18) & 63];
        *o++ = ALPHABET[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (rest == 2) {
        uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        *o++ = ALPHABET[(v >> 18) & 63];
        *o++ = ALPHABET[(v >> 12) & 63];
        *o++ = ALPHABET[(v >> 6) & 63];
        *o++ = '=';
    }
    return out;
}

void Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) {
        throw FormatError("base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    if (text.empty())
        return;

    size_t padding = 0;
    // The length is at least 4 here, so looking at the second last character stays in range.
    if (text.back() == '=')
        padding = (text[text.size() - 2] == '=') ? 2 : 1;
    const size_t fullQuads = text.size() / 4 - (padding > 0 ? 1 : 0);
    // Sized before the characters are checked, so after a FormatError from below `out` holds a
    // partial result that callers must not use.
    out.resize(text.size() / 4 * 3 - padding);

    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    uint8_t* o = out.data();
    for (size_t q = 0; q < fullQuads; ++q, in += 4) {
        uint8_t a = DECODE[in[0]], b = DECODE[in[1]], c = DECODE[in[2]], d = DECODE[in[3]];
        // Valid values are at most 63, so one test on the combined bits covers four characters;
        // the loop inside finds which one to report.
        if (((a | b | c | d) & 0xC0) != 0) {  // INVALID has the top bits set
            for (size_t k = 0; k < 4; ++k) {
                if (DECODE[in[k]] == INVALID)
                    BadCharacter(static_cast<char>(in[k]), q * 4 + k);
            }
        }
        uint32_t v = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6) | d;
        *o++ = static_cast<uint8_t>(v >> 16);
        *o++ = static_cast<uint8_t>(v >> 8);
        *o++ = static_cast<uint8_t>(v);
    }
    if (padding == 0)
        return;

    const size_t at = fullQuads * 4;
    const size_t dataChars = 4 - padding;
    uint32_t v = 0;
    for (size_t k = 0; k < dataChars; ++k) {
        // '=' is not in the table, so "====" is taken as two padding characters and then fails
        // here at position 0.
        uint8_t d = DECODE[in[k]];
        if (d == INVALID)
            BadCharacter(static_cast<char>(in[k]), at + k);
        v |= uint32_t{d} << (18 - 6 * k);
    }
    // Canonical encoders leave the unused low bits of the last character zero.
    const uint32_t unused = padding == 2 ? 0xFFFFu : 0xFFu;
    // "TQ==" gives 0x4D0000 and passes; "TR==" gives 0x4D1000, whose low 16 bits are not zero, and
    // is refused. Without this, both would decode to the same byte.
    if ((v & unused) != 0)
        throw FormatError("base64: non-zero bits in the padding at position " + std::to_string(at));
    *o++ = static_cast<uint8_t>(v >> 16);
    if (padding == 1)
        *o++ = static_cast<uint8_t>(v >> 8);
}

std::vector<uint8_t> Base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    Base64Decode(text, out);
    return out;
}

}  // namespace sw
