/*
 * Checks the camera's conversions between world, screen and viewport positions, the rays it casts,
 * plane hits, and the choice of the main camera. The fixture resets the shared Display around each
 * test, and MakeCamera aims a camera so that its focus lies at the view's centre at a known depth,
 * which lets expected pixels be worked out by hand. The tests of Camera::Main build a
 * HeadlessRuntime and put their cameras in its world rather than in the fixture's.
 */
#include "platform/engine/camera.h"

#include <gtest/gtest.h>

#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

// Removes from the vector to p its part along the ray and measures what is left, which requires a
// direction of unit length. With origin (0,0,0), direction (0,0,1) and p (3,4,7), the part along
// the ray is 7 and the distance is 5. Points behind the origin are measured against the extended
// line.
float DistanceToRay(const Ray& ray, Vector3 p) {
    const Vector3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}

class CameraTest : public ::testing::Test {
protected:
    // Display is global state and one test resizes it, so it is reset both before and after to
    // keep tests independent of their order.
    void SetUp() override { Display::Reset(); }
    void TearDown() override { Display::Reset(); }

    // A board camera: tilted down by `tiltDeg` about x, turned by `yawDeg`,
    // standing `distance` back from the focus point along its view.
    Camera* MakeCamera(bool orthographic, float tiltDeg = 50.0f, float yawDeg = 0.0f,
                       Vector3 focus = {2, 0, 3}, float distance = 10.0f) {
        GameObject* object = m_world.CreateGameObject("Camera");
        Camera* camera = object->AddComponent<Camera>();
        camera->orthographic = orthographic;
        // Half the view height in world units, so the view is 8 units high. It matters to
        // orthographic cameras, as fieldOfView does to perspective ones.
        camera->orthographicSize = 4.0f;
        camera->fieldOfView = 40.0f;
        object->GetTransform().SetRotation(Euler(tiltDeg, yawDeg, 0.0f));
        // The rotation has to be set first because Forward is read from it. With the default tilt
        // of 50 degrees, forward is about (0, -0.77, 0.64), which puts the camera near (2, 7.66,
        // -3.43).
        object->GetTransform().SetPosition(focus - object->GetTransform().Forward() * distance);
        return camera;
    }

    World m_world;
};

// Angles are in degrees, as MakeCamera takes them.
struct Pose {
    bool orthographic;
    float tilt, yaw;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTrip, ScreenPointsAndRaysAgree) {
    Camera* camera = MakeCamera(GetParam().orthographic, GetParam().tilt, GetParam().yaw);
    for (const Vector3 p :
         {Vector3{2, 0, 3}, Vector3{-1.5f, 0, 5}, Vector3{4, 0.5f, 1}, Vector3{0.25f, 1, 2}}) {
        // The z of a screen point is the depth along the view in world units. ScreenToWorldPoint
        // needs it to find the point again, while the ray below gets x and y alone and can only be
        // required to pass through p.
        const Vector3 screen = camera->WorldToScreenPoint(p);
        EXPECT_GT(screen.z, camera->nearClipPlane);
        EXPECT_LT(DistanceToRay(camera->ScreenPointToRay(Vector2(screen)), p), 1e-3f);
        const Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_LT(glm::length(back - p), 1e-3f);
        const Vector3 viewport = camera->WorldToViewportPoint(p);
        EXPECT_LT(glm::length(camera->ViewportToWorldPoint(viewport) - p), 1e-3f);
    }
}

// The poses include the extremes: looking straight down, and looking level along -z from (2, 0,
// 13), where the test points lie at depths 8 to 12.
INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTrip,
                         ::testing::Values(Pose{true, 50, 0}, Pose{true, 90, 0}, Pose{true, 35, 30},
                                           Pose{false, 50, 0}, Pose{false, 60, -45}, Pose{false, 0, 180}));

