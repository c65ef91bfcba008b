/*
 * Turns game events into tutorial progress and draws what the steps ask for. OnGameEvent tells the
 * listeners first and then the current manager, whose Dispatch feeds the active tutorial or looks
 * for one that starts on the event. A completing last step calls back into TutorialFinished during
 * that same call, so the list and the active pointer can change under the dispatching code. Start
 * drops tutorials already finished, and ShowText and HideText set the state that Update and
 * LateUpdate read each frame.
 */
#include "tutorial/tutorial_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "audio/sound_manager.h"
#include "localization/localization_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/ease.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "tutorial/finished_tutorials_store.h"

namespace sw {

// Each thread has its own copy of these events, so a handler hears only what is raised on the
// thread it subscribed on.
thread_local engine::Event<TutorialManager::GameEvent, const std::vector<float>&>
    TutorialManager::OnGameEventRaised;
thread_local engine::Event<PlayerAction, Direction> TutorialManager::OnPlayerAction;
thread_local engine::Event<int, int> TutorialManager::OnPlayerAtPosition;
thread_local engine::Event<bool> TutorialManager::OnBlockPuzzleInteractions;
thread_local engine::Event<bool> TutorialManager::OnActivatePuzzleUI;

namespace {

using ui::Rt;

constexpr engine::Color BUBBLE{1.0f, 0.98f, 0.9f, 0.97f};
constexpr engine::Color INK{0.13f, 0.14f, 0.18f, 1.0f};
constexpr engine::Color ARROW{1.0f, 0.55f, 0.1f, 1.0f};
// Material Icons' downward arrow: it stands above its target, pointing at it.
constexpr const char* ARROW_GLYPH = "\xee\x97\x9b";  // U+E5DB
constexpr float ARROW_SIZE = 120.0f;
// The bob lifts the arrow by 0 to this many canvas units, over about 1.26 seconds, and never
// lowers it below its target.
constexpr float ARROW_BOB = 24.0f;

void Place(engine::GameObject& bubble, const TutorialManager::Placement& placement) {
    ui::RectTransform& rt = Rt(bubble);
    rt.anchorMin = placement.anchorMin;
    rt.anchorMax = placement.anchorMax;
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = placement.size;
    rt.SetAnchoredPosition(placement.anchoredPosition);
}

engine::Vector3 Scale(float s) {
    return {s, s, s};
}

// "tile:X,Z" → the cell.
bool ParseTile(std::string_view text, int& x, int& z) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return false;
    // Both numbers must use up their whole half: "3,4" and "-1,2" parse, while "3, 4" and "3,4,5"
    // fail. x may already be written when the answer is false.
    const auto a = std::from_chars(text.data(), text.data() + comma, x);
    const auto b = std::from_chars(text.data() + comma + 1, text.data() + text.size(), z);
    return a.ec == std::errc() && a.ptr == text.data() + comma && b.ec == std::errc() &&
           b.ptr == text.data() + text.size();
}

}  // namespace

void TutorialManager::OnGameEvent(GameEvent gameEvent, const std::vector<float>& parameters) {
    OnGameEventRaised.Invoke(gameEvent, parameters);
    // The typed events need two values; a shorter list still goes out through OnGameEventRaised
    // and to the manager.
    if (gameEvent == GameEvent::PlayerAction && parameters.size() >= 2) {
        OnPlayerAction.Invoke(static_cast<PlayerAction>(static_cast<int32_t>(parameters[0])),
                              static_cast<Direction>(static_cast<int32_t>(parameters[1])));
    } else if (gameEvent == GameEvent::PlayerAtPosition && parameters.size() >= 2) {
        // Rounded, not cut, so a position of 2.9999 reports cell 3.
        OnPlayerAtPosition.Invoke(static_cast<int>(std::lround(parameters[0])),
                                  static_cast<int>(std::lround(parameters[1])));
    }
    // Read after the listeners have run, so a change of manager made by one of them is taken into
    // account.
    if (Instance != nullptr)
        Instance->Dispatch(gameEvent, parameters);
}

