#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/looping_sound.h"
#include "audio/sounds_data.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/tween.h"

namespace sw {

// Names of the game's sounds, as listed in the sound table.
namespace sounds {
inline constexpr std::string_view MENU_MUSIC = "MenuMusic";
inline constexpr std::string_view PUZZLE_MUSIC = "PuzzleMusic";
inline constexpr std::string_view PUZZLE_SOLVED = "PuzzleSolved";
inline constexpr std::string_view PUZZLE_SOLVED_MUSIC = "PuzzleSolvedMusic";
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
inline constexpr std::string_view EDIT_PUZZLE = "EditPuzzle";
inline constexpr std::string_view STARS_FILL = "StarsFill";
inline constexpr std::string_view STAR_EARNED = "StarEarned";
inline constexpr std::string_view ALL_STARS = "AllStars";
inline constexpr std::string_view UI_POSITIVE = "UIPositive";
inline constexpr std::string_view UI_NEGATIVE = "UINegative";
inline constexpr std::string_view POPUP_OPEN = "PopupOpen";
inline constexpr std::string_view POPUP_CLOSE = "PopupClose";
inline constexpr std::string_view FIREWORK_LAUNCH = "FireworkLaunch";
inline constexpr std::string_view FIREWORK_EXPLOSION = "FireworkExplosion";
}  // namespace sounds

// Plays the sounds of the table by name on three output groups (music,
// interface, gameplay) whose volumes the player sets, and cross-fades music
// between two players so a change of music never cuts. Lives for the whole
// run. The static entry points work without an instance too (tools, the
// solver, tests of gameplay): every request is remembered, so gameplay can be
// checked for the sounds it asks for, and played when the manager exists.
class SoundManager : public engine::ComponentT<SoundManager> {
public:
    using SoundType = SoundsData::SoundType;
    using SoundData = SoundsData::SoundData;

    enum class RequestKind { Play, StartLoop, StopLoop };
    struct Request {
        RequestKind kind;
        std::string name;
    };

    static constexpr float DEFAULT_VOLUME = 7.0f;
    static constexpr std::size_t MAX_REQUESTS = 4096;

    static inline thread_local SoundManager* Instance = nullptr;

    SoundManager() = default;
    // A copy plays nothing of the original's.
    SoundManager(const SoundManager& other);

    // Creation: the players and their groups.
    void Awake() override;
    // First run: the name map and the three stored volumes.
    void Start() override;
    void OnDestroy() override;

    // The table to use instead of the shipped asset; before the first run.
    void SetSoundsData(std::shared_ptr<const SoundsData> data);

    // A sound by name. An empty name does nothing; a name not in the table is
    // logged and ignored.
    static void Play(std::string_view soundName);
    // A looping sound with its own player, faded in and out (moving objects,
    // moving tools): starting one that already loops, or stopping one that
    // does not, changes nothing.
    static void StartLoop(std::string_view soundName);
    static void StopLoop(std::string_view soundName);
    static bool IsLooping(std::string_view soundName);

    // Volume 0..10 of a group: its mixer parameter becomes
    // 20 log10(v / 10 × 0.9999 + 0.0001) dB (10 → 0 dB, 0 → -80 dB), and v is stored.
    void SetMixerVolume(SoundType type, float volume);
    float GetMixerVolume(SoundType type) const;
    bool TryGetSoundData(std::string_view soundName, const SoundData*& soundData) const;
    // The mixer group of a type ("Music", "UI", "Gameplay").
    static std::string GetAudioMixerGroup(SoundType type);
    // "MusicVolume", "UIVolume", "GameplayVolume".
    static std::string VolumeParameter(SoundType type);
    static float VolumeToDecibels(float volume);

    // The music player now in use, and the other one.
    const engine::AudioSource& ActiveMusicSource() const { return _firstMusicActive ? _music1 : _music2; }
    const engine::AudioSource& InactiveMusicSource() const { return _firstMusicActive ? _music2 : _music1; }

    // What was asked for since the last ClearRequests, oldest first (at most
    // MAX_REQUESTS are kept; older ones are dropped).
    static const std::deque<Request>& Requests() { return s_requests; }
    static std::size_t PlayCount(std::string_view soundName);
    static std::vector<std::string> PlayedNames();
    // Forgets the requests and which loops play (a new screen, a new test).
    static void ClearRequests();

private:
    static void Record(RequestKind kind, std::string_view name);
    void PlayEntry(const SoundData& entry);
    void PlayMusic(const SoundData& entry);
    void StartOwnLoop(std::string_view name);
    void StopOwnLoop(std::string_view name);
    engine::AudioSource& Active() { return _firstMusicActive ? _music1 : _music2; }
    engine::AudioSource& Inactive() { return _firstMusicActive ? _music2 : _music1; }

    std::shared_ptr<const SoundsData> _data;
    std::unordered_map<std::string, const SoundData*> _byName;
    engine::AudioSource _music1, _music2, _musicOneShot, _ui, _gameplay;
    bool _firstMusicActive = true;
    std::array<float, 3> _volumes{DEFAULT_VOLUME, DEFAULT_VOLUME, DEFAULT_VOLUME};
    engine::Tween _fadeOut, _fadeIn;
    std::map<std::string, std::unique_ptr<LoopingSound>, std::less<>> _loops;

    static inline thread_local std::deque<Request> s_requests;
    static inline thread_local std::vector<std::string> s_looping;
};

}  // namespace sw
