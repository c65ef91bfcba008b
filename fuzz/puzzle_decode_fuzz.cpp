// Feeds arbitrary bytes to the puzzle decoder two ways: as a compact string
// (Base64, length prefix, bzip2 all under attack) and as the text inside a
// well-formed container (so the short JSON reader gets the bytes directly).
// Anything but a FormatError escaping, a crash, a decoded puzzle that does
// not survive writing and reading again, or the two JSON readers disagreeing
// is a finding.

#include <bzlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/base64.h"
#include "puzzle/format_error.h"
#include "puzzle/puzzle_geometry_utils.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/short_json_reader.h"
#include "puzzle/string_zipper.h"
#include "puzzle/utf8_text.h"

namespace {

using sw::PuzzleSerializer;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "puzzle_decode_fuzz: %s\n", what);
    std::abort();
}

void CheckDecoded(const sw::PuzzleDescription& description) {
    const std::string json = PuzzleSerializer::GetShortSerialization(description);
    const auto again = PuzzleSerializer::FromShortSerialization(json);
    if (PuzzleSerializer::GetShortSerialization(*again) != json)
        Finding("short JSON is not stable");
    if (sw::StringZipper::UnzipString(sw::StringZipper::ZipString(json)) != json)
        Finding("container round trip");
    sw::PuzzleGeometryUtils::GetPuzzleHull(description);
}

// A valid container around the bytes. Block size 1 keeps the fuzzer fast and
// shows that the reader takes any block size.
std::string Wrap(std::string_view text) {
    unsigned int size = static_cast<unsigned int>(text.size() + text.size() / 100 + 600);
    std::vector<uint8_t> container(4 + size);
    for (int k = 0; k < 4; ++k) container[k] = static_cast<uint8_t>(text.size() >> (8 * k));
    if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(container.data() + 4), &size,
                                 const_cast<char*>(text.data()), static_cast<unsigned int>(text.size()), 1, 0,
                                 30) != BZ_OK) {
        Finding("bzip2 compression failed");
    }
    return sw::Base64Encode(container.data(), 4 + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    try {
        CheckDecoded(*PuzzleSerializer::FromZippedShortPuzzleDescription("fuzz", bytes));
    } catch (const sw::FormatError&) {
    }

    // The fast reader may only take the writer's exact bytes, and must agree
    // with the general reader on them.
    PuzzleSerializer::ShortPuzzleDescription fast;
    if (sw::ReadCanonicalShortJson(bytes, fast)) {
        if (PuzzleSerializer::WriteShortJson(fast) != bytes)
            Finding("fast reader took a non-canonical text");
        try {
            if (PuzzleSerializer::WriteShortJson(sw::ReadShortJson(bytes)) != bytes)
                Finding("readers disagree");
        } catch (const sw::FormatError&) {
            Finding("fast reader took a text the general reader refuses");
        }
    }

    const std::string wrapped = Wrap(bytes);
    if (sw::StringZipper::UnzipString(wrapped) != sw::ToValidUtf8(bytes))
        Finding("wrapped text did not read back");
    try {
        CheckDecoded(*PuzzleSerializer::DecodeZippedShortPuzzleDescription(wrapped));
    } catch (const sw::FormatError&) {
    }
    return 0;
}
