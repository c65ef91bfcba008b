#pragma once

#include "platform/engine/component.h"

namespace sw::app {

// Keyboard shortcuts of the puzzle screen on the desktop: Enter goes on to
// the next built-in puzzle (as the results screen's next button), Backspace
// leaves the puzzle for the puzzle selection (as its exit button). The
// puzzle, the plays and the solve are the head-up display's to show.
class ScreenKeys : public engine::ComponentT<ScreenKeys> {
public:
    void Update(float dt) override;

private:
    bool _leaving = false;
};

}  // namespace sw::app
