/*
 * Drives the tool indicator around the player: which action's models show, the hint for the next
 * recorded play, the shrink and regrow on a tool change, and an idle pulse before play. Awake
 * looks up the parts and stores their rest scales, which the later animations start from or return
 * to. The animations work on separate levels, the pulse on the indicator root, the tool change on
 * the four direction holders and the hint turn on a single model, so they do not write to the same
 * transform. Each has its own way to be stopped, and OnDisable uses them all.
 */
#include "gameplay/player_tools.h"

#include <optional>

#include "gameplay/play_history.h"
#include "gameplay/puzzle_screen.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

using engine::Transform;
using engine::Vector3;

namespace {

// Both name tables are lookup keys for child objects, and their order matters: a direction's place
// here must match Index(direction), and ACTION_NAMES must run parallel to ACTIONS.
constexpr const char* DIRECTION_NAMES[4] = {"Up", "Right", "Down", "Left"};
constexpr const char* ACTION_NAMES[PlayerTools::ACTION_COUNT] = {"Move", "Push", "Pull"};
constexpr PlayerAction ACTIONS[PlayerTools::ACTION_COUNT] = {PlayerAction::Move, PlayerAction::Push,
                                                             PlayerAction::Pull};

// The next recorded play when it is a hint to follow, else none.
std::optional<PlayerPlay> NextHintedPlay() {
    return PlayHistory::Current != nullptr ? PlayHistory::Current->NextHintedPlay() : std::nullopt;
}

}  // namespace

void PlayerTools::Awake() {
    Instance = this;
    // Kept as an address because OnMainContextChanged recognises the context by identity.
    _beforePlayContext = &PuzzleScreen::BeforePlayContext();
    _root = GetTransform().Find(INDICATOR_NAME);
    if (_root != nullptr) {
        // Scales are read before any animation runs; taken later, a half-shrunk holder would
        // become the full size that every tool change returns to.
        _rootScale = _root->LocalScale();
        for (int d = 0; d < 4; ++d) {
            Transform* holder = _root->Find(DIRECTION_NAMES[d]);
            _toolHolders[d] = holder;
            if (holder == nullptr)
                continue;
            _toolHolderScales[d] = holder->LocalScale();
            for (int a = 0; a < ACTION_COUNT; ++a) {
                Transform* model = holder->Find(ACTION_NAMES[a]);
                Models(ACTIONS[a])[d] = model != nullptr ? &model->GetGameObject() : nullptr;
            }
        }
    }
    if (Transform* controls = GetTransform().Find(CONTROLS_NAME)) {
        if (Transform* toolButtons = controls->Find("ToolButtons"))
            for (int a = 0; a < ACTION_COUNT; ++a)
                _toolButtons[a].m_transform = toolButtons->Find(ACTION_NAMES[a]);
        if (Transform* directionButtons = controls->Find("DirectionButtons"))
            for (int d = 0; d < 4; ++d)
                _directionButtons[d].m_transform = directionButtons->Find(DIRECTION_NAMES[d]);
    }
}

void PlayerTools::OnEnable() {
    // Subscribed with this as owner, the key by which OnDisable removes the handler, so that it is
    // not called on a disabled object.
    UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* current) {
            OnMainContextChanged(previous, current);
        },
        this);
}

void PlayerTools::OnDisable() {
    UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this);
    StopIdlePulse();
    KillSolutionTweens();
    CancelToolChangeAnimation();
}

void PlayerTools::OnDestroy() {
    // Another instance may have taken over in its own Awake; clearing without this test would drop
    // the newer one.
    if (Instance == this)
        Instance = nullptr;
}

PlayerTools::ModelRow& PlayerTools::Models(PlayerAction action) {
    switch (action) {
        case PlayerAction::Push:
            return _pushTools;
        case PlayerAction::Pull:
            return _pullTools;
        case PlayerAction::Move:
            break;
    }
    return _moveTools;
}

// Shares the lookup above, which only picks a row and changes nothing, so the cast does not lead
// to a write.
const PlayerTools::ModelRow& PlayerTools::Models(PlayerAction action) const {
    return const_cast<PlayerTools*>(this)->Models(action);
}

engine::GameObject* PlayerTools::ToolModel(PlayerAction action, Direction direction) const {
    return Models(action)[Index(direction)];
}

