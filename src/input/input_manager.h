#pragma once

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "puzzle/direction.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

// Turns the pointer on the puzzle screen into camera drags (gliding on after
// release), pinch zooms (and the mouse wheel), taps in line with the player
// that start plays, taps on the player that change its tool, and, while a
// created puzzle is edited, taps for the editor. Presses that begin on the
// interface are left to it (UiHitTest). One per puzzle screen.
class InputManager : public engine::ComponentT<InputManager> {
public:
    static inline thread_local InputManager* Instance = nullptr;

    // Where a ray that misses a plane is said to land: far off any board.
    static constexpr float MISSED_PLANE = 1000.0f;
    static constexpr float CAMERA_INERTIA = 5.0f;
    // The drag threshold, as a share of the screen width.
    static constexpr float DRAG_THRESHOLD_SCREEN_SHARE = 0.01f;
    // Pinch pixels one notch of the mouse wheel stands for.
    static constexpr float WHEEL_ZOOM_PIXELS = 60.0f;
    static constexpr float PUZZLE_PLANE_HEIGHT = 0.0f;
    static constexpr float TOOLS_PLANE_HEIGHT = 0.25f;
    static constexpr float TOOL_BUTTON_PLANE_HEIGHT = 0.5f;

    // A tap while a created puzzle is edited, at the grid cell under it (the
    // editor listens).
    static thread_local engine::Event<engine::Vector3Int> OnEditorClickAtPosition;

    float _cameraInertia = CAMERA_INERTIA;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // All input is ignored until AllowInput (the camera's opening, the
    // results screen, tutorial steps that block the board).
    void IgnoreInput();
    // A press already in progress carries on from where the pointer is now.
    void AllowInput();
    bool IsInputAllowed() const { return !_noInputAllowed; }
    bool CameraMovedOrZoomed() const { return _cameraMoved || _cameraZoomed; }

    // State, for tests.
    engine::Vector2 MouseMovement() const { return engine::Vector2(_mouseMovement); }
    bool IsWaitingForMouseUp() const { return _waitForMouseUp; }
    float MinMouseMovement() const { return _minMouseMovement; }

private:
    // A press released without dragging or zooming.
    void OnTap(engine::Vector2 screenPosition);
    void RestartTouchValues();
    // The grid cell under the pointer on the plane; positionNotRounded gets
    // the hit point, or MISSED_PLANE in every coordinate.
    engine::Vector3Int GetPuzzlePositionUnderMouse(engine::Vector2 screenPosition, const engine::Plane& plane,
                                                   engine::Vector3& positionNotRounded) const;
    engine::Vector3Int GetPuzzlePositionUnderMouse(engine::Vector2 screenPosition,
                                                   const engine::Plane& plane) const;
    bool IsPointerOverUi() const;
    // The primary pointer's position: the first finger still down, so that a
    // finger lifted this frame does not pull the drag to where it left.
    static engine::Vector3 PointerPosition();
    static int FingersDown();
    engine::GameObject* GetPlayer() const;
    static engine::Camera* GetCamera();
    void Pinch();
    void Drag();
    void Release();
    void ScrollWheel();

    engine::Plane _puzzlePlane{engine::Vector3(0.0f, 1.0f, 0.0f),
                               engine::Vector3(0.0f, PUZZLE_PLANE_HEIGHT, 0.0f)};
    engine::Plane _toolsPlane{engine::Vector3(0.0f, 1.0f, 0.0f),
                              engine::Vector3(0.0f, TOOLS_PLANE_HEIGHT, 0.0f)};
    engine::Plane _toolButtonPlane{engine::Vector3(0.0f, 1.0f, 0.0f),
                                   engine::Vector3(0.0f, TOOL_BUTTON_PLANE_HEIGHT, 0.0f)};
    float _minMouseMovement = 12.8f;
    engine::Vector3 _startMousePosition{0.0f};
    engine::Vector3 _previousMousePosition{0.0f};
    engine::Vector3 _newMousePosition{0.0f};
    engine::Vector3 _mouseMovement{0.0f};
    float _timeAtButtonUp = 0.0f;
    bool _cameraMoved = false;
    bool _doubleTouch = false;
    bool _cameraZoomed = false;
    bool _noInputAllowed = false;
    bool _waitForMouseUp = false;
};

}  // namespace sw
