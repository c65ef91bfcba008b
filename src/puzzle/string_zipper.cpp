/*
 * Turns text into Base64 around a length-prefixed bzip2 stream, and back. Zipping repairs the
 * UTF-8, checks the size, writes four length bytes and the stream, then encodes the whole.
 * Unzipping goes from Base64 to container to text through a decoder that each thread keeps,
 * buffers included, from call to call. The views it hands out point into those buffers, so the
 * next call on that thread invalidates them. Malformed input ends in FormatError, a libbz2 memory
 * failure in std::bad_alloc.
 */
#include "puzzle/string_zipper.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "puzzle/base64.h"
#include "puzzle/format_error.h"
#include "puzzle/utf8_text.h"

namespace sw {

namespace {

constexpr int BLOCK_SIZE_100K = 9;
constexpr int WORK_FACTOR = 30;
constexpr size_t LENGTH_BYTES = 4;

[[noreturn]] void Fail(const std::string& what) {
    throw FormatError("compact string: " + what);
}

std::string LimitText() {
    return "the " + std::to_string(StringZipper::MAX_TEXT_BYTES / (1024 * 1024)) + " MiB limit";
}

// Ties the libbz2 state to a scope, so a throw in the decoding loop still frees it. If init fails,
// the constructor throws and the destructor does not run. Copies are deleted because two of them
// would free the same state.
struct DecompressStream {
    bz_stream stream{};
    DecompressStream() {
        int rc = BZ2_bzDecompressInit(&stream, 0, 0);
        if (rc == BZ_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != BZ_OK)
            Fail("bzip2 decoder failed to start (" + std::to_string(rc) + ")");
    }
    ~DecompressStream() { BZ2_bzDecompressEnd(&stream); }
    DecompressStream(const DecompressStream&) = delete;
    DecompressStream& operator=(const DecompressStream&) = delete;
};

}  // namespace

std::string StringZipper::ZipString(std::string_view stringToZip) {
    std::string repaired;
    // The size is checked after the repair because repairing can lengthen the text: a single stray
    // byte becomes three. `repaired` is declared outside the block because the view points into it
    // until compression is done.
    if (!IsValidUtf8(stringToZip)) {
        repaired = ToValidUtf8(stringToZip);
        stringToZip = repaired;
    }
    if (stringToZip.size() > static_cast<size_t>(MAX_TEXT_BYTES)) {
        Fail("text of " + std::to_string(stringToZip.size()) + " bytes exceeds " + LimitText());
    }
    const auto n = static_cast<uint32_t>(stringToZip.size());

    // libbz2's documented worst case: 1% larger plus 600 bytes.
    unsigned int streamCapacity = n + n / 100 + 600;
    std::vector<uint8_t> container(LENGTH_BYTES + streamCapacity);
    // Low byte first on any host: n = 1000 (0x3E8) is stored as E8 03 00 00.
    for (size_t k = 0; k < LENGTH_BYTES; ++k) container[k] = static_cast<uint8_t>(n >> (8 * k));
    // streamCapacity goes in as the room available (1610 for n = 1000) and comes back as the bytes
    // written, so the container's own size is not the length to encode.
    int rc =
        BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(container.data() + LENGTH_BYTES), &streamCapacity,
                                 const_cast<char*>(stringToZip.data()), n, BLOCK_SIZE_100K, 0, WORK_FACTOR);
    if (rc == BZ_MEM_ERROR)
        throw std::bad_alloc();
    if (rc != BZ_OK)
        Fail("bzip2 compression failed (" + std::to_string(rc) + ")");
    return Base64Encode(container.data(), LENGTH_BYTES + streamCapacity);
}

std::string StringZipper::UnzipString(std::string_view zippedString) {
    return SharedDecoder().Unzip(zippedString);
}

size_t StringZipper::DecoderBufferSize() {
    return SharedDecoder().BufferSize();
}

// Built on a thread's first use, so threads share no buffer and need no lock.
StringZipper::Decoder& StringZipper::SharedDecoder() {
    thread_local Decoder decoder;
    return decoder;
}

StringZipper::Decoder::Decoder() : m_buffer(INITIAL_BUFFER_SIZE) {}

// Replaces the buffer without keeping its contents, so it has to run before decoding starts. From
// 10000 bytes, a request for 12000 gives 15000 and one for 40000 gives exactly 40000.
void StringZipper::Decoder::Reserve(size_t textBytes) {
    if (textBytes <= m_buffer.size())
        return;
    // Grown by half again in single precision, rounded half to even, so the
    // sequence of sizes is the same as in every other copy of the game.
    const float grown = std::nearbyint(1.5f * static_cast<float>(m_buffer.size()));
    const size_t size = std::max(textBytes, static_cast<size_t>(grown));
    m_buffer = std::vector<char>(size);
}

