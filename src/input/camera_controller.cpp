#include "input/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/game_manager.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/puzzle_screen.h"
#include "input/input_manager.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "puzzle/format_error.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzle_geometry_utils.h"
#include "puzzle/puzzle_serializer.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

using engine::Camera;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

bool IsCreatingPuzzle() {
    return GameManager::CurrentGameMode() == GameManager::GameMode::CreatedPuzzles;
}

bool InsideViewport(Vector3 v, float xMin, float xMax, float yMin, float yMax) {
    return v.x >= xMin && v.x <= xMax && v.y >= yMin && v.y <= yMax;
}

}  // namespace

Camera* CameraController::CreatePuzzleCamera() {
    engine::GameObject* object = engine::CreateGameObject("Main Camera");
    object->SetTag(Camera::MAIN_CAMERA_TAG);
    auto* camera = object->AddComponent<Camera>();
    camera->orthographic = false;
    camera->fieldOfView = PUZZLE_CAMERA_FIELD_OF_VIEW;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100.0f;
    Transform& view = object->GetTransform();
    view.SetRotation(engine::Euler(PUZZLE_CAMERA_PITCH, 0.0f, 0.0f));
    view.SetPosition(-view.Forward() * START_DISTANCE);
    return camera;
}

CameraController::CameraController(const CameraController& other)
    : ComponentT<CameraController>(other),
      _cameraMinDistance(other._cameraMinDistance),
      _cameraMaxDistance(other._cameraMaxDistance),
      _shakeStrength(other._shakeStrength),
      _shakeVibrato(other._shakeVibrato),
      _cameraMoveSpeed(other._cameraMoveSpeed) {}

namespace {

// What the end of the opening move tells the tutorials: the game mode, and
// the puzzle's place in the built-in list (until the selection pages keep the
// browsed list, the catalogue is that list).
std::vector<float> IntroFinishedParameters() {
    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    std::vector<float> parameters{static_cast<float>(mode)};
    if (mode == GameManager::GameMode::NormalPuzzles && GameManager::Instance != nullptr &&
        PuzzleManager::CurrentPuzzleData != nullptr)
        parameters.push_back(static_cast<float>(
            GameManager::Instance->BuiltInPuzzleIndex(PuzzleManager::CurrentPuzzleData->m_guid)));
    return parameters;
}

}  // namespace

void CameraController::Awake() {
    Instance = this;
    BoardCamera::Current = this;
    InitializeFromCamera();
}

void CameraController::OnDestroy() {
    // The callbacks of these animations point at this component; a screen
    // going away does not end its opening as if it had played out.
    _doingIntroduction = false;
    _introTween.Kill();
    StopShake();
    if (Instance == this)
        Instance = nullptr;
    if (BoardCamera::Current == this)
        BoardCamera::Current = nullptr;
}

Camera* CameraController::GetCamera() const {
    return Camera::Main();
}

engine::GameObject* CameraController::GetPlayer() const {
    if (PuzzleManager::Instance != nullptr && PuzzleManager::Instance->Player() != nullptr)
        return PuzzleManager::Instance->Player();
    return engine::FindWithTag("Player");
}

bool CameraController::InitializeFromCamera() {
    if (_initialized)
        return true;
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return false;
    const Transform& view = camera->GetTransform();
    const engine::Ray ray{view.Position(), glm::normalize(view.Forward())};
    float enter = 0.0f;
    if (_puzzlePlane.Raycast(ray, enter)) {
        _worldFocusPoint = ray.GetPoint(enter);
        _worldFocusPoint.y = 0.0f;
        _cameraDistance = enter;
    } else {
        // A camera that does not look at the board: keep its height as the
        // distance, so the first placement brings the board into view.
        _worldFocusPoint = Vector3(view.Position().x, 0.0f, view.Position().z);
        _cameraDistance = START_DISTANCE;
    }
    _cameraTargetPosition = view.Position();
    _cameraAtTarget = true;
    _initialized = true;
    return true;
}

Vector3 CameraController::PlacementFor(const Camera& camera, Vector3 focus, float distance) {
    return focus - glm::normalize(camera.GetTransform().Forward()) * distance;
}

