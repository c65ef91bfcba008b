#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"

namespace sw::app {

// The keys of the puzzle screen that belong to the screens that do not
// exist yet: Enter goes on to the next built-in puzzle (as the results
// screen will), Backspace leaves the puzzle (as its back button will). And,
// until there is an interface, the window title tells where the player is.
class ScreenKeys : public engine::ComponentT<ScreenKeys> {
public:
    // Shows a title on the window (the desktop sets it).
    static inline std::function<void(const std::string&)> s_setTitle;

    void Update(float dt) override;

    // The title for the current screen: puzzle, plays, solve.
    static std::string Title();

private:
    std::string _title;
    bool _leaving = false;
};

}  // namespace sw::app
