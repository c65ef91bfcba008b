#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// Names of the puzzle screen's sounds, as listed in the sound table.
namespace sounds {
inline constexpr std::string_view PUZZLE_MUSIC = "PuzzleMusic";
inline constexpr std::string_view PUZZLE_SOLVED = "PuzzleSolved";
inline constexpr std::string_view PLAYER_TOOLS_BUTTON = "PlayerToolsButton";
inline constexpr std::string_view PLAYER_JUMP = "PlayerJump";
inline constexpr std::string_view PLAYER_FALL = "PlayerFall";
inline constexpr std::string_view PUSH_TOOL_IMPACT = "PushToolImpact";
inline constexpr std::string_view PULL_TOOL_GRAB = "PullToolGrab";
inline constexpr std::string_view TOOLS_MOVING = "ToolsMoving";  // looping
inline constexpr std::string_view TELEPORT = "Teleport";
inline constexpr std::string_view OBJECT_MOVING = "ObjectMoving";  // looping
inline constexpr std::string_view OBJECT_PULLED = "ObjectPulled";  // looping
inline constexpr std::string_view CANNOT_MOVE = "CannotMove";
inline constexpr std::string_view IN_HOLE = "InHole";
inline constexpr std::string_view SWITCH = "Switch";
inline constexpr std::string_view TOGGLE_BLOCKER = "ToggleBlocker";
inline constexpr std::string_view OBJECTIVE_SUCCESS = "ObjectiveSuccess";
inline constexpr std::string_view OBJECTIVE_SET = "ObjectiveSet";
}  // namespace sounds

// The game's sound entry points. Until the audio output exists this is a
// facade: every request is written to the log (info) and remembered, so that
// gameplay can be checked for the sounds it asks for.
class SoundManager {
public:
    enum class RequestKind { Play, StartLoop, StopLoop };
    struct Request {
        RequestKind kind;
        std::string name;
    };

    // A one-shot sound. An empty name does nothing.
    static void Play(std::string_view soundName);
    // A looping sound with its own player (moving objects, moving tools):
    // starting one that already loops, or stopping one that does not, changes nothing.
    static void StartLoop(std::string_view soundName);
    static void StopLoop(std::string_view soundName);
    static bool IsLooping(std::string_view soundName);

    // What was asked for since the last ClearRequests, oldest first (at most
    // MAX_REQUESTS are kept; older ones are dropped).
    static const std::deque<Request>& Requests() { return s_requests; }
    // How many one-shot plays of this name were requested.
    static std::size_t PlayCount(std::string_view soundName);
    // The names of the one-shot plays, oldest first.
    static std::vector<std::string> PlayedNames();
    // Forgets the requests and which loops play (a new screen, a new test).
    static void ClearRequests();

    static constexpr std::size_t MAX_REQUESTS = 4096;

private:
    static void Record(RequestKind kind, std::string_view name);

    static inline thread_local std::deque<Request> s_requests;
    static inline thread_local std::vector<std::string> s_looping;
};

}  // namespace sw