void CameraController::PlaceCamera(Camera& camera) const {
    camera.GetTransform().SetPosition(PlacementFor(camera, _worldFocusPoint, _cameraDistance));
}

bool CameraController::ViewportPointOnBoard(const Camera& camera, Vector2 viewportPoint, Vector3& hit) const {
    const engine::Ray ray = camera.ViewportPointToRay(viewportPoint);
    float enter = 0.0f;
    if (!_puzzlePlane.Raycast(ray, enter))
        return false;
    hit = ray.GetPoint(enter);
    return true;
}

// --- Opening move ----------------------------------------------------------

void CameraController::Start() {
    StartIntroduction();
}

void CameraController::StartIntroduction() {
    InitializeFromCamera();
    _doingIntroduction = true;
    if (InputManager::Instance != nullptr)
        InputManager::Instance->IgnoreInput();

    std::shared_ptr<PuzzleDescription> description;
    const std::shared_ptr<PuzzleData>& data = PuzzleManager::CurrentPuzzleData;
    if (data != nullptr && data->m_size > 0) {
        try {
            description =
                PuzzleSerializer::FromZippedShortPuzzleDescription(data->m_guid, data->m_jsonZipped);
        } catch (const FormatError& error) {
            // The board reports the puzzle it cannot read; the camera just
            // stays where the screen put it.
            engine::LogWarning(
                std::string("CameraController: no framing for a puzzle that cannot be read: ") +
                error.what());
        }
    }

    Camera* camera = GetCamera();
    if (description != nullptr && !description->m_tileDescriptions.empty() && camera != nullptr) {
        const Vector3 start = CalculateStartPosition(*description);
        _cameraTargetPosition = start;
        Transform& view = camera->GetTransform();
        view.SetPosition(start - glm::normalize(view.Forward()) * INTRO_BACK_OFFSET);
        _introTween = engine::DOMove(view, start, INTRO_DURATION).SetEase(engine::Ease::OutSine);
    } else {
        // A new, empty puzzle (or nothing to move): a pause instead of the move.
        if (camera != nullptr)
            _cameraTargetPosition = camera->GetTransform().Position();
        _introTween = engine::DelayedCall(EMPTY_INTRO_DURATION, [] {});
    }
    _introTween.OnKill([this] { EndIntroduction(); });
}

void CameraController::EndIntroduction() {
    if (!_doingIntroduction)
        return;
    _doingIntroduction = false;
    // Cut short, the move leaves the rest of the way to the frames that follow.
    _cameraAtTarget = false;
    if (InputManager::Instance != nullptr)
        InputManager::Instance->AllowInput();
    // The screen enters its first context, unless something already moved it
    // on (a play started by a tool or a test does not get thrown back).
    if (PuzzleScreen::Current != nullptr) {
        const UIContext* current =
            UIContextsManager::Main != nullptr ? UIContextsManager::Main->GetCurrentContext() : nullptr;
        if (!PuzzleScreen::Current->IsDuringPlay() && current != &PuzzleScreen::PuzzleClearedContext())
            PuzzleScreen::Current->SetPuzzleContext();
    }
    TutorialManager::OnGameEvent(TutorialManager::GameEvent::PuzzleIntroFinished, IntroFinishedParameters());
}