void TutorialManager::Dispatch(GameEvent gameEvent, const std::vector<float>& parameters) {
    if (_activeTutorial != nullptr) {
        // Held here: finishing drops it from the list while it runs.
        const std::shared_ptr<Tutorial> active = _activeTutorial;
        // An active tutorial takes the event even when its step ignores it, so no other tutorial
        // can start meanwhile.
        active->TryGameEvent(gameEvent, parameters);
        return;
    }
    // A copy, because TutorialFinished can erase from _tutorials while this loop runs.
    const std::vector<std::shared_ptr<Tutorial>> tutorials = _tutorials;
    for (const std::shared_ptr<Tutorial>& tutorial : tutorials) {
        // Set before the attempt: if the steps all run at once, TutorialFinished is called inside
        // TryGameEvent and needs the active pointer to know which tutorial to record.
        _activeTutorial = tutorial;
        if (tutorial->TryGameEvent(gameEvent, parameters)) {
            // A tutorial whose steps all ran at once is finished already.
            if (tutorial->IsFinished() && _activeTutorial == tutorial)
                _activeTutorial.reset();
            return;
        }
        _activeTutorial.reset();
    }
}

void TutorialManager::TutorialFinished() {
    TutorialManager* manager = Instance;
    if (manager == nullptr || manager->_activeTutorial == nullptr)
        return;
    const std::shared_ptr<Tutorial> finished = manager->_activeTutorial;
    FinishedTutorialsStore::Add(finished->m_guid);
    std::erase(manager->_tutorials, finished);
    manager->_activeTutorial.reset();
    manager->RemoveSelfIfEmpty();
}

TutorialManager& TutorialManager::Build(std::vector<std::shared_ptr<Tutorial>> tutorials) {
    ui::Canvas& canvas = ui::CreateCanvas("Tutorials", SORTING_ORDER);
    engine::GameObject& root = canvas.GetGameObject();

    engine::GameObject& blocker = ui::CreateWidget(root.GetTransform(), "RaycastsBlocker");
    Rt(blocker).Stretch();
    Rt(blocker).id = BLOCKER_ID;
    // Fully transparent, so it covers the screen without hiding it. Its raycastTarget is left
    // alone, whereas the arrow and the bubble turn theirs off so as not to take touches.
    ui::AddImage(blocker, "White", {0, 0, 0, 0});
    blocker.SetActive(false);

    engine::GameObject& safeArea = ui::CreateWidget(root.GetTransform(), "SafeArea");
    Rt(safeArea).Stretch();

    engine::GameObject& arrow = ui::CreateWidget(root.GetTransform(), "Arrow");
    Rt(arrow).Pin({0, 0}, {0, 0}, {ARROW_SIZE, ARROW_SIZE});
    // The pivot on the lower edge lets LateUpdate put the arrow's foot right on the target point.
    Rt(arrow).pivot = {0.5f, 0.0f};
    Rt(arrow).id = ARROW_ID;
    ui::Text& glyph = ui::AddText(arrow, ARROW_GLYPH, ARROW_SIZE, ARROW);
    glyph.SetFamily(ui::FontFamily::Icons);
    glyph.SetRichText(false);
    glyph.raycastTarget = false;
    arrow.SetActive(false);

    TutorialManager* manager = root.AddComponent<TutorialManager>();
    manager->_tutorials = std::move(tutorials);
    manager->_raycastsBlocker = &blocker;
    manager->_safeArea = &safeArea;
    manager->_arrow = &arrow;
    return *manager;
}

void TutorialManager::Awake() {
    // The latest manager to wake takes over as Instance, which is why the places that clear it
    // compare with this first.
    Instance = this;
    // A shown text follows the language.
    LocalizationManager::OnLanguageChanged.Subscribe(
        [this] {
            if (_text != nullptr && !_shownKey.empty())
                _text->SetText(LocalizationManager::Text(_shownKey));
        },
        this);
}

