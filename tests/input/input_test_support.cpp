/*
 * Gives the input tests a live board and a simulated person acting on that board's runtime. It
 * turns cells into pixels through the main camera, and runs frames until a play ends.
 */
#include "input/input_test_support.h"

#include "gameplay/player.h"
#include "input/ui_hit_test.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace sw::testing {

InputBoard::InputBoard(const std::vector<std::string>& rows, LiveBoard::Options options)
    : _board(std::make_unique<LiveBoard>(rows, std::vector<std::string>{}, options)),
      _person(std::make_unique<engine::headless::SimulatedInput>(_board->Runtime())) {
    UiHitTest::Reset();
}

InputBoard::~InputBoard() {
    UiHitTest::Reset();
    // The person was built on the board's runtime, so it goes before the board.
    _person.reset();
    _board.reset();
}

Player& InputBoard::ThePlayer() const {
    return *_board->PlayerObject().GetComponent<Player>();
}

engine::Vector3 InputBoard::PlayerPosition() const {
    return _board->PlayerObject().GetTransform().Position();
}

// Uses the camera as it is at the call, so a pixel worked out earlier is out of date once the
// camera moves.
engine::Vector2 InputBoard::ScreenOf(float x, float z, float height) {
    return engine::Vector2(engine::Camera::Main()->WorldToScreenPoint({x, height, z}));
}

void InputBoard::TapCell(int x, int z) {
    _person->Tap(ScreenOf(static_cast<float>(x), static_cast<float>(z)));
}

// The check comes before each frame, so with no play in progress it returns true without running
// one.
bool InputBoard::FinishPlay(int maxFrames) {
    for (int i = 0; i < maxFrames && ThePlayer().IsPlayInProgress(); ++i) _board->RunFrames(1);
    return !ThePlayer().IsPlayInProgress();
}

}  // namespace sw::testing
