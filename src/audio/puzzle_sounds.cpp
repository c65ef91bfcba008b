/*
 * Builds a child object with a PlaySound for each of the puzzle screen's events and leaves a
 * pointer to it in a named field. A table pairs the address of each field with a sound name and
 * Awake walks it, so a new sound needs a field and a row here. Until Awake has run, the fields are
 * null.
 */
#include "audio/puzzle_sounds.h"

#include <string>
#include <utility>

#include "audio/sound_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sw {

void PuzzleSounds::Awake() {
    Instance = this;
    const std::pair<PlaySound**, std::string_view> players[] = {
        {&m_puzzleMusic, sounds::PUZZLE_MUSIC},
        {&m_puzzleSolvedSound, sounds::PUZZLE_SOLVED},
        {&m_puzzleSolvedMusic, sounds::PUZZLE_SOLVED_MUSIC},
        {&m_playerToolsButtonSound, sounds::PLAYER_TOOLS_BUTTON},
        {&m_playerJumpSound, sounds::PLAYER_JUMP},
        {&m_playerFallSound, sounds::PLAYER_FALL},
        {&m_pushToolImpactSound, sounds::PUSH_TOOL_IMPACT},
        {&m_pullToolGrabSound, sounds::PULL_TOOL_GRAB},
        {&m_toolsMovingSound, sounds::TOOLS_MOVING},
        {&m_teleportSound, sounds::TELEPORT},
        {&m_objectMovingSound, sounds::OBJECT_MOVING},
        {&m_objectPulledSound, sounds::OBJECT_PULLED},
        {&m_cannotMoveSound, sounds::CANNOT_MOVE},
        {&m_inHoleSound, sounds::IN_HOLE},
        {&m_switchSound, sounds::SWITCH},
        {&m_toggleBlockerSound, sounds::TOGGLE_BLOCKER},
        {&m_objectiveSuccessSound, sounds::OBJECTIVE_SUCCESS},
        {&m_objectiveSetSound, sounds::OBJECTIVE_SET},
        {&m_editPuzzleSound, sounds::EDIT_PUZZLE},
        {&m_starsFillSound, sounds::STARS_FILL},
        {&m_starEarnedSound, sounds::STAR_EARNED},
        {&m_allStars, sounds::ALL_STARS},
        {&m_uiNegative, sounds::UI_NEGATIVE},
    };
    for (const auto& [field, name] : players) {
        engine::GameObject* child = engine::CreateGameObject(std::string(name));
        child->GetTransform().SetParent(&GetTransform(), false);
        PlaySound* sound = child->AddComponent<PlaySound>();
        // The name and the start flag have to be in place before the child's Start, which looks
        // the name up once and then decides whether to play.
        sound->_soundName = std::string(name);
        // Only the screen's music starts by itself.
        sound->_playOnStart = field == &m_puzzleMusic;
        *field = sound;
    }
}

void PuzzleSounds::OnDestroy() {
    // A newer PuzzleSounds may already have taken Instance over in its Awake; the older one must
    // not clear it.
    if (Instance == this)
        Instance = nullptr;
}

}  // namespace sw
