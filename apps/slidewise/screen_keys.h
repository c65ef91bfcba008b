#pragma once

#include "platform/engine/component.h"

namespace sw::app {

// The keys of the puzzle screen that belong to the screens that do not
// exist yet: Enter goes on to the next built-in puzzle (as the results
// screen will), Backspace leaves the puzzle (as its back button will). The
// puzzle, the plays and the solve are the head-up display's to show.
class ScreenKeys : public engine::ComponentT<ScreenKeys> {
public:
    void Update(float dt) override;

private:
    bool _leaving = false;
};

}  // namespace sw::app
