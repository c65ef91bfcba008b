/*
 * Turns short strings into operations on a headless puzzle board and its undo history, so that a
 * test can drive both from a table. Each constructor parses the rows into puzzle data and hands
 * that to the board. Do tries the fixed commands and the prefixed forms first and treats whatever
 * is left as a whole play. A play or redo that does not come to rest gives a failed assertion,
 * while malformed play text throws.
 */
#include <gtest/gtest.h>

#include "undo/undo_test_support.h"

#include <sstream>
#include <stdexcept>

#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/player_tools_manager.h"
#include "undo/undo_manager.h"

namespace sw::testing {

PlayerPlay ParsePlay(const std::string& text) {
    // Both characters are read by index below, so the length is checked first; an empty string is
    // rejected here too.
    if (text.size() != 2)
        throw std::invalid_argument("not a play: '" + text + "'");
    PlayerPlay play;
    switch (text[0]) {
        case 'M':
            play.m_playerAction = PlayerAction::Move;
            break;
        case 'P':
            play.m_playerAction = PlayerAction::Push;
            break;
        case 'G':
            play.m_playerAction = PlayerAction::Pull;
            break;
        default:
            throw std::invalid_argument("not a tool: '" + text + "'");
    }
    switch (text[1]) {
        case 'U':
            play.m_playDirection = Direction::Up;
            break;
        case 'R':
            play.m_playDirection = Direction::Right;
            break;
        case 'D':
            play.m_playDirection = Direction::Down;
            break;
        case 'L':
            play.m_playDirection = Direction::Left;
            break;
        default:
            throw std::invalid_argument("not a direction: '" + text + "'");
    }
    return play;
}

UndoBoard::UndoBoard(const std::vector<std::string>& rows, const std::vector<std::string>& extras)
    : _board(std::make_unique<HeadlessBoard>(MakePuzzleData(ParseBoard(rows, extras)),
                                             HeadlessBoard::Options{})) {}

UndoBoard::UndoBoard(const std::vector<std::string>& rows, const std::vector<int32_t>& solution) {
    std::shared_ptr<PuzzleData> data = MakePuzzleData(ParseBoard(rows));
    // Has to be set before the move below, which gives the pointer up to the board.
    data->m_solution = solution;
    _board = std::make_unique<HeadlessBoard>(std::move(data), HeadlessBoard::Options{});
}

UndoManager& UndoBoard::Undo() const {
    return _board->Undo();
}

::testing::AssertionResult UndoBoard::Do(const std::string& operation) {
    // A limit in frames, so that a play that never settles ends as a failed assertion.
    const int maxFrames = _board->FramesFor(MAX_SECONDS);
    auto ended = [&](const PlayRun& run) {
        return run.finished ? ::testing::AssertionSuccess()
                            : ::testing::AssertionFailure() << "'" << operation << "' did not come to rest";
    };
    // The fixed words must be matched before the final branch: "CS" is as long as a play, and
    // ParsePlay would throw on it because C is no tool.
    if (operation == "U") {
        Undo().Undo();
    } else if (operation == "R") {
        return ended(_board->Redo(maxFrames));
    } else if (operation == "C") {
        Undo().Cancel();
    } else if (operation == "X") {
        Undo().ResetPuzzle(UndoManager::ResetMode::ClearAllActionsIfFirstSnapshot);
    } else if (operation == "CS") {
        Undo().ClearSnapshots();
    } else if (operation.size() > 1 && operation[0] == 'T') {
        UndoActionUI* entry = Undo().GetActionUI(std::stoi(operation.substr(1)));
        if (entry == nullptr)
            return ::testing::AssertionFailure() << "no entry for '" << operation << "'";
        entry->OnClick();
    } else if (operation.rfind("L:", 0) == 0) {
        std::vector<PlayerPlay> plays;
        // Without its prefix "L:PR,MU" leaves "PR,MU", which splits into two plays; "L:" alone
        // leaves nothing to read, so an empty list is loaded.
        std::stringstream list(operation.substr(2));
        for (std::string play; std::getline(list, play, ',');) plays.push_back(ParsePlay(play));
        Undo().InitializeWithPlayerPlays(plays, false);
    } else if (operation.size() == 3 && operation[0] == '~') {
        const PlayerPlay play = ParsePlay(operation.substr(1));
        PlayerToolsManager::Instance->SelectAction(play.m_playerAction);
        _board->GetPlayer().OnPlay(static_cast<int>(play.m_playDirection));
        // Unlike Play in the last branch, this does not wait for rest. A play already over after
        // three frames is a failure, since the next operation is meant to meet a running one.
        _board->Runtime().RunFrames(3);
        if (!_board->GetPlayer().IsPlayInProgress())
            return ::testing::AssertionFailure() << "'" << operation << "' was over at once";
    } else {
        const PlayerPlay play = ParsePlay(operation);
        return ended(_board->Play(play.m_playerAction, play.m_playDirection, maxFrames));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult UndoBoard::DoAll(const std::vector<std::string>& operations) {
    // Stops at the first failure, so later operations do not run on a board in an unexpected
    // state.
    for (const std::string& operation : operations) {
        ::testing::AssertionResult result = Do(operation);
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace sw::testing