// First sets the plain state, with the chosen action's models shown in all directions and every
// button usable, then narrows it if there is a hint. A call without a hint therefore also clears
// what an earlier hint left behind.
void PlayerTools::UpdateToolsVisuals(PlayerAction playerAction) {
    for (PlayerAction action : ACTIONS)
        for (engine::GameObject* model : Models(action))
            if (model != nullptr)
                model->SetActive(action == playerAction);
    for (ControlButton& button : _toolButtons) button.m_interactable = true;
    for (ControlButton& button : _directionButtons) button.m_interactable = true;
    // Must come before the rest rotation and scale are read below: killing the old tweens runs
    // their OnKill, which restores the pose. Otherwise a pose caught in mid-turn would be taken
    // for the rest.
    KillSolutionTweens();
    // Stays -1 when no direction is hinted; otherwise it holds an index from 0 to 3.
    _availableDirection = -1;

    const std::optional<PlayerPlay> hint = NextHintedPlay();
    if (!hint)
        return;
    const Direction direction = hint->m_playDirection;
    const int d = Index(direction);
    if (d < 0 || d >= 4)
        return;
    _availableDirection = d;

    ModelRow& hinted = Models(hint->m_playerAction);
    // Only the hinted action's row is narrowed to the one direction; the rows of the other actions
    // keep the state set above.
    for (int i = 0; i < 4; ++i)
        if (hinted[i] != nullptr)
            hinted[i]->SetActive(i == d);
    if (engine::GameObject* model = hinted[d]) {
        Transform& turning = model->GetTransform();
        const engine::Quaternion rest = turning.LocalRotation();
        _hintModelTween = engine::DOLocalRotate(turning, Vector3(0.0f, 360.0f, 0.0f), HINT_TURN_DURATION,
                                                engine::RotateMode::FastBeyond360)
                              .SetEase(engine::Ease::Linear)
                              .SetLoops(-1, engine::LoopType::Restart)
                              .OnKill([&turning, rest] { turning.SetLocalRotation(rest); });
    }

    // While a hint stands, the tool buttons are locked and one direction button is left: with d =
    // 2, only _directionButtons[2] stays interactable.
    for (ControlButton& button : _toolButtons) button.m_interactable = false;
    for (int i = 0; i < 4; ++i) _directionButtons[i].m_interactable = i == d;
    if (Transform* button = _directionButtons[d].m_transform) {
        const Vector3 rest = button->LocalScale();
        _hintButtonTween = engine::DOScale(*button, rest * HINT_BUTTON_SCALE, HINT_BUTTON_HALF_DURATION)
                               .SetEase(engine::Ease::InOutSine)
                               .SetLoops(-1, engine::LoopType::Yoyo)
                               .OnKill([button, rest] { button->SetLocalScale(rest); });
    }
}

void PlayerTools::KillSolutionTweens() {
    _hintModelTween.Kill();
    _hintButtonTween.Kill();
}

// Shrinks each holder to nothing and grows it back, in twice the given time: 0.1 gives 0.2 seconds
// in all. Cancelling first puts the holders at full size, so a quick second change does not start
// from a half-shrunk one.
void PlayerTools::DoToolChangeAnimation(float buttonPressHalfDuration) {
    CancelToolChangeAnimation();
    for (int d = 0; d < 4; ++d) {
        Transform* holder = _toolHolders[d];
        if (holder == nullptr)
            continue;
        const Vector3 full = _toolHolderScales[d];
        engine::Sequence sequence = engine::NewSequence();
        sequence.Append(engine::DOScale(*holder, Vector3(0.0f), buttonPressHalfDuration)
                            .SetEase(engine::Ease::InOutSine));
        sequence.Append(
            engine::DOScale(*holder, full, buttonPressHalfDuration).SetEase(engine::Ease::InOutSine));
        sequence.SetTarget(holder);
        _toolChangeSequences[d] = sequence;
    }
}

void PlayerTools::CancelToolChangeAnimation() {
    for (int d = 0; d < 4; ++d) {
        // Kill first, then set the scale, so that a stopped sequence leaves no holder part-way.
        // Holders that were not animating are simply set to their rest scale again.
        _toolChangeSequences[d].Kill();
        if (_toolHolders[d] != nullptr)
            _toolHolders[d]->SetLocalScale(_toolHolderScales[d]);
    }
}

bool PlayerTools::IsToolChangeAnimating() const {
    for (const engine::Sequence& sequence : _toolChangeSequences)
        if (sequence.IsActive())
            return true;
    return false;
}

// The pulse is stopped on every change and started again only for the before-play context, so two
// pulses never run on the root at once.
void PlayerTools::OnMainContextChanged(const UIContext* /*previousContext*/, const UIContext* newContext) {
    StopIdlePulse();
    if (newContext != nullptr && newContext == _beforePlayContext)
        StartIdlePulse();
    CancelToolChangeAnimation();
}

void PlayerTools::StartIdlePulse() {
    // The pulse is look only; a board nobody watches (the solver's, between
    // two plays) would make and kill it at every play.
    if (_root == nullptr || !engine::Runtime::CurrentIsWatched())
        return;
    // Repeats until StopIdlePulse kills it. The target is a multiple of the stored rest scale, not
    // of the current one, so repeated starts do not make the indicator grow.
    _idleTween = engine::DOScale(*_root, _rootScale * _animationMaxScale, _animationHalfDuration)
                     .SetEase(engine::Ease::InOutSine)
                     .SetLoops(-1, engine::LoopType::Yoyo);
}

void PlayerTools::StopIdlePulse() {
    // The kill can come at any point of the pulse, so the rest scale is written back after it.
    _idleTween.Kill();
    if (_root != nullptr)
        _root->SetLocalScale(_rootScale);
}

}  // namespace sw
