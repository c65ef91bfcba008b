// Feeds arbitrary bytes to the check every puzzle from a stranger passes
// before a board is built: the bytes as a compact string and as the short
// JSON inside one, decoded, then validated. A validator that throws, a crash,
// or an accepted puzzle that breaks a rule the board relies on (checked here
// again, independently) is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "puzzle/format_error.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "puzzle_validator_fuzz: %s\n", what.c_str());
    std::abort();
}

void Check(const sw::PuzzleDescription& description) {
    std::optional<std::string> error;
    try {
        error = sw::PuzzleValidator::Validate(description);
    } catch (const std::exception& e) {
        Finding(std::string("the validator threw: ") + e.what());
    }
    if (error)
        return;
    // What the board relies on, checked the plain way.
    std::set<std::pair<int, int>> ground, cells;
    for (const auto& tile : description.m_tileDescriptions) {
        if (tile.m_position.x < -sw::PuzzleValidator::MAX_COORDINATE ||
            tile.m_position.x > sw::PuzzleValidator::MAX_COORDINATE)
            Finding("a tile outside the extent was accepted");
        if (!cells.insert({tile.m_position.x, tile.m_position.z}).second)
            Finding("two tiles on one cell were accepted");
        if (tile.m_type == sw::TileType::Ground)
            ground.insert({tile.m_position.x, tile.m_position.z});
    }
    if (description.m_tileDescriptions.size() > static_cast<size_t>(sw::PuzzleValidator::MAX_TILES))
        Finding("too many tiles were accepted");
    std::set<std::pair<int, int>> taken;
    for (const auto& obstacle : description.m_obstacleDescriptions) {
        const auto* blocker = dynamic_cast<const sw::BlockerDescription*>(obstacle.get());
        if (blocker != nullptr && blocker->m_blockerType == sw::BlockerType::PassThrough_DELETED)
            continue;
        const std::pair<int, int> at{obstacle->m_position.x, obstacle->m_position.z};
        if (!taken.insert(at).second)
            Finding("two obstacles on one cell were accepted");
    }
    const std::pair<int, int> start{description.m_playerPosition.x, description.m_playerPosition.z};
    if (taken.count(start) != 0)
        Finding("the player on an obstacle was accepted");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        Check(*sw::PuzzleSerializer::DecodeZippedShortPuzzleDescription(bytes));
    } catch (const sw::FormatError&) {
    }
    try {
        Check(*sw::PuzzleSerializer::FromShortSerialization(bytes));
    } catch (const sw::FormatError&) {
    }
    return 0;
}