void TutorialManager::Start() {
    const std::vector<std::string> finished = FinishedTutorialsStore::Finished();
    // Null entries go too, so the Initialize loop below can dereference what is left.
    std::erase_if(_tutorials, [&](const std::shared_ptr<Tutorial>& tutorial) {
        return tutorial == nullptr ||
               std::find(finished.begin(), finished.end(), tutorial->m_guid) != finished.end();
    });
    for (const std::shared_ptr<Tutorial>& tutorial : _tutorials) tutorial->Initialize();
    RemoveSelfIfEmpty();
}

void TutorialManager::RemoveSelfIfEmpty() {
    if (!_tutorials.empty() || _removing)
        return;
    // The flag makes Destroy run once, and Instance is cleared right away so that later events no
    // longer reach this manager.
    _removing = true;
    if (Instance == this)
        Instance = nullptr;
    engine::Destroy(&GetGameObject());
}

void TutorialManager::Update(float dt) {
    // A tap on a shown text skips it: a press that began while it was shown
    // and is released, once per release. The release of the tap that made
    // the text appear is not one.
    if (_textInstance == nullptr) {
        _pressWithText = false;
    } else {
        if (engine::Input::PointerDown())
            _pressWithText = true;
        if (engine::Input::PointerUp() && _pressWithText) {
            _pressWithText = false;
            // Goes through the static entry so that listeners hear the skip as well. It can finish
            // the active tutorial, hence the null check that follows.
            OnGameEvent(GameEvent::PlayerSkipsDialog, {});
        }
    }
    if (_activeTutorial != nullptr) {
        // Held because a step may complete during Tick, which can drop the other references.
        const std::shared_ptr<Tutorial> active = _activeTutorial;
        active->Tick(dt);
    }
}

void TutorialManager::LateUpdate(float) {
    if (_arrow == nullptr)
        return;
    engine::Vector2 point;
    const bool show = _textInstance != nullptr && !_pointAt.empty() && PointTarget(point);
    if (show != _arrow->ActiveSelf())
        _arrow->SetActive(show);
    if (!show)
        return;
    const ui::Canvas* canvas = GetGameObject().GetComponent<ui::Canvas>();
    // Target points are in pixels and anchored positions in canvas units, so pixels are divided by
    // the scale: 600 pixels at scale 2 are 300 units. A missing canvas or a zero scale counts as
    // 1.
    const float scale = canvas != nullptr && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    // A slow bob, so the eye finds it.
    const float bob = ARROW_BOB * 0.5f * (1.0f + std::sin(engine::Time::UnscaledTimeSinceStart() * 5.0f));
    Rt(*_arrow).SetAnchoredPosition({point.x / scale, point.y / scale + bob});
}

bool TutorialManager::PointTarget(engine::Vector2& screenPoint) const {
    const std::string_view target = _pointAt;
    if (target.starts_with("widget:")) {
        const std::string_view id = target.substr(7);
        for (ui::Canvas* canvas : ui::Canvas::All())
            for (const ui::Canvas::Entry& entry : canvas->Entries()) {
                engine::GameObject& object = entry.graphic->GetGameObject();
                if (!object.ActiveInHierarchy())
                    continue;
                // Widgets that take input carry their id on their selectable.
                const ui::Selectable* selectable = object.GetComponentInParent<ui::Selectable>();
                const ui::RectTransform* rt = object.GetComponent<ui::RectTransform>();
                // A match on the selectable takes the selectable's own rectangle, so a small label
                // or icon inside a button does not decide where the arrow stands.
                if (selectable != nullptr && selectable->id == id)
                    rt = selectable->GetGameObject().GetComponent<ui::RectTransform>();
                else if (rt == nullptr || rt->id != id)
                    continue;
                if (rt == nullptr)
                    continue;
                const ui::Rect r = rt->ScreenRect();
                // The middle of the top edge, with y growing upwards: for x 100, width 80, y 20
                // and height 60 the point is (140, 80).
                screenPoint = {r.x + r.width * 0.5f, r.y + r.height};
                return true;
            }
        return false;
    }
    engine::Vector3 world;
    if (target == "player") {
        const engine::GameObject* player = engine::FindWithTag("Player");
        if (player == nullptr)
            return false;
        world = player->GetTransform().Position();
    } else if (target.starts_with("tile:")) {
        int x = 0, z = 0;
        if (!ParseTile(target.substr(5), x, z))
            return false;
        world = {static_cast<float>(x), 0.0f, static_cast<float>(z)};
    } else {
        return false;
    }
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr)
        return false;
    // Half a cell up, so the arrow stands on the object's top, not its foot.
    const engine::Vector3 onScreen = camera->WorldToScreenPoint(world + engine::Vector3(0.0f, 0.5f, 0.0f));
    // A negative depth lies behind the camera, where the projected point is no use, so the arrow
    // stays hidden.
    if (onScreen.z < 0)
        return false;
    screenPoint = {onScreen.x, onScreen.y};
    return true;
}

