#pragma once

#include <functional>
#include <memory>

#include "gameplay/board_camera.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

class PuzzleDescription;

// The puzzle screen's camera. Its orientation never changes: every placement
// is a focus point on the board plane and a distance back along the viewing
// axis. It frames a new puzzle with an opening move, follows the player
// during plays, pans and zooms for the player's gestures and shakes on
// request. It drives the scene's main camera (engine::Camera::Main), looked
// up when needed so that the screen may create the camera after this.
class CameraController : public engine::ComponentT<CameraController>, public BoardCamera {
public:
    static inline thread_local CameraController* Instance = nullptr;

    // The opening move's length, and how far back along the axis it starts.
    static constexpr float INTRO_DURATION = 2.0f;
    static constexpr float INTRO_BACK_OFFSET = 3.0f;
    // A screen without a board to frame still gives the player this long
    // before taking input.
    static constexpr float EMPTY_INTRO_DURATION = 1.0f;
    static constexpr float SHAKE_DURATION = 0.15f;
    static constexpr float SHAKE_RANDOMNESS = 90.0f;
    // Framing: the farthest a puzzle opens at, and where it starts looking from.
    static constexpr float START_MAX_DISTANCE = 16.0f;
    static constexpr float START_DISTANCE = 10.0f;
    static constexpr int START_DISTANCE_STEPS = 20;
    static constexpr int START_PLAYER_STEPS = 20;
    static constexpr float START_PLAYER_STEP = 0.5f;
    // A board too wide for START_MAX_DISTANCE (an upright phone sees a third
    // of a desktop's width) may open this far back, so that all of it is seen.
    static constexpr float START_FIT_MAX_DISTANCE = 40.0f;
    // Ground units one pixel of pinch moves the camera along its axis.
    static constexpr float ZOOM_PER_PIXEL = 0.01f;
    // Where panning may take the focus in the editor (its board grows there).
    static constexpr float CREATED_MIN_X = -6.0f, CREATED_MAX_X = 6.0f;
    static constexpr float CREATED_MIN_Z = -2.0f, CREATED_MAX_Z = 10.0f;

    // The puzzle screen's camera as the game sees it: a perspective view
    // looking down over the near edge of the board (the framing and the zoom
    // move it along its axis, which an orthographic view would not show).
    static constexpr float PUZZLE_CAMERA_PITCH = 60.0f;
    static constexpr float PUZZLE_CAMERA_FIELD_OF_VIEW = 40.0f;
    // Creates the tagged main camera of the puzzle screen, looking at the
    // origin from START_DISTANCE.
    static engine::Camera* CreatePuzzleCamera();

    // The parts of the view the screen's own bars cover, as fractions of its
    // width (left, right) and height (bottom, top). The screen that draws
    // them says how much; the framing keeps the board out from under them.
    struct CoveredEdges {
        float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    };
    static inline thread_local std::function<CoveredEdges()> CoveredView;

    // Screen settings.
    float _cameraMinDistance = 8.0f;
    float _cameraMaxDistance = 16.0f;
    float _shakeStrength = 0.2f;
    int _shakeVibrato = 50;
    float _cameraMoveSpeed = 5.0f;

    CameraController() = default;
    // A copy (a screen built from a template) starts without running animations.
    CameraController(const CameraController& other);
    CameraController& operator=(const CameraController&) = delete;

    void Awake() override;
    // The opening move.
    void Start() override;
    void OnDestroy() override;
    // Following the player, or heading for the target.
    void LateUpdate(float dt) override;