Vector3 CameraController::CalculateStartPosition(const PuzzleDescription& puzzleDescription) {
    InitializeFromCamera();
    Camera* camera = GetCamera();
    const PuzzleGeometryUtils::PuzzleHull hull = PuzzleGeometryUtils::GetPuzzleHull(puzzleDescription);
    _puzzleCenter = hull.m_center;
    _puzzleRadius = hull.m_radius;
    _worldFocusPoint = hull.m_center;
    if (camera == nullptr)
        return _worldFocusPoint;

    _framedWidth = engine::Display::Width();
    _framedHeight = engine::Display::Height();
    const bool creating = IsCreatingPuzzle();
    const Transform& view = camera->GetTransform();
    _worldFocusPoint += view.Right() * (creating ? -0.2f : 0.1f);
    _worldFocusPoint.y = 0.0f;
    _cameraDistance = START_DISTANCE;
    PlaceCamera(*camera);

    // Every hull cell's outer corner inside the margins (the left margin is
    // wider in the editor, for its tool bar), and out from under the screen's
    // bars.
    CoveredEdges covered;
    if (CoveredView)
        covered = CoveredView();
    // A tutorial about to open on this puzzle shows its bubble in a column at
    // the right of a wide screen: the board keeps out from under it.
    if (const TutorialManager* tutorials = TutorialManager::Instance;
        tutorials != nullptr &&
        tutorials->BeginsOn(TutorialManager::GameEvent::PuzzleIntroFinished, IntroFinishedParameters()))
        covered.right = std::max(covered.right, TutorialManager::WideColumnFraction(
                                                    static_cast<float>(engine::Display::Width()),
                                                    static_cast<float>(engine::Display::Height())));
    constexpr float BAR_GAP = 0.01f;
    const float xMin = std::max(creating ? 0.075f : 0.0f, covered.left + BAR_GAP);
    const float xMax = std::min(0.95f, 1.0f - covered.right - BAR_GAP);
    const float yMin = std::max(0.075f, covered.bottom + BAR_GAP);
    const float yMax = std::min(0.95f, 1.0f - covered.top - BAR_GAP);
    const float step = (START_MAX_DISTANCE - _cameraMinDistance) / static_cast<float>(START_DISTANCE_STEPS);
    // The hull views a shared list: copy it before anything else may hull.
    const std::vector<engine::Vector3Int> hullPoints(hull.m_hullPoints.begin(), hull.m_hullPoints.end());
    const auto cornerOf = [&](const engine::Vector3Int& p) {
        return Vector3(
            static_cast<float>(p.x) + (_worldFocusPoint.x < static_cast<float>(p.x) ? 0.5f : -0.5f),
            static_cast<float>(p.y),
            static_cast<float>(p.z) + (_worldFocusPoint.z < static_cast<float>(p.z) ? 0.5f : -0.5f));
    };
    const auto boardInView = [&] {
        for (const engine::Vector3Int& p : hullPoints)
            if (!InsideViewport(camera->WorldToViewportPoint(cornerOf(p)), xMin, xMax, yMin, yMax))
                return false;
        return true;
    };
    // The usual limit suits a desktop window; a board that is still cut off
    // there (a wide board on an upright phone) is framed from farther back
    // rather than shown in part.
    for (const engine::Vector3Int& p : hullPoints) {
        // A step that does not grow the distance would never end the loop.
        while (step > 0.0f && _cameraDistance < START_FIT_MAX_DISTANCE &&
               !InsideViewport(camera->WorldToViewportPoint(cornerOf(p)), xMin, xMax, yMin, yMax)) {
            _cameraDistance += step;
            PlaceCamera(*camera);
        }
    }
    const bool wholeBoardSeen = boardInView();

    // The player's start brought towards the middle, as long as the board
    // stays wholly in view.
    const Vector3 player(puzzleDescription.m_playerPosition);
    const Vector3 playerOnBoard(player.x, 0.0f, player.z);
    if (playerOnBoard != _worldFocusPoint) {
        const Vector3 d = glm::normalize(playerOnBoard - _worldFocusPoint);
        for (int i = 0; i < START_PLAYER_STEPS; ++i) {
            if (InsideViewport(camera->WorldToViewportPoint(playerOnBoard), 0.15f, 0.85f, 0.15f, 0.85f))
                break;
            _worldFocusPoint += d * START_PLAYER_STEP;
            PlaceCamera(*camera);
            if (wholeBoardSeen && !boardInView()) {
                _worldFocusPoint -= d * START_PLAYER_STEP;
                PlaceCamera(*camera);
                break;
            }
        }
    }

    _cameraDistance = std::min(_cameraDistance, START_FIT_MAX_DISTANCE);
    // Zooming out may always go back to the view of the whole board.
    _cameraMaxDistance = std::max(_cameraMaxDistance, _cameraDistance);
    PlaceCamera(*camera);
    return PlacementFor(*camera, _worldFocusPoint, _cameraDistance);
}