void TutorialManager::OnDestroy() {
    LocalizationManager::OnLanguageChanged.UnsubscribeOwner(this);
    if (Instance == this)
        Instance = nullptr;
    if (_textInstance != nullptr)
        engine::DOKill(_textInstance->GetTransform());
}

void TutorialManager::ShowText(const std::string& textLocalizationKey, Position position,
                               const std::string& pointAt) {
    SoundManager::Play(_textSound);
    // A copy, so raising y for the clearance leaves the stored placement as it was.
    Placement placement = PlacementFor(position);
    if (position == Position::Low && LowTextClearance) {
        const ui::Canvas* canvas = GetGameObject().GetComponent<ui::Canvas>();
        const float scale = canvas != nullptr && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
        // The bubble's lower edge a little above what the screen keeps clear.
        const float lowest = LowTextClearance() / scale + placement.size.y / 2 + 20.0f;
        // The low placements are anchored to the bottom edge, and y is only ever raised. With 800
        // pixels to clear, scale 2 and height 250, lowest is 400 + 125 + 20 = 545 and replaces
        // 480; with 600 pixels it is 445 and 480 stays.
        placement.anchoredPosition.y = std::max(placement.anchoredPosition.y, lowest);
    }
    _shownKey = textLocalizationKey;
    _pointAt = pointAt;
    const std::string text = LocalizationManager::Text(textLocalizationKey);
    if (_textInstance == nullptr) {
        engine::Transform& parent = _safeArea != nullptr ? _safeArea->GetTransform() : GetTransform();
        engine::GameObject& bubble = ui::CreateWidget(parent, "TextBubble");
        Rt(bubble).id = BUBBLE_ID;
        ui::Image& background = ui::AddImage(bubble, "Rounded", BUBBLE, true);
        background.raycastTarget = false;
        engine::GameObject& label = ui::CreateWidget(bubble.GetTransform(), "Text");
        Rt(label).Stretch({0, 0}, {1, 1}, {40, 24}, {40, 24});
        Rt(label).id = TEXT_ID;
        ui::Text& shown = ui::AddText(label, text, 52, INK);
        shown.SetAutoSize(true, 26, 52);
        shown.SetWrap(true);
        shown.raycastTarget = false;
        Place(bubble, placement);
        bubble.GetTransform().SetLocalScale(Scale(0.0f));
        // Pops in over half a second: up to 1.15 in a third, back to 1 in a sixth. SetTarget ties
        // the sequence to the transform so that a later DOKill on it stops the animation.
        engine::NewSequence()
            .Append(engine::DOScale(bubble.GetTransform(), 1.15f, 1.0f / 3.0f).SetEase(engine::Ease::OutSine))
            .Append(engine::DOScale(bubble.GetTransform(), 1.0f, 1.0f / 6.0f).SetEase(engine::Ease::InSine))
            .SetTarget(&bubble.GetTransform());
        _textInstance = &bubble;
        _text = &shown;
        return;
    }
    engine::GameObject* bubble = _textInstance;
    ui::Text* shown = _text;
    // Stops a sequence still under way, or two would drive the same scale. The new one moves the
    // bubble after 0.125 seconds, just when the label below has shrunk to nothing and swaps its
    // text.
    engine::DOKill(bubble->GetTransform());
    engine::NewSequence()
        .Append(engine::DOScale(bubble->GetTransform(), 1.15f, 0.125f).SetEase(engine::Ease::OutSine))
        .AppendCallback([bubble, placement] { Place(*bubble, placement); })
        .Append(engine::DOScale(bubble->GetTransform(), 1.0f, 0.125f).SetEase(engine::Ease::InSine))
        .SetTarget(&bubble->GetTransform());
    if (shown != nullptr) {
        engine::Transform& label = shown->GetTransform();
        engine::DOKill(label);
        engine::NewSequence()
            .Append(engine::DOScale(label, 0.0f, 0.125f).SetEase(engine::Ease::OutSine))
            .AppendCallback([shown, text] { shown->SetText(text); })
            .Append(engine::DOScale(label, 1.0f, 0.125f).SetEase(engine::Ease::InSine))
            .SetTarget(&label);
    }
}