    // The player turns following on for a play and off when it ends; undo and
    // redo ask for a single frame.
    void SetKeepPlayerInSight(bool keepPlayerInSight, bool oneFrameOnly) override;
    // A drag by so many screen pixels: the ground under the finger follows it.
    void MoveCamera(engine::Vector2 screenDeltaPosition);
    // A pinch: positive when the fingers close (the camera backs away).
    void ApplyZoomDelta(float deltaZoom);
    // Frames the puzzle (its hull, with the player in view) and returns the
    // camera position for it. Leaves the camera there.
    engine::Vector3 CalculateStartPosition(const PuzzleDescription& puzzleDescription);
    // The screen's covered edges or its size changed under an open puzzle
    // (the on-screen pad came or went, the window was resized): the camera glides to the framing a puzzle
    // opening now would get, so no part of the board stays under the controls. Does nothing during the
    // opening move, a shake or while following a play.
    // `glide` false puts it there at once (a resized window shows the new
    // framing in its first frame).
    void Reframe(bool glide = true);
    void Shake() override;

    bool IsKeepingPlayerInSight() const { return _keepPlayerInSight; }
    bool IsKeepingPlayerInSightForOneFrame() const { return _keepPlayerInSightForOneFrame; }
    bool IsDoingIntroduction() const { return _doingIntroduction; }
    bool IsShaking() const { return _isShaking; }
    engine::Vector3 WorldFocusPoint() const { return _worldFocusPoint; }
    float CameraDistance() const { return _cameraDistance; }
    engine::Vector3 CameraTargetPosition() const { return _cameraTargetPosition; }
    engine::Vector3 PuzzleCenter() const { return _puzzleCenter; }
    float PuzzleRadius() const { return _puzzleRadius; }
    engine::Vector2 ViewportDeltaPosition() const { return _viewportDeltaPosition; }

private:
    engine::Camera* GetCamera() const;
    engine::GameObject* GetPlayer() const;
    // Focus and distance from where the camera stands (its viewing ray on the
    // board plane); once, when a camera is first seen.
    bool InitializeFromCamera();
    // The camera at focus - forward * distance. (The camera is handed down:
    // finding it walks the scene's objects.)
    void PlaceCamera(engine::Camera& camera) const;
    static engine::Vector3 PlacementFor(const engine::Camera& camera, engine::Vector3 focus, float distance);
    // Where the ray through the viewport point meets the board plane.
    bool ViewportPointOnBoard(const engine::Camera& camera, engine::Vector2 viewportPoint,
                              engine::Vector3& hit) const;
    void StartIntroduction();
    void EndIntroduction();
    void KeepPlayerInSight();
    void KeepPlayerInSight(engine::Camera& camera, engine::Vector3 playerPosition);
    void StopShake();

    engine::Vector2 _viewportCenter{0.5f, 0.5f};
    engine::Plane _puzzlePlane{engine::Vector3(0.0f, 1.0f, 0.0f), engine::Vector3(0.0f)};
    float _cameraDistance = START_DISTANCE;
    engine::Vector3 _worldFocusPoint{0.0f};
    engine::Vector3 _cameraTargetPosition{0.0f};
    engine::Vector2 _viewportDeltaPosition{0.0f};
    engine::Vector3 _puzzleCenter{0.0f};
    float _puzzleRadius = 0.0f;
    bool _doingIntroduction = false;
    bool _keepPlayerInSight = false;
    bool _keepPlayerInSightForOneFrame = false;
    bool _isShaking = false;
    bool _initialized = false;
    // Known to stand at its target (nothing to do between gestures and plays).
    bool _cameraAtTarget = true;
    // The screen's size when the puzzle was last framed: a window resized or
    // a phone turned frames it again.
    int _framedWidth = 0, _framedHeight = 0;
    // What the last follow saw, to skip frames in which nothing moved.
    bool _hasFollowed = false;
    engine::Vector3 _lastFollowedPlayerPosition{0.0f};
    engine::Vector3 _lastFollowTarget{0.0f};

    engine::Tween _introTween;
    engine::Tween _shakeTween;
    // Where a shake started and comes back to.
    engine::Vector3 _shakeHome{0.0f};
    // Each shake its own, repeatable pattern.
    unsigned _shakeCount = 0;
};

}  // namespace sw
