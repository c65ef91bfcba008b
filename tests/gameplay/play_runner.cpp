/*
 * Runs plays on a board and reports whether each one finished, how many frames it took and the
 * state it left. RunPlay and RunPlayOnScreen share one loop and differ only in how they run a
 * frame and read the state. RunPlays chains several plays on a single new board, so each starts
 * from where the last one ended. OnGrid reduces a state to whole tiles for comparing runs at
 * different frame rates.
 */
#include "gameplay/play_runner.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "data/game_manager.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/player_tools_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"

namespace sw::testing {

std::unique_ptr<LiveBoard> MakePlayBoard(const std::vector<std::string>& rows,
                                         const std::vector<std::string>& extras, const PlayOptions& options) {
    LiveBoard::Options boardOptions;
    boardOptions.framesPerSecond = options.framesPerSecond;
    boardOptions.gameSpeed = options.gameSpeed;
    return std::make_unique<LiveBoard>(rows, extras, boardOptions);
}

Player& PlayerOf(const LiveBoard& board) {
    Player* player = board.PlayerObject().GetComponent<Player>();
    if (player == nullptr)
        throw std::logic_error("the board's player object has no Player");
    return *player;
}

namespace {

// The tool must be selected before OnPlay, which is given only the direction. A play that runs out
// of frames is reported in the result, while a missing tools manager throws.
PlayResult RunPlayWith(Player& player, const std::function<void()>& runFrame,
                       const std::function<BoardState()>& state, PlayerAction action, Direction direction,
                       const PlayOptions& options) {
    if (GameManager::Instance != nullptr)
        GameManager::Instance->SetGameSpeed(options.gameSpeed);
    if (PlayerToolsManager::Instance == nullptr)
        throw std::logic_error("the puzzle screen has no PlayerToolsManager");
    PlayerToolsManager::Instance->SelectAction(action);

    // Read before OnPlay, so that a play which closes within that very call still counts as
    // finished.
    const int finishedBefore = player.FinishedPlayCount();
    player.OnPlay(static_cast<int>(direction));

    PlayResult result;
    // Rounded up, so a part of a frame counts as a whole one: 60 s at 60 frames per second allow
    // 3600 frames, and 0.01 s still allows one. The limit matches game time only if the options
    // carry the rate the board really runs at.
    const int maxFrames = static_cast<int>(std::ceil(options.maxSeconds * options.framesPerSecond));
    while (result.frames < maxFrames) {
        runFrame();
        ++result.frames;
        // Both are needed: the count shows that this play was closed, the status that the player
        // has nothing else under way.
        if (player.FinishedPlayCount() > finishedBefore &&
            player.GetActionStatus() == Player::ActionStatus::NoAction) {
            result.finished = true;
            break;
        }
    }
    if (!result.finished)
        result.message = "did not finish after " + std::to_string(result.frames) + " frames";
    // Captured for unfinished plays too, so a caller can see where the board got stuck.
    result.state = state();
    return result;
}

}  // namespace

PlayResult RunPlay(LiveBoard& board, PlayerAction action, Direction direction, const PlayOptions& options) {
    return RunPlayWith(
        PlayerOf(board), [&board] { board.RunFrames(1); }, [&board] { return board.State(); }, action,
        direction, options);
}

PlayResult RunPlayOnScreen(PlayerAction action, Direction direction, const PlayOptions& options) {
    PuzzleManager* screen = PuzzleManager::Instance;
    if (screen == nullptr || screen->Player() == nullptr)
        throw std::logic_error("no puzzle screen with a player is open");
    Player* player = screen->Player()->GetComponent<Player>();
    if (player == nullptr)
        throw std::logic_error("the board's player object has no Player");
    // Frames run at the pace of the current runtime; the frame rate in the options only sets the
    // frame limit here.
    return RunPlayWith(
        *player, [] { engine::Runtime::Current().RunFrame(); },
        [] { return CaptureBoardState(*PuzzleManager::Instance); }, action, direction, options);
}

PlayResult RunPlays(const std::vector<std::string>& rows, const std::vector<std::string>& extras,
                    const std::vector<Play>& plays, const PlayOptions& options) {
    std::unique_ptr<LiveBoard> board = MakePlayBoard(rows, extras, options);
    PlayResult result;
    result.finished = true;
    for (std::size_t i = 0; i < plays.size(); ++i) {
        PlayResult one = RunPlay(*board, plays[i].action, plays[i].direction, options);
        result.frames += one.frames;
        result.state = one.state;
        if (!one.finished) {
            result.finished = false;
            // Plays are numbered from 1, as in "play 2 did not finish after 3600 frames".
            result.message = "play " + std::to_string(i + 1) + " " + one.message;
            break;
        }
    }
    // With no plays the loop never sets a state, so the untouched board is reported, finished
    // after 0 frames.
    if (plays.empty())
        result.state = board->State();
    return result;
}

BoardState OnGrid(const BoardState& state) {
    BoardState grid = state;
    // Thousandths to the nearest whole tile: 2499 becomes 2 and 2500 becomes 3. The result is in
    // tiles while y stays in thousandths, so compare it only with another OnGrid state.
    auto tile = [](int milli) { return static_cast<int>(std::lround(milli / 1000.0)); };
    for (BoardState::Movable& m : grid.movables) {
        m.milli.x = tile(m.milli.x);
        m.milli.z = tile(m.milli.z);
    }
    return grid;
}

}  // namespace sw::testing