void TutorialManager::HideText() {
    SoundManager::Play(_textSound);
    engine::GameObject* bubble = _textInstance;
    // Cleared before the animation, so IsTextShown is false at once and a ShowText during the
    // shrink builds a new bubble. The completion callback keeps its own pointer to the old one.
    _textInstance = nullptr;
    _text = nullptr;
    _shownKey.clear();
    _pointAt.clear();
    if (bubble == nullptr)
        return;
    engine::DOKill(bubble->GetTransform());
    engine::DOScale(bubble->GetTransform(), 0.0f, 0.15f)
        .SetEase(engine::Ease::OutSine)
        .SetTarget(&bubble->GetTransform())
        .OnComplete([bubble] { engine::Destroy(bubble); });
}

float TutorialManager::WideColumnFraction(float width, float height) {
    // The limit itself counts as wide: at 1.25, a screen of 1000 by 800 passes and 999 by 800
    // gives 0.
    if (width <= 0 || height <= 0 || width < WIDE_ASPECT * height)
        return 0.0f;
    // The canvas scales as the tutorial canvas does (the default scaler).
    const float scale = ui::CanvasScaler{}.ScaleFactor({width, height});
    // From the bubble's left edge to the screen's right edge.
    const float column = WIDE_BUBBLE_INSET + WIDE_BUBBLE_WIDTH * 0.5f;
    // The column is 330 + 300 = 630 canvas units; at scale 1 on 1920 pixels that is about 0.33.
    // The cap covers a column wider than the screen.
    return std::min(1.0f, column * scale / width);
}

const TutorialManager::Placement& TutorialManager::PlacementFor(Position position) const {
    const bool wide = WideColumnFraction(static_cast<float>(engine::Display::Width()),
                                         static_cast<float>(engine::Display::Height())) > 0.0f;
    if (position == Position::High)
        return wide ? _textWideHighPosition : _textHighPosition;
    // Any position other than High is placed low.
    return wide ? _textWideLowPosition : _textLowPosition;
}

bool TutorialManager::BeginsOn(GameEvent gameEvent, const std::vector<float>& parameters) const {
    for (const std::shared_ptr<Tutorial>& tutorial : _tutorials) {
        if (tutorial == nullptr || tutorial->IsFinished() || tutorial->_tutorialSteps.empty() ||
            tutorial == _activeTutorial)
            continue;
        const TutorialStep& first = *tutorial->_tutorialSteps.front();
        // The same test a step makes in TryGameEvent, but nothing is started. Only the first step
        // counts, as a tutorial that has not begun is still waiting there.
        if (TutorialStep::Matches(first._startEvent, first._startParams, gameEvent, parameters))
            return true;
    }
    return false;
}

void TutorialManager::BlockRaycasts(bool blockRaycasts) {
    // Does nothing on a manager not made by Build, which is what creates the blocker.
    if (_raycastsBlocker != nullptr)
        _raycastsBlocker->SetActive(blockRaycasts);
}

bool TutorialManager::AreRaycastsBlocked() const {
    return _raycastsBlocker != nullptr && _raycastsBlocker->ActiveSelf();
}

}  // namespace sw
