#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// The text container shared by compact puzzle strings, compact theme strings
// and the compressed data files: Base64 of [N as int32 little-endian][one
// bzip2 stream (900 kB blocks) of the N UTF-8 bytes]. Other copies of the
// game read and write the same bytes, so the layout never changes.
class StringZipper {
public:
    // The biggest real puzzle or theme text is a few tens of kB; a declared
    // length beyond this is damage or an attack, and honouring it would make one
    // bad string allocate gigabytes.
    static constexpr int32_t MAX_TEXT_BYTES = 16 * 1024 * 1024;
    static constexpr size_t INITIAL_BUFFER_SIZE = 10000;

    // Text -> compact string. Ill-formed UTF-8 in the text is replaced by
    // U+FFFD first (the reading side would do so anyway). Throws FormatError for
    // a text above MAX_TEXT_BYTES, which no reader would accept.
    static std::string ZipString(std::string_view stringToZip);

    // Compact string -> text. Throws FormatError for bad Base64, a short
    // container, a declared length that is negative or above MAX_TEXT_BYTES, a
    // corrupt or truncated bzip2 stream, a stream whose length differs from the
    // declared one, or bytes after the stream's end. Uses the thread's shared
    // decoder: calls on one thread must not overlap.
    static std::string UnzipString(std::string_view zippedString);

    // Size of the shared decoder's buffer (it only ever grows).
    static size_t DecoderBufferSize();

    // A decoder and its buffer. The buffer starts at INITIAL_BUFFER_SIZE bytes and,
    // when a text is longer, grows to max(N, 1.5 x its size) so that steady use
    // allocates nothing for it. Not thread-safe.
    class Decoder {
    public:
        Decoder();

        std::string Unzip(std::string_view zippedString) { return std::string(UnzipView(zippedString)); }

        // Like Unzip, without copying: the view is valid until the next call.
        std::string_view UnzipView(std::string_view zippedString);

        // The same from the container's bytes (already out of Base64).
        std::string_view UnzipContainer(const uint8_t* container, size_t size);

        size_t BufferSize() const { return m_buffer.size(); }

    private:
        void Reserve(size_t textBytes);

        std::vector<char> m_buffer;
        std::vector<uint8_t> m_container;
        std::string m_repaired;
    };

    static Decoder& SharedDecoder();
};

}  // namespace sw