TEST_F(CameraTest, BoardAxesShowAsOnAMap) {
    for (const bool ortho : {true, false}) {
        Camera* camera = MakeCamera(ortho);
        const Vector3 centre = camera->WorldToScreenPoint({2, 0, 3});
        EXPECT_NEAR(centre.x, Display::Width() / 2.0f, 1e-2f);
        EXPECT_NEAR(centre.y, Display::Height() / 2.0f, 1e-2f);
        EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
        // x grows to the right; z (the Up direction) grows up the screen.
        EXPECT_GT(camera->WorldToScreenPoint({3, 0, 3}).x, centre.x + 10.0f);
        // Screen y grows upward. On a display 720 pixels high, the orthographic view has 90 pixels
        // per unit, and the 50 degree tilt shortens a step along z to about 69, well above the
        // margin of 10.
        EXPECT_GT(camera->WorldToScreenPoint({2, 0, 4}).y, centre.y + 10.0f);
        EXPECT_NEAR(camera->WorldToScreenPoint({2, 0, 4}).x, centre.x, 1e-2f);
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeightAndAspectFollowsTheDisplay) {
    Display::SetScreenSize(800, 400);
    Camera* camera = MakeCamera(true);
    const Transform& t = camera->GetTransform();
    const Vector3 focus(2, 0, 3);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    // 400 pixels over 8 units make 50 pixels per unit, so 4 units above the centre at 200 is the
    // top edge, 400. Horizontally, aspect 2 gives a half width of 8 units, which reaches 800.
    EXPECT_NEAR(camera->WorldToScreenPoint(focus + t.Up() * 4.0f).y, 400.0f, 1e-2f);
    EXPECT_NEAR(camera->WorldToScreenPoint(focus + t.Right() * 8.0f).x, 800.0f, 1e-2f);
    // Depth does not change the size of things.
    EXPECT_NEAR(camera->WorldToScreenPoint(focus + t.Up() * 4.0f + t.Forward() * 5.0f).y, 400.0f, 1e-2f);

    // A target size takes the place of the display's: the aspect becomes 1, and the half width
    // shrinks from 8 to 4 units.
    camera->SetTargetSize(100, 100);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);
    EXPECT_NEAR(camera->WorldToScreenPoint(focus + t.Right() * 4.0f).x, 100.0f, 1e-2f);
}

TEST_F(CameraTest, PerspectiveFieldOfViewSpansTheViewHeight) {
    Camera* camera = MakeCamera(false);
    const Transform& t = camera->GetTransform();
    const float depth = 10.0f;
    // Half of the 40 degree angle gives 10 * tan(20°), about 3.64 units from the centre to the top
    // edge at this depth.
    const float halfHeight = depth * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    const Vector3 top = t.Position() + t.Forward() * depth + t.Up() * halfHeight;
    EXPECT_NEAR(camera->WorldToScreenPoint(top).y, static_cast<float>(Display::Height()), 1e-2f);
    // Farther things look smaller.
    const Vector3 farther = t.Position() + t.Forward() * (2 * depth) + t.Up() * halfHeight;
    // At twice the depth the same offset covers half as much of the screen: a quarter of the
    // height above the middle, hence 0.75.
    EXPECT_NEAR(camera->WorldToScreenPoint(farther).y, Display::Height() * 0.75f, 1e-2f);
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndPerspectiveRaysFanOut) {
    Camera* ortho = MakeCamera(true);
    const Vector3 forward = ortho->GetTransform().Forward();
    for (const Vector2 p : {Vector2{0, 0}, Vector2{1280, 720}, Vector2{100, 600}})
        EXPECT_LT(glm::length(ortho->ScreenPointToRay(p).direction - forward), 1e-5f);

    Camera* persp = MakeCamera(false);
    const Ray left = persp->ScreenPointToRay({0, 360});
    const Ray right = persp->ScreenPointToRay({1280, 360});
    EXPECT_LT(glm::dot(left.direction, right.direction), 0.99f);
    // Both leave from the near plane.
    const Transform& t = persp->GetTransform();
    // Measured along the forward axis, not along the slanted ray: the origin of an edge ray is
    // farther than nearClipPlane from the camera itself.
    EXPECT_NEAR(glm::dot(left.origin - t.Position(), t.Forward()), persp->nearClipPlane, 1e-4f);
}

