#pragma once

// A puzzle screen built from a drawn board (see gameplay/board_fixture.h),
// with its camera's opening over, and a simulated person at its screen.

#include <memory>
#include <string>
#include <vector>

#include "gameplay/board_fixture.h"
#include "platform/engine/math.h"
#include "platform/headless/headless_input.h"

namespace sw {
class Player;
}

namespace sw::testing {

class InputBoard {
public:
    explicit InputBoard(const std::vector<std::string>& rows, LiveBoard::Options options = {});
    ~InputBoard();
    InputBoard(const InputBoard&) = delete;
    InputBoard& operator=(const InputBoard&) = delete;

    LiveBoard& Board() { return *_board; }
    engine::headless::SimulatedInput& Person() { return *_person; }
    Player& ThePlayer() const;
    engine::Vector3 PlayerPosition() const;

    // Where a world point shows on the screen, in pixels.
    static engine::Vector2 ScreenOf(float x, float z, float height = 0.0f);
    // A finger's tap on the centre of the cell.
    void TapCell(int x, int z);
    // Frames until the play in progress ends; false when it does not.
    bool FinishPlay(int maxFrames = 1200);

private:
    std::unique_ptr<LiveBoard> _board;
    std::unique_ptr<engine::headless::SimulatedInput> _person;
};

}  // namespace sw::testing
