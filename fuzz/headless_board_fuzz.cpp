// Feeds arbitrary bytes through the whole road of a puzzle from a stranger:
// the bytes after the first four as a compact string or as the short JSON
// inside one, the validator, then the board built by the real puzzle scene on
// the headless runtime, and the first four bytes as plays made on it (action
// and direction from each byte), then the history taken back to its first
// snapshot. A puzzle the validator accepted that the board cannot build, a
// play that throws, a board that the undo does not put back where it started,
// or a crash is a finding.
//
// Each input runs on a thread of its own: the runtime and the decoded-puzzle
// memo table belong to their thread, so nothing one input leaves behind
// grows over a run or changes how the next one plays.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/log.h"
#include "puzzle/format_error.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "puzzle/string_zipper.h"
#include "solver/headless_board.h"
#include "undo/undo_manager.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "headless_board_fuzz: %s\n", what.c_str());
    std::abort();
}

constexpr std::size_t PLAYS = 4;
// Ten seconds of game time: every play on a board this small ends well within
// it, unless the player lies in a hole (the play then stays open, as in the game).
constexpr int MAX_FRAMES_PER_PLAY = 600;

void PlayOn(const std::string& compact, std::string_view plays) {
    std::unique_ptr<sw::HeadlessBoard> board;
    try {
        board = sw::HeadlessBoard::Open(compact);
    } catch (const std::exception& e) {
        Finding(std::string("a puzzle the validator accepted was not built: ") + e.what());
    }
    const sw::BoardGridState start = board->CaptureState();
    for (const char byte : plays) {
        const auto code = static_cast<unsigned char>(byte);
        const auto action = static_cast<sw::PlayerAction>(code % 3);
        const auto direction = static_cast<sw::Direction>((code / 3) % 4);
        try {
            if (!board->Play(action, direction, MAX_FRAMES_PER_PLAY).finished)
                return;  // still in play: there is no snapshot of this moment to go back from
        } catch (const std::exception& e) {
            Finding(std::string("a play threw: ") + e.what());
        }
    }
    board->Undo().ForceSnapshot(0);
    if (board->CaptureState() != start)
        Finding("going back to the first snapshot does not give the board it started from");
}

void Run(std::string_view plays, std::string_view bytes) {
    // The board's complaints about strange puzzles are expected by the thousand.
    const sw::engine::LogCapture quiet(true);
    std::shared_ptr<sw::PuzzleDescription> description;
    try {
        description = sw::PuzzleSerializer::DecodeZippedShortPuzzleDescription(bytes);
    } catch (const sw::FormatError&) {
        try {
            description = sw::PuzzleSerializer::FromShortSerialization(bytes);
        } catch (const sw::FormatError&) {
            return;
        }
    }
    if (sw::PuzzleValidator::Validate(*description))
        return;  // refused with a reason, before any board exists
    PlayOn(sw::StringZipper::ZipString(sw::PuzzleSerializer::GetShortSerialization(*description)), plays);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < PLAYS)
        return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::thread worker([all] { Run(all.substr(0, PLAYS), all.substr(PLAYS)); });
    worker.join();
    return 0;
}