void CameraController::Reframe(bool glide) {
    if (_doingIntroduction || _isShaking || _keepPlayerInSight)
        return;
    // Tried once per change, framed or not.
    _framedWidth = engine::Display::Width();
    _framedHeight = engine::Display::Height();
    // The board's own description: the puzzle as it stands, read once when
    // the board was built (none for a puzzle the board refused).
    const PuzzleManager* board = PuzzleManager::Instance;
    Camera* camera = GetCamera();
    if (board == nullptr || camera == nullptr)
        return;
    const std::shared_ptr<PuzzleDescription>& description = board->CurrentPuzzleDescription();
    if (description == nullptr || description->m_tileDescriptions.empty())
        return;
    // Framing measures by placing the camera; a glide puts it back to start from.
    Transform& view = camera->GetTransform();
    const Vector3 from = view.Position();
    _cameraTargetPosition = CalculateStartPosition(*description);
    if (glide)
        view.SetPosition(from);
    _cameraAtTarget = !glide || from == _cameraTargetPosition;
}

// --- Every frame -------------------------------------------------------------

void CameraController::SetKeepPlayerInSight(bool keepPlayerInSight, bool oneFrameOnly) {
    _keepPlayerInSight = keepPlayerInSight;
    _keepPlayerInSightForOneFrame = oneFrameOnly;
}

void CameraController::LateUpdate(float dt) {
    if (_isShaking)
        return;
    if (_keepPlayerInSight) {
        // A one-frame request is used up now; this frame still acts on it.
        if (_keepPlayerInSightForOneFrame) {
            _keepPlayerInSight = false;
            _keepPlayerInSightForOneFrame = false;
        }
        KeepPlayerInSight();
        return;
    }
    if (_framedWidth != 0 &&
        (_framedWidth != engine::Display::Width() || _framedHeight != engine::Display::Height()))
        Reframe(/*glide=*/false);
    // Looking the camera up costs a walk over the scene's objects: only when
    // there is a way to go.
    if (_doingIntroduction || _cameraAtTarget)
        return;
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    Transform& view = camera->GetTransform();
    const Vector3 position = view.Position();
    const Vector3 toTarget = _cameraTargetPosition - position;
    const float remaining = glm::length(toTarget);
    const float stepLength = _cameraMoveSpeed * dt;
    if (stepLength >= remaining) {
        view.SetPosition(_cameraTargetPosition);
        _cameraAtTarget = true;
    } else {
        view.SetPosition(position + toTarget / remaining * stepLength);
    }
}

void CameraController::KeepPlayerInSight() {
    // Nobody sees an unwatched board (the solver's), so nobody needs the
    // player kept in view or taps where the camera looks: it stays put.
    if (!engine::Runtime::CurrentIsWatched())
        return;
    engine::GameObject* player = GetPlayer();
    if (player == nullptr)
        return;
    const Vector3 p = player->GetTransform().Position();
    // A player that has not moved under a camera that has not moved needs no
    // correction: most frames of a push or a pull, and every frame of a
    // headless run after the first, skip the walk for the camera.
    if (_hasFollowed && _cameraAtTarget && p == _lastFollowedPlayerPosition &&
        _cameraTargetPosition == _lastFollowTarget)
        return;
    Camera* camera = GetCamera();
    if (camera == nullptr || !InitializeFromCamera())
        return;
    KeepPlayerInSight(*camera, p);
    _hasFollowed = true;
    _lastFollowedPlayerPosition = p;
    _lastFollowTarget = _cameraTargetPosition;
}