TEST_F(CameraTest, CentreRayMeetsTheBoardAtTheFocus) {
    for (const bool ortho : {true, false}) {
        Camera* camera = MakeCamera(ortho);
        const Plane board({0, 1, 0}, {0, 0, 0});
        const Ray ray = camera->ViewportPointToRay({0.5f, 0.5f});
        float enter = 0;
        ASSERT_TRUE(board.Raycast(ray, enter));
        EXPECT_LT(glm::length(ray.GetPoint(enter) - Vector3(2, 0, 3)), 1e-3f);
    }
}

TEST(Plane, RaycastReportsHitsMissesAndPlanesBehind) {
    // The plane is given by its normal and a point on it. Its distance is the negated dot product
    // of the two, here -(1 * 0.25).
    const Plane tools({0, 1, 0}, {5, 0.25f, -3});
    EXPECT_NEAR(tools.distance, -0.25f, 1e-6f);
    float enter = -1;
    EXPECT_TRUE(tools.Raycast({{0, 5, 0}, {0, -1, 0}}, enter));
    // Straight down from height 5 to height 0.25.
    EXPECT_NEAR(enter, 4.75f, 1e-5f);
    EXPECT_FALSE(tools.Raycast({{0, 5, 0}, {1, 0, 0}}, enter));
    // A miss also writes enter: 0 for a parallel ray, replacing the 4.75 of the hit before.
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(tools.Raycast({{0, 5, 0}, {0, 1, 0}}, enter));
    // For a plane behind the origin the result is false but enter is negative, which tells this
    // case from a parallel ray.
    EXPECT_LT(enter, 0.0f);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
    headless::HeadlessRuntime runtime;
    EXPECT_EQ(Camera::Main(), nullptr);
    World& world = runtime.GetWorld();

    GameObject* untagged = world.CreateGameObject("Untagged camera");
    untagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);

    GameObject* off = world.CreateGameObject("Disabled");
    off->SetTag(Camera::MAIN_CAMERA_TAG);
    off->AddComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    GameObject* main = world.CreateGameObject("Main Camera");
    main->SetTag(Camera::MAIN_CAMERA_TAG);
    Camera* camera = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);

    main->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// The main camera is kept between calls; every change that can make another
// camera the main one is seen at the next call.
TEST_F(CameraTest, MainFollowsEveryChangeOfCamerasTagsAndActivity) {
    headless::HeadlessRuntime runtime;
    World& world = runtime.GetWorld();
    GameObject* first = world.CreateGameObject("First");
    first->SetTag(Camera::MAIN_CAMERA_TAG);
    Camera* a = first->AddComponent<Camera>();
    GameObject* second = world.CreateGameObject("Second");
    Camera* b = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), a);

    second->SetTag(Camera::MAIN_CAMERA_TAG);
    // Creation order decides, not the order in which the tags were set.
    EXPECT_EQ(Camera::Main(), a) << "the first in creation order wins";
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);
    a->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), a);
    first->SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), b);
    first->SetTag(Camera::MAIN_CAMERA_TAG);
    Destroy(first);  // marked: no longer found, although destroyed only at the frame's end
    EXPECT_EQ(Camera::Main(), b);
    // The frame carries out the destruction, so a must not be used from here on.
    runtime.RunFrame();
    EXPECT_EQ(Camera::Main(), b);

    GameObject* parent = world.CreateGameObject("Parent");
    GameObject* child = world.CreateGameObject("Child", &parent->GetTransform());
    child->SetTag(Camera::MAIN_CAMERA_TAG);
    Camera* c = child->AddComponent<Camera>();
    // With second inactive, the child's camera is the one candidate left.
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), c);
    // The child's own active flag is untouched; an inactive parent is enough to rule out its
    // camera.
    parent->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    second->SetActive(true);
    EXPECT_EQ(Camera::Main(), b);
    // The copy brings along the tag and the camera, but second was created earlier and stays
    // first. DestroyImmediate removes it without waiting for a frame, so the next call has to find
    // the copy.
    GameObject* copy = world.Instantiate(*second);
    DestroyImmediate(second);
    EXPECT_EQ(Camera::Main(), copy->GetComponent<Camera>());
}

}  // namespace
}  // namespace sw::engine
