// Feeds arbitrary bytes to the reader of boards drawn as text (the authoring
// notation of the catalogue and of generate --board). Anything but
// std::invalid_argument escaping, or a crash, is a finding; a board that reads
// and passes the validator must draw, and its drawing must read back to the
// same board.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "solver/board_text.h"

namespace {
[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "board_text_fuzz: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte says whether '?' cells are allowed (templates).
    const bool templateMode = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    sw::solver::ParsedBoard board;
    try {
        board = sw::solver::ParseBoardText(sw::solver::SplitBoardText(text), templateMode);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (templateMode || sw::PuzzleValidator::Validate(board.description))
        return 0;
    sw::solver::BoardText drawn;
    try {
        drawn = sw::solver::DrawBoardText(board.description);
    } catch (const std::invalid_argument&) {
        return 0;  // wider or taller than a drawing shows
    }
    sw::solver::ParsedBoard again;
    try {
        again = sw::solver::ParseBoardText(sw::solver::SplitBoardText(sw::solver::JoinBoardText(drawn)));
    } catch (const std::invalid_argument&) {
        Finding("the drawing of a valid board does not read");
    }
    const auto redrawn = sw::solver::JoinBoardText(sw::solver::DrawBoardText(again.description));
    if (redrawn != sw::solver::JoinBoardText(drawn))
        Finding("a drawing does not read back to the same board");
    return 0;
}
