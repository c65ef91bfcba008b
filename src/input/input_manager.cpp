/*
 * Sorts each frame's pointer state into one gesture and hands it to the camera, the player or the
 * editor. Update decides in a fixed order: blocked input, presses owned by the interface, wheel,
 * glide, pinch, new press, drag, release. The handlers share the press's anchor positions and the
 * moved, zoomed and double-touch flags, and those flags decide whether a release may count as a
 * tap. A tap is cast as a ray onto horizontal planes, and the cells it hits choose between an
 * editor click, a tool change and a play.
 */
#include "input/input_manager.h"

#include <cmath>

#include "data/game_manager.h"
#include "gameplay/player.h"
#include "gameplay/player_tools.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/puzzle_screen.h"
#include "input/camera_controller.h"
#include "input/player_tools_manager.h"
#include "input/ui_hit_test.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "puzzle/extension_methods.h"
#include "tutorial/tutorial_manager.h"

namespace sw {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using engine::Vector3Int;

thread_local engine::Event<Vector3Int> InputManager::OnEditorClickAtPosition;

namespace {

// A finger lifted this frame is still in the touch list with an ending phase, so list membership
// alone does not mean it is down.
bool IsDown(const engine::Touch& touch) {
    return touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
}

}  // namespace

void InputManager::Awake() {
    Instance = this;
    // Tutorial steps that hold the board still while they talk.
    TutorialManager::OnBlockPuzzleInteractions.Subscribe(
        [this](bool block) {
            if (block)
                IgnoreInput();
            else
                AllowInput();
        },
        this);
    // Measured once, here: a screen 1280 pixels wide gives a threshold of 12.8 pixels.
    _minMouseMovement = static_cast<float>(engine::Display::Width()) * DRAG_THRESHOLD_SCREEN_SHARE;
}

void InputManager::OnDestroy() {
    TutorialManager::OnBlockPuzzleInteractions.UnsubscribeOwner(this);
    // A newer manager may already have taken over Instance; clearing it then would cut that one
    // off.
    if (Instance == this)
        Instance = nullptr;
}

// A flag, not a counter: a single AllowInput lifts any number of earlier calls.
void InputManager::IgnoreInput() {
    _noInputAllowed = true;
}

void InputManager::AllowInput() {
    _noInputAllowed = false;
    // Without new anchors, the next drag step would include all the pointer's travel during the
    // block and make the camera jump.
    _startMousePosition = PointerPosition();
    _previousMousePosition = _startMousePosition;
}

// Forgets the gesture in progress, including its glide. _waitForMouseUp is left alone, since it
// must outlast the press that set it.
void InputManager::RestartTouchValues() {
    _startMousePosition = PointerPosition();
    _previousMousePosition = _startMousePosition;
    _cameraMoved = false;
    _doubleTouch = false;
    _cameraZoomed = false;
    _mouseMovement = Vector3(0.0f);
}

Vector3 InputManager::PointerPosition() {
    const auto& touches = Input::Touches();
    for (const engine::Touch& touch : touches)
        if (IsDown(touch))
            return Vector3(touch.position, 0.0f);
    // Every finger ended this frame: the release still needs the position where the tap happened.
    if (!touches.empty())
        return Vector3(touches.front().position, 0.0f);
    return Vector3(Input::MousePosition(), 0.0f);
}

int InputManager::FingersDown() {
    int count = 0;
    for (const engine::Touch& touch : Input::Touches())
        if (IsDown(touch))
            ++count;
    return count;
}

bool InputManager::IsPointerOverUi() const {
    if (UiHitTest::HasSelectedElement())
        return true;
    // On a touch screen the mouse position is a leftover; the finger decides.
    if (Input::TouchCount() > 0)
        return UiHitTest::IsOverUi(Input::GetTouch(0).position);
    return UiHitTest::IsOverUi(Input::MousePosition());
}

engine::Camera* InputManager::GetCamera() {
    return engine::Camera::Main();
}

engine::GameObject* InputManager::GetPlayer() const {
    if (PuzzleManager::Instance != nullptr && PuzzleManager::Instance->Player() != nullptr)
        return PuzzleManager::Instance->Player();
    return engine::FindWithTag("Player");
}

Vector3Int InputManager::GetPuzzlePositionUnderMouse(Vector2 screenPosition, const engine::Plane& plane,
                                                     Vector3& positionNotRounded) const {
    // Set before the cast, so that a missing camera and a missed plane give the same far-off cell.
    positionNotRounded = Vector3(MISSED_PLANE);
    if (engine::Camera* camera = GetCamera()) {
        const engine::Ray ray = camera->ScreenPointToRay(screenPosition);
        float enter = 0.0f;
        if (plane.Raycast(ray, enter))
            positionNotRounded = ray.GetPoint(enter);
    }
    return ExtensionMethods::ToVector3IntZeroY(positionNotRounded);
}

Vector3Int InputManager::GetPuzzlePositionUnderMouse(Vector2 screenPosition,
                                                     const engine::Plane& plane) const {
    Vector3 ignored;
    return GetPuzzlePositionUnderMouse(screenPosition, plane, ignored);
}

void InputManager::Update(float /*dt*/) {
    // The engine keeps what happened for the first frame that asks: asked
    // every frame, a press made while input is ignored is over by the time
    // input is allowed, instead of arriving then as a fresh tap.
    Input::PointerHeld();
    if (_noInputAllowed)
        return;

    if (IsPointerOverUi()) {
        // Ends a drag or glide that runs onto the interface; a pointer that comes back still held
        // must cross the drag threshold again.
        RestartTouchValues();
        if (Input::PointerDown()) {
            _waitForMouseUp = true;
            return;
        }
        if (_waitForMouseUp && Input::PointerUp())
            _waitForMouseUp = false;
        return;
    }
    if (_waitForMouseUp) {
        // The press began on the interface and has left it: still not ours.
        if (Input::PointerUp())
            _waitForMouseUp = false;
        return;
    }

    ScrollWheel();

    const bool held = Input::PointerHeld();
    const bool released = Input::PointerUp();
    if (!held && !released) {
        // The press is over: a pinch it held is too, so the next press starts
        // clean (and may tap).
        _doubleTouch = false;
        // The time is measured from the moment Release recorded. The divisor is 1 at that moment
        // and about 1.48 after 0.1 s with an inertia of 5 (5 * ln 1.1 + 1), and it is applied
        // again each frame.
        const float now = engine::Time::TimeSinceStart();
        if (glm::dot(_mouseMovement, _mouseMovement) > _minMouseMovement) {
            // The divisor grows with the time since release: the glide slows and stops.
            _mouseMovement /= _cameraInertia * std::log(now + 1.0f - _timeAtButtonUp) + 1.0f;
            if (CameraController::Instance != nullptr)
                CameraController::Instance->MoveCamera(Vector2(_mouseMovement));
        } else {
            // Stays true through the glide, so CameraMovedOrZoomed reports the camera as moved
            // until it has settled.
            _cameraMoved = false;
        }
        return;
    }
    // Tested before the new-press check, so the second finger landing does not restart the gesture
    // as a fresh press.
    if (FingersDown() == 2) {
        Pinch();
        return;
    }
    if (Input::PointerDown() && !_doubleTouch) {
        RestartTouchValues();
        return;
    }
    // A release that ends a pinch never reaches Release, so it cannot tap.
    if (!released || _doubleTouch) {
        if (held)
            Drag();
        return;
    }
    Release();
}

void InputManager::ScrollWheel() {
    const float notches = Input::MouseScrollDelta().y;
    if (notches == 0.0f || CameraController::Instance == nullptr)
        return;
    // Turned away from the player: closer, as fingers spreading apart.
    CameraController::Instance->ApplyZoomDelta(-notches * WHEEL_ZOOM_PIXELS);
    // A press that zoomed does not tap when it ends.
    if (Input::PointerHeld())
        _cameraZoomed = true;
}

// Needs exactly two fingers down, as Update checks; both pointers are used without a test. Fingers
// at x 100 and 300 that each moved 10 inwards were 220 apart and are now 200, giving a delta of
// 20, which backs the camera away.
void InputManager::Pinch() {
    _doubleTouch = true;
    _mouseMovement = Vector3(0.0f);
    const engine::Touch* fingers[2] = {nullptr, nullptr};
    int found = 0;
    for (const engine::Touch& touch : Input::Touches())
        if (IsDown(touch) && found < 2)
            fingers[found++] = &touch;
    const Vector2 p0 = fingers[0]->position, p1 = fingers[1]->position;
    const Vector2 d0 = fingers[0]->deltaPosition, d1 = fingers[1]->deltaPosition;
    const float before = glm::length((p0 - d0) - (p1 - d1));
    const float now = glm::length(p0 - p1);
    if (CameraController::Instance != nullptr)
        CameraController::Instance->ApplyZoomDelta(before - now);
    _cameraZoomed = true;
}

void InputManager::Drag() {
    _newMousePosition = PointerPosition();
    if (_newMousePosition == _previousMousePosition) {
        // A pointer held still before it is lifted leaves no movement to glide on.
        _mouseMovement = Vector3(0.0f);
        return;
    }
    // The threshold is crossed once per press; after that _cameraMoved lets even the smallest step
    // through.
    const bool isDrag =
        _cameraMoved || glm::length(_newMousePosition - _startMousePosition) > _minMouseMovement;
    if (isDrag) {
        // The finger left over from a pinch starts a fresh drag, without a jump.
        if (_doubleTouch)
            RestartTouchValues();
        _mouseMovement = _newMousePosition - _previousMousePosition;
        if (CameraController::Instance != nullptr)
            CameraController::Instance->MoveCamera(Vector2(_mouseMovement));
        _cameraMoved = true;
    }
    // Advances below the threshold too, so the camera does not catch up on the distance that
    // proved the drag. With a threshold of 12.8, a pointer going 100, 110, 115 first moves it by
    // 5, not 15.
    _previousMousePosition = _newMousePosition;
}

void InputManager::Release() {
    // A drag starts the glide clock, a zoom does nothing more, and only a press that did neither
    // is a tap.
    if (_cameraMoved) {
        _timeAtButtonUp = engine::Time::TimeSinceStart();
    } else if (!_cameraZoomed) {
        OnTap(Vector2(PointerPosition()));
    }
}

void InputManager::OnTap(Vector2 screenPosition) {
    if (GameManager::Instance != nullptr && GameManager::Instance->m_isEditingPuzzle) {
        OnEditorClickAtPosition.Invoke(GetPuzzlePositionUnderMouse(screenPosition, _puzzlePlane));
        return;
    }
    if (PuzzleScreen::Current == nullptr || !PuzzleScreen::Current->IsBeforePlay())
        return;
    engine::GameObject* playerObject = GetPlayer();
    Player* player = playerObject != nullptr ? playerObject->GetComponent<Player>() : nullptr;
    if (player == nullptr)
        return;

    const Vector3Int p = ExtensionMethods::ToVector3IntZeroY(playerObject->GetTransform().Position());
    const Vector3Int g = GetPuzzlePositionUnderMouse(screenPosition, _puzzlePlane);
    Vector3 buttonHit;
    // The slanted view ray meets this higher plane before the ground, so one tap can fall in
    // different cells on the two planes.
    const Vector3Int b = GetPuzzlePositionUnderMouse(screenPosition, _toolButtonPlane, buttonHit);
    const bool hintRestricts = PlayerTools::Instance != nullptr && PlayerTools::Instance->IsHintAction();

    if (g == p || b == p) {
        // The player, or the tool button on top of it.
        PlayerToolsManager* tools = PlayerToolsManager::Instance;
        // The side of the player's centre picks the argument: with the player at x 3, a hit at 2.8
        // passes true and one at 3.2 passes false.
        if (!hintRestricts && tools != nullptr &&
            tools->GetPlayerControlMode() != PlayerToolsManager::PlayerControlMode::UiButtons)
            tools->ChangeTool(buttonHit.x <= static_cast<float>(p.x));
        // Returns even when the tool may not change, so a tap on the player never starts a play.
        return;
    }

    const Vector3Int t = GetPuzzlePositionUnderMouse(screenPosition, _toolsPlane);
    // Either plane may put the tap in line. With the player at x 2, z 3, a tap at x 2, z 5 plays
    // Up, while one at x 4, z 5 on both planes is in neither line and does nothing.
    const bool inColumn = g.x == p.x || t.x == p.x;
    const bool inRow = g.z == p.z || t.z == p.z;
    Direction direction;
    if (inColumn && (g.z > p.z || t.z > p.z))
        direction = Direction::Up;
    else if (inRow && (g.x > p.x || t.x > p.x))
        direction = Direction::Right;
    else if (inColumn && (g.z < p.z || t.z < p.z))
        direction = Direction::Down;
    else if (inRow && (g.x < p.x || t.x < p.x))
        direction = Direction::Left;
    else
        return;

    // A hint allows one direction; no other is tried instead.
    if (PlayerTools::Instance != nullptr && !PlayerTools::Instance->IsAvailableDirection(direction))
        return;
    player->OnPlay(static_cast<int>(direction));
}

}  // namespace sw
