/*
 * Checks the camera's projection against points worked out by hand, in both directions and in
 * perspective and orthographic modes. A test makes a camera on the runtime, poses it and compares
 * screen points, whose x and y are pixels from the bottom left and whose z is the depth ahead of
 * the camera. The screen size comes from the shared Screen module, so changing it there changes
 * the results of an existing camera. Further tests cover the choice of the main camera and the
 * handling of invalid settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RuntimeFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace Engine;

namespace {
class CameraTest : public RuntimeFixture {
protected:
    Camera* Make(const std::string& name = "camera") { return R().CreateObject(name)->AddComponent<Camera>(); }
};

// Compares one component at a time, so a failure names the axis. The same tolerance serves pixels
// and world units.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
}  // namespace

TEST_F(CameraTest, PerspectiveProjectsKnownPoints) {
    Camera* cam = Make();
    // With no rotation the camera looks along +z, so a point at z 13 is 10 ahead of z 3.
    cam->GetTransform().SetPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(cam->Aspect(), 1080.0f / 1920.0f) << "portrait reference screen by default";

    // Straight ahead lands in the centre with its distance as depth.
    ExpectNear(cam->WorldToScreenPoint({1, 2, 13}), {540, 960, 10});
    // The top edge of a 60 degree view at depth d is d * tan(30).
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    ExpectNear(cam->WorldToScreenPoint({1, 2 + top, 13}), {540, 1920, 10});
    // Half the width is half the height times the aspect: 5.774 * 0.5625 = 3.248. That far to the
    // left lands on x 0.
    ExpectNear(cam->WorldToScreenPoint({1 - top * 1080.0f / 1920.0f, 2, 13}), {0, 960, 10});
    EXPECT_LT(cam->WorldToScreenPoint({1, 2, -5}).z, 0.0f) << "behind the camera";

    // Turned to look along +x, a point on +x is ahead; a point on +z is now on the left.
    cam->GetTransform().SetEulerAngles({0, 90, 0});
    ExpectNear(cam->WorldToScreenPoint({6, 2, 3}), {540, 960, 5});
    // The camera's right is now -z. One unit along +z at depth 5 therefore lands left of the
    // centre, at about x 207.
    EXPECT_LT(cam->WorldToScreenPoint({6, 2, 4}).x, 540.0f);
}

// The projection keeps the tangent of its field of view between points: a new field of view,
// or a switch to orthographic and back, is seen by the very next point.
TEST_F(CameraTest, ANewFieldOfViewIsSeenByTheNextPoint) {
    Camera* cam = Make();
    const glm::vec3 p{0.0f, 1.0f, 10.0f};
    // 90 comes back after 30, so a tangent kept from an earlier value would show. The last 90 is
    // also what the check after the orthographic switch relies on.
    for (float fov : {60.0f, 90.0f, 30.0f, 90.0f}) {
        cam->SetFieldOfView(fov);
        const float top = 10.0f * std::tan(glm::radians(fov * 0.5f));
        // The upper half of the screen, 960 pixels, spans top world units, and p is 1 unit high.
        // At 90 degrees top is 10, so y is 960 + 96 = 1056.
        EXPECT_NEAR(cam->WorldToScreenPoint(p).y, 960.0f + 960.0f / top, 1e-2f) << fov << " degrees";
        EXPECT_NEAR(cam->ScreenToWorldPoint({540.0f, 1920.0f, 10.0f}).y, top, 1e-4f) << fov << " degrees";
    }
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5.0f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0.0f, 5.0f, 10.0f}).y, 1920.0f, 1e-2f);
    cam->SetOrthographic(false);
    EXPECT_NEAR(cam->WorldToScreenPoint(p).y, 960.0f + 960.0f / (10.0f * std::tan(glm::radians(45.0f))), 1e-2f);
}

TEST_F(CameraTest, OrthographicIgnoresDepthAndUsesItsSize) {
    Camera* cam = Make();
    cam->SetOrthographic(true);
    // The size is half the view's height. On the 800 by 800 screen set below, 4 units fill 400
    // pixels, or 100 pixels a unit, so x 2 lands at 400 + 200 = 600 whatever the depth.
    cam->SetOrthographicSize(4.0f);
    R().GetModule<Screen>().SetSize(800, 800);
    ExpectNear(cam->WorldToScreenPoint({0, 4, 50}), {400, 800, 50});
    ExpectNear(cam->WorldToScreenPoint({-4, -4, 2}), {0, 0, 2});
    ExpectNear(cam->WorldToScreenPoint({2, 0, 7}), {600, 400, 7});
}

TEST_F(CameraTest, MatricesAgreeWithTheProjectionAndScreenPointsRoundTrip) {
    Camera* cam = Make();
    cam->GetTransform().SetPosition({3, 5, -2});
    cam->GetTransform().SetEulerAngles({20, -35, 10});
    for (bool ortho : {false, true}) {
        cam->SetOrthographic(ortho);
        const glm::vec3 world(1.5f, 3.0f, 6.0f);
        const glm::vec3 screen = cam->WorldToScreenPoint(world);
        const glm::vec4 clip = cam->ViewProjectionMatrix() * glm::vec4(world, 1.0f);
        // In perspective the division by w brings clip space to -1..1; the lines below stretch
        // that range over the 1080 by 1920 screen.
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 1080.0f, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 1920.0f, screen.y, 0.05f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f) << "inside the OpenGL depth range";
        // The view matrix looks along -z, as OpenGL does, so its z is negated to compare it with
        // the positive screen depth.
        EXPECT_NEAR(-(cam->ViewMatrix() * glm::vec4(world, 1.0f)).z, screen.z, 1e-4f);

        ExpectNear(cam->ScreenToWorldPoint(screen), world);
        const Camera::Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
        // Measured from the ray's own origin and not from the camera's position, so the check
        // holds for orthographic rays too.
        const glm::vec3 toWorld = world - ray.origin;
        EXPECT_NEAR(glm::length(glm::cross(ray.direction, toWorld)), 0.0f, 1e-3f) << "the ray passes the point";
        // The cross product is also zero for a point behind the origin; the positive dot product
        // rules that out.
        EXPECT_GT(glm::dot(ray.direction, toWorld), 0.0f);
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraThatCountsAsMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* overlay = Make("overlay");
    overlay->SetCountsAsMain(false);
    Camera* first = Make("first");
    Camera* second = Make("second");
    EXPECT_EQ(Camera::Main(), first);
    // Disabling the component and, below, deactivating its object both take a camera out of the
    // choice. The overlay is still enabled at the end, yet Main() is null.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    second->GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, InvalidSettingsKeepASoundCamera) {
    Camera* cam = Make();
    // Near 5 lies beyond far 1, so the pair is refused and the near plane stays at 0.3.
    cam->SetClipPlanes(5.0f, 1.0f);
    EXPECT_EQ(cam->NearClipPlane(), 0.3f);
    cam->SetFieldOfView(0.0f);
    EXPECT_GT(cam->FieldOfView(), 0.0f);
    cam->SetAspect(-2.0f);
    EXPECT_FLOAT_EQ(cam->Aspect(), 1080.0f / 1920.0f);
    R().GetModule<Screen>().SetSize(0, 0);
    // The depth is zero here, where perspective would divide by zero, and a 0 by 0 screen gives no
    // usable aspect either.
    EXPECT_TRUE(std::isfinite(cam->WorldToScreenPoint({0, 0, 0}).x)) << "a point on the camera plane stays finite";
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}