void CameraController::KeepPlayerInSight(Camera& camera, Vector3 playerPosition) {
    const Vector3 ground(playerPosition.x, 0.0f, playerPosition.z);
    const Vector3 v = camera.WorldToViewportPoint(ground);

    // Both corrections are measured from where the camera stands now.
    auto follow = [&](Vector2 edgePoint) {
        Vector3 hit;
        if (!ViewportPointOnBoard(camera, edgePoint, hit))
            return;
        _worldFocusPoint.x += ground.x - hit.x;
        _worldFocusPoint.z += ground.z - hit.z;
    };
    if (v.x < 0.2f)
        follow({0.2f, v.y});
    else if (v.x > 0.8f)
        follow({0.8f, v.y});
    if (v.y < 0.15f)
        follow({v.x, 0.15f});
    else if (v.y > 0.85f)
        follow({v.x, 0.85f});

    _cameraTargetPosition = PlacementFor(camera, _worldFocusPoint, _cameraDistance);
    camera.GetTransform().SetPosition(_cameraTargetPosition);
    _cameraAtTarget = true;
}

// --- The player's gestures -------------------------------------------------------

void CameraController::MoveCamera(Vector2 screenDeltaPosition) {
    if (_isShaking)
        return;
    _keepPlayerInSight = false;
    Camera* camera = GetCamera();
    if (camera == nullptr || !InitializeFromCamera())
        return;

    _viewportDeltaPosition = {screenDeltaPosition.x / static_cast<float>(std::max(camera->PixelWidth(), 1)),
                              screenDeltaPosition.y / static_cast<float>(std::max(camera->PixelHeight(), 1))};
    Vector3 focus(0.0f);
    if (!ViewportPointOnBoard(*camera, _viewportCenter - _viewportDeltaPosition, focus))
        focus = Vector3(0.0f);
    focus.y = 0.0f;

    if (IsCreatingPuzzle()) {
        focus.x = std::clamp(focus.x, CREATED_MIN_X, CREATED_MAX_X);
        focus.z = std::clamp(focus.z, CREATED_MIN_Z, CREATED_MAX_Z);
    } else {
        const Vector3 fromCenter = focus - _puzzleCenter;
        const float distance = glm::length(fromCenter);
        if (distance > _puzzleRadius)
            focus = _puzzleCenter + fromCenter / distance * _puzzleRadius;
    }
    _worldFocusPoint = focus;
    _cameraTargetPosition = PlacementFor(*camera, _worldFocusPoint, _cameraDistance);
    camera->GetTransform().SetPosition(_cameraTargetPosition);
    _cameraAtTarget = true;
}

void CameraController::ApplyZoomDelta(float deltaZoom) {
    if (_isShaking)
        return;
    Camera* camera = GetCamera();
    if (camera == nullptr || !InitializeFromCamera())
        return;
    Transform& view = camera->GetTransform();
    const Vector3 forward = glm::normalize(view.Forward());
    const Vector3 moved = view.Position() - forward * (deltaZoom * ZOOM_PER_PIXEL);
    // Measured along the axis, so that a spread too wide for one frame cannot
    // carry the camera through the focus to the far side of the board.
    const float distance = glm::dot(_worldFocusPoint - moved, forward);
    const float limited = std::clamp(distance, _cameraMinDistance, _cameraMaxDistance);
    if (limited != distance) {
        _cameraDistance = limited;
        view.SetPosition(PlacementFor(*camera, _worldFocusPoint, _cameraDistance));
    } else {
        _cameraDistance = distance;
        view.SetPosition(moved);
    }
    _cameraTargetPosition = view.Position();
    _cameraAtTarget = true;
}

// --- Shake -------------------------------------------------------------------------

void CameraController::Shake() {
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    // A shake on top of a shake starts from home, not from wherever the first
    // one had thrown the camera.
    StopShake();
    Transform& view = camera->GetTransform();
    _shakeHome = view.LocalPosition();
    _isShaking = true;
    _shakeTween = engine::DOShakePosition(view, SHAKE_DURATION, _shakeStrength, _shakeVibrato,
                                          SHAKE_RANDOMNESS, ++_shakeCount, true);
    _shakeTween.OnKill([this] {
        _isShaking = false;
        if (Camera* c = GetCamera())
            c->GetTransform().SetLocalPosition(_shakeHome);
        _cameraAtTarget = false;
    });
}

void CameraController::StopShake() {
    if (_shakeTween.IsActive())
        _shakeTween.Kill();
    _isShaking = false;
}

}  // namespace sw
