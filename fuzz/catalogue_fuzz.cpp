// Feeds arbitrary bytes to the reader of the puzzle catalogue file, and every
// puzzle string it yields to the decoder and the validator. Anything but a
// refusal escaping, or a crash, is a finding.

#include <cstdint>
#include <exception>
#include <string_view>

#include "data/data_records.h"
#include "puzzle/format_error.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<sw::PuzzlesData> catalogue;
    try {
        catalogue = sw::PuzzlesDataFromJson(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const sw::PuzzleData& puzzle : catalogue->m_puzzlesData) {
        try {
            const auto description =
                sw::PuzzleSerializer::DecodeZippedShortPuzzleDescription(puzzle.m_jsonZipped);
            (void)sw::PuzzleValidator::Validate(*description);
        } catch (const sw::FormatError&) {
        }
    }
    return 0;
}
