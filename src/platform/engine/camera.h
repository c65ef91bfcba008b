#pragma once

#include <memory>

#include <optional>

#include <glm/mat4x4.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace sw::engine {

class Material;

// A half-line in world space; direction is unit length.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An infinite plane: the points p with dot(normal, p) + distance = 0.
struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    // The plane through inPoint facing inNormal (normalised here).
    Plane(Vector3 inNormal, Vector3 inPoint);

    // True when the ray meets the plane in front of its origin; enter is the
    // distance along the ray. A parallel ray gives false with enter = 0; a
    // plane behind the origin gives false with the (negative) distance.
    bool Raycast(const Ray& ray, float& enter) const;
    float GetDistanceToPoint(Vector3 point) const { return glm::dot(normal, point) + distance; }
};

// A view of the world. The camera looks along its transform's forward (+z)
// with +y up. Screen coordinates are pixels from the bottom-left corner of the
// screen (y grows upwards), viewport coordinates go from (0,0) bottom-left to
// (1,1) top-right; in both, z is the distance in world units in front of the
// camera, along its forward axis.
class Camera : public ComponentT<Camera> {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The first active and enabled camera on an active object tagged
    // "MainCamera" in the current runtime's world, or null. Kept by the world
    // and looked up again only after cameras, tags or activity changed.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

    bool orthographic = false;
    // Half the height of the view in world units, when orthographic.
    float orthographicSize = 5.0f;
    // Vertical field of view in degrees, when perspective.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // When set and it has "TopColor" and "BottomColor", the view's background
    // is that vertical gradient instead of backgroundColor.
    std::shared_ptr<Material> backgroundGradient;

    // Width over height: the explicit aspect if one was set, else that of the
    // target size, else that of the display.
    float Aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect.reset(); }

    // The pixel size of what the camera draws into: the display unless a
    // target size is set (an off-screen render, a preview).
    int PixelWidth() const;
    int PixelHeight() const;
    void SetTargetSize(int width, int height);
    void ClearTargetSize() { m_targetSize.reset(); }

    // World to camera space in the GL convention (the camera looks down -z),
    // so the mirror between the world's conventions and GL's is in here.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space (depth -1..1).
    glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
    // The same for a picture of another shape (an off-screen render).
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // The ray from the near plane through the point: along forward when
    // orthographic, away from the camera's position when perspective.
    Ray ScreenPointToRay(Vector2 screenPx) const;
    Ray ViewportPointToRay(Vector2 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The world point at the screen or viewport position, z world units in
    // front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

private:
    std::optional<float> m_aspect;
    std::optional<glm::ivec2> m_targetSize;
};

}  // namespace sw::engine