std::string_view StringZipper::Decoder::UnzipView(std::string_view zippedString) {
    try {
        Base64Decode(zippedString, m_container);
    } catch (const FormatError& e) {
        Fail(e.what());
    }
    return UnzipContainer(m_container.data(), m_container.size());
}

std::string_view StringZipper::Decoder::UnzipContainer(const uint8_t* container, size_t size) {
    if (size < LENGTH_BYTES) {
        Fail("container of " + std::to_string(size) + " bytes is too short for its length prefix");
    }
    // Each byte is widened to unsigned 32 bits before its shift, so a high bit in the last byte
    // cannot shift into the sign of an int.
    const uint32_t raw = uint32_t{container[0]} | (uint32_t{container[1]} << 8) |
                         (uint32_t{container[2]} << 16) | (uint32_t{container[3]} << 24);
    const auto declared = static_cast<int32_t>(raw);
    // Both bounds are tested before Reserve, so a damaged prefix is refused before it can size an
    // allocation. FF FF FF FF reads as -1 and fails here.
    if (declared < 0)
        Fail("negative declared length " + std::to_string(declared));
    if (declared > MAX_TEXT_BYTES)
        Fail("declared length " + std::to_string(declared) + " exceeds " + LimitText());
    if (size - LENGTH_BYTES > UINT_MAX)
        Fail("bzip2 stream of " + std::to_string(size) + " bytes is too large");
    const auto n = static_cast<size_t>(declared);
    Reserve(n);

    DecompressStream bz;
    bz.stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(container + LENGTH_BYTES));
    bz.stream.avail_in = static_cast<unsigned int>(size - LENGTH_BYTES);
    bz.stream.next_out = m_buffer.data();
    bz.stream.avail_out = static_cast<unsigned int>(n);

    // Once N bytes are out, one more byte of room tells whether the stream ends
    // there or holds more than it declared; the stream never writes past that.
    char probe = 0;
    bool probing = false;
    auto startProbe = [&] {
        probing = true;
        bz.stream.next_out = &probe;
        bz.stream.avail_out = 1;
    };
    // An empty text leaves no output room at all, so the probe byte has to stand in from the first
    // call.
    if (n == 0)
        startProbe();

    for (;;) {
        const int rc = BZ2_bzDecompress(&bz.stream);
        if (rc == BZ_STREAM_END)
            break;
        if (rc == BZ_DATA_ERROR_MAGIC)
            Fail("the bytes after the length are not a bzip2 stream");
        if (rc == BZ_DATA_ERROR)
            Fail("corrupt bzip2 stream");
        if (rc == BZ_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != BZ_OK)
            Fail("bzip2 decoder error " + std::to_string(rc));
        // Tested before the input, because the last text byte and the last input byte can be used
        // up in the same call. The decoder may then still have to report the stream's end, which
        // the next round with the probe lets it do.
        if (bz.stream.avail_out == 0) {
            if (probing)
                Fail("bzip2 stream holds more than the declared length " + std::to_string(n));
            startProbe();
            continue;
        }
        if (bz.stream.avail_in == 0) {
            // While probing, avail_out describes the probe byte and not the buffer, so the count
            // is n itself.
            const size_t decoded = probing ? n : n - bz.stream.avail_out;
            Fail("bzip2 stream is truncated (" + std::to_string(decoded) + " of " + std::to_string(n) +
                 " declared bytes decoded)");
        }
    }
    // The stream can end in the same call that fills the probe byte, which leaves the loop before
    // the check inside it.
    if (probing && bz.stream.avail_out == 0) {
        Fail("bzip2 stream holds more than the declared length " + std::to_string(n));
    }
    // Without the probe, avail_out is the unfilled part of the buffer: 40 left of a declared 100
    // means the stream held 60.
    if (!probing && bz.stream.avail_out != 0) {
        Fail("bzip2 stream holds " + std::to_string(n - bz.stream.avail_out) +
             " bytes, fewer than the declared length " + std::to_string(n));
    }
    if (bz.stream.avail_in != 0) {
        Fail(std::to_string(bz.stream.avail_in) + " unexpected bytes after the end of the bzip2 stream");
    }

    std::string_view text(m_buffer.data(), n);
    if (IsValidUtf8(text))
        return text;
    // Kept in a member, since the returned view must outlive this call.
    m_repaired = ToValidUtf8(text);
    return m_repaired;
}

}  // namespace sw
