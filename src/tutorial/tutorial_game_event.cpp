/*
 * Converts tutorial events to their names and back through one table, searched row by row in both
 * directions.
 */
#include "tutorial/tutorial_game_event.h"

#include <array>
#include <utility>

namespace sw {

namespace {

// The length is written out, so a row added without raising it does not compile. An event with no
// row here cannot be found by its name.
constexpr std::array<std::pair<TutorialGameEvent, std::string_view>, 9> NAMES{{
    {TutorialGameEvent::PreviousStepCompleted, "PreviousStepCompleted"},
    {TutorialGameEvent::PuzzleOpened, "PuzzleOpened"},
    {TutorialGameEvent::PuzzleIntroFinished, "PuzzleIntroFinished"},
    {TutorialGameEvent::PlayerSkipsDialog, "PlayerSkipsDialog"},
    {TutorialGameEvent::PlayerAction, "PlayerAction"},
    {TutorialGameEvent::PlayerAtPosition, "PlayerAtPosition"},
    {TutorialGameEvent::PlayerChangedTool, "PlayerChangedTool"},
    {TutorialGameEvent::PuzzleSolved, "PuzzleSolved"},
    {TutorialGameEvent::ThemeEditionIntroFinished, "ThemeEditionIntroFinished"},
}};

}  // namespace

std::string_view TutorialGameEventName(TutorialGameEvent gameEvent) {
    for (const auto& [value, name] : NAMES)
        if (value == gameEvent)
            return name;
    return "";
}

// Names must match exactly, case included: "playeraction" gives nullopt.
std::optional<TutorialGameEvent> TutorialGameEventByName(std::string_view name) {
    for (const auto& [value, known] : NAMES)
        if (known == name)
            return value;
    return std::nullopt;
}

}  // namespace sw
