#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sw {

// The moments of play a tutorial step can wait for. The values are the ones
// the authored tutorials are written against; they never change meaning.
enum class TutorialGameEvent : int32_t {
    PreviousStepCompleted = 0,
    PuzzleOpened = 1,
    PuzzleIntroFinished = 2,
    PlayerSkipsDialog = 3,
    PlayerAction = 4,
    PlayerAtPosition = 5,
    PlayerChangedTool = 6,
    PuzzleSolved = 7,
    ThemeEditionIntroFinished = 8,
};

// The event's name as the tutorial asset writes it ("PlayerAction"), and back.
std::string_view TutorialGameEventName(TutorialGameEvent gameEvent);
std::optional<TutorialGameEvent> TutorialGameEventByName(std::string_view name);

}  // namespace sw
