/*
 * Turns a camera's transform and lens settings into matrices and uses them to convert between
 * pixels, viewport positions and world points. The screen functions scale by the pixel size and
 * rely on the viewport ones, which either project a point or unproject it through the inverse
 * matrix into a ray. The main camera is found by tag and remembered in the world until the world
 * is told to forget it, as enabling or disabling a camera does.
 */
#include "platform/engine/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace sw::engine {

Plane::Plane(Vector3 inNormal, Vector3 inPoint) {
    const float length = glm::length(inNormal);
    normal = length > 0.0f ? inNormal / length : Vector3(0.0f, 1.0f, 0.0f);
    // Puts inPoint on the plane: normal (0,2,0) through (0,3,0) is stored as (0,1,0) with distance
    // -3.
    distance = -glm::dot(normal, inPoint);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = glm::dot(ray.direction, normal);
    const float away = -glm::dot(ray.origin, normal) - distance;
    if (std::abs(along) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    // For the plane y = 3 and a ray from (0,5,0) straight down, along is -1 and away is -5 + 3 =
    // -2, so enter is 2. It is a true distance only for a unit direction.
    enter = away / along;
    return enter > 0.0f;
}

Camera* Camera::Main() {
    if (!Runtime::HasCurrent())
        return nullptr;
    World& world = Runtime::Current().GetWorld();
    if (world.m_mainCameraKnown)
        return world.m_mainCamera;
    Camera* found = nullptr;
    for (GameObject* object : world.FindGameObjectsWithTag(MAIN_CAMERA_TAG)) {
        for (Camera* camera : object->GetComponents<Camera>())
            if (camera->IsActiveAndEnabled()) {
                found = camera;
                break;
            }
        if (found != nullptr)
            break;
    }
    world.m_mainCamera = found;
    // A separate flag, so that finding no camera is remembered too and not searched for again on
    // each call.
    world.m_mainCameraKnown = true;
    return found;
}

void Camera::OnEnable() {
    GetGameObject().GetWorld().ForgetMainCamera();
}

void Camera::OnDisable() {
    GetGameObject().GetWorld().ForgetMainCamera();
}

int Camera::PixelWidth() const {
    return m_targetSize ? m_targetSize->x : Display::Width();
}
int Camera::PixelHeight() const {
    return m_targetSize ? m_targetSize->y : Display::Height();
}

void Camera::SetTargetSize(int width, int height) {
    // At least one pixel each way, so Aspect has no zero height to divide by.
    m_targetSize = glm::ivec2(std::max(width, 1), std::max(height, 1));
}

float Camera::Aspect() const {
    if (m_aspect && *m_aspect > 0.0f)
        return *m_aspect;
    const int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The inverse of the camera's unscaled placement, then z mirrored: the
    // world keeps +z forward, GL's camera space looks down -z.
    const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(t.Rotation())));
    // The conjugate inverts only a unit quaternion, hence the normalize. The translation applies
    // first: for an unrotated camera at z = -10 the world origin moves to z = 10, and the mirror
    // below makes it -10, in front in GL terms.
    const glm::mat4 inversePlacement = inverseRotation * glm::translate(glm::mat4(1.0f), -t.Position());
    return glm::scale(glm::mat4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * inversePlacement;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Written as a negation so that NaN falls back to 1 as well.
    if (!(aspect > 0.0f))
        aspect = 1.0f;
    const float nearPlane = nearClipPlane;
    const float farPlane = std::max(farClipPlane, nearClipPlane + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    // Perspective needs a near plane above zero and an angle below 180 degrees, where the tangent
    // of its half grows without bound. The orthographic branch takes nearClipPlane as it is.
    return glm::perspective(glm::radians(fov), aspect, std::max(nearPlane, 1e-5f), farPlane);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(std::max(PixelWidth(), 1)),
            screen.y / static_cast<float>(std::max(PixelHeight(), 1)), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    const glm::mat4 inverse = glm::inverse(ViewProjectionMatrix());
    const float x = viewport.x * 2.0f - 1.0f;
    const float y = viewport.y * 2.0f - 1.0f;
    // Clip depths -1 and 1 lie on the near and far planes; dividing by w below undoes the
    // perspective.
    const glm::vec4 nearH = inverse * glm::vec4(x, y, -1.0f, 1.0f);
    const glm::vec4 farH = inverse * glm::vec4(x, y, 1.0f, 1.0f);
    const Vector3 nearPoint = Vector3(nearH) / nearH.w;
    const Vector3 farPoint = Vector3(farH) / farH.w;
    Ray ray;
    ray.origin = nearPoint;
    // The orthographic direction is exact; the perspective one leaves from the eye.
    ray.direction =
        orthographic ? glm::normalize(GetTransform().Forward()) : glm::normalize(farPoint - nearPoint);
    return ray;
}

Ray Camera::ScreenPointToRay(Vector2 screenPx) const {
    const Vector3 v = ScreenToViewportPoint(Vector3(screenPx, 0.0f));
    return ViewportPointToRay(Vector2(v));
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * eye;
    // In perspective, w is zero for a point level with the camera, so a tiny value replaces it.
    // Behind the camera w is negative and x and y come out mirrored, which callers can tell from
    // the negative z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Ray ray = ViewportPointToRay(Vector2(viewport));
    const Vector3 forward = glm::normalize(GetTransform().Forward());
    const Vector3 position = GetTransform().Position();
    const float along = glm::dot(ray.direction, forward);
    const float originDepth = glm::dot(ray.origin - position, forward);
    // Depth counts along forward, not along the ray, so the remainder is divided by their cosine:
    // z = 10.3, a near plane at 0.3 and along = 0.8 give 10 / 0.8 = 12.5.
    const float t = along > 1e-7f ? (viewport.z - originDepth) / along : 0.0f;
    return ray.GetPoint(t);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace sw::engine
