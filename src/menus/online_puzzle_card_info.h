#pragma once

#include <string>

#include "platform/engine/component.h"

namespace sw {

class OnlinePuzzleInfoUI;

// The live counters of a published puzzle on its preview card: a listener
// on the puzzle's document while the card shows it, stopped when the card
// shows another puzzle, none, or goes away.
class OnlinePuzzleCardInfo : public engine::ComponentT<OnlinePuzzleCardInfo> {
public:
    // Adds the panel to a card (once) and returns it.
    static OnlinePuzzleCardInfo& On(engine::GameObject& card);

    OnlinePuzzleInfoUI* _info = nullptr;
    engine::GameObject* _panel = nullptr;

    // Follows that puzzle ("" for none: the panel hides).
    void Follow(const std::string& puzzleGuid);
    const std::string& Followed() const { return _guid; }
    void OnDestroy() override;

private:
    void Stop();
    std::string _guid;
    int _listener = 0;
};

}  // namespace sw
