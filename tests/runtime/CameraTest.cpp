#include "runtime/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(rt::Vec3 actual, rt::Vec3 expected, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

float DistanceToRay(const rt::Ray& ray, rt::Vec3 point)
{
    rt::Vec3 relative = point - ray.origin;
    return rt::Length(relative - ray.direction * rt::Dot(relative, ray.direction));
}

class CameraTest : public ::testing::Test {
protected:
    // A camera at eye looking at target, below a rig that may be moved and turned.
    void Build(rt::Vec3 eye, rt::Vec3 target, bool orthographic = false, rt::Vec3 rigPosition = {},
               rt::Vec3 rigRotation = {})
    {
        scene.Load([&](rt::ScreenObject& root) {
            rig = &root.CreateChild("Rig");
            rig->SetLocalPosition(rigPosition);
            rig->SetLocalRotation(rigRotation);
            rt::ScreenObject& holder = rig->CreateChild("Camera");
            camera = &holder.Add<rt::Camera>();
            camera->orthographic = orthographic;
            camera->SetLookAt(eye, target);
        });
    }

    rt::Log log;
    rt::Scene scene{rt::Services{.log = &log}};
    rt::ScreenObject* rig = nullptr;
    rt::Camera* camera = nullptr;
};

TEST_F(CameraTest, TargetOfTheLookIsTheCentreOfTheScreenAtItsDistance)
{
    Build({0, 0, 10}, {0, 0, 0});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {960, 540, 10}, 1e-3f);
    ExpectNear(camera->Forward(), {0, 0, -1}, 1e-6f);
}

TEST_F(CameraTest, PerspectiveSpreadsTheVerticalFieldOfViewOverTheScreenHeight)
{
    Build({0, 0, 10}, {0, 0, 0});
    float halfHeight = 10 * std::tan(30.0f * std::numbers::pi_v<float> / 180.0f);
    float halfWidth = halfHeight * 1920.0f / 1080.0f;
    ExpectNear(camera->WorldToScreenPoint({0, halfHeight, 0}), {960, 1080, 10}, 1e-2f, "top edge");
    ExpectNear(camera->WorldToScreenPoint({-halfWidth, 0, 0}), {0, 540, 10}, 1e-2f, "left edge");
    ExpectNear(camera->WorldToScreenPoint({1, 0, 0}), {960 + 960 / halfWidth, 540, 10}, 1e-2f, "one unit right");
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight)
{
    Build({0, 0, 10}, {0, 0, 0}, true);
    camera->orthographicSize = 5;
    ExpectNear(camera->WorldToScreenPoint({0, 5, 0}), {960, 1080, 10}, 1e-2f, "top edge");
    ExpectNear(camera->WorldToScreenPoint({5 * 1920.0f / 1080.0f, 0, -20}), {1920, 540, 30}, 1e-2f, "right edge, farther");
}

TEST_F(CameraTest, PointBehindTheCameraHasNegativeDepth)
{
    Build({0, 0, 10}, {0, 0, 0});
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 20}).z, -10.0f, 1e-4f);
    EXPECT_NEAR(camera->WorldToViewportPoint({3, 1, 14}).z, -4.0f, 1e-4f);
}

TEST_F(CameraTest, ViewportStepUpMovesUpByThatFractionOfTheScreenHeight)
{
    Build({0, 2, 10}, {0, 0, 0});
    rt::Vec3 card{1, 0.5f, -1};
    rt::Vec3 viewport = camera->WorldToViewportPoint(card);
    rt::Vec3 raised = camera->ViewportToWorldPoint(viewport + rt::Vec3{0, 0.15f, 0});
    rt::Vec3 before = camera->WorldToScreenPoint(card);
    rt::Vec3 after = camera->WorldToScreenPoint(raised);
    EXPECT_NEAR(after.y - before.y, 0.15f * 1080, 1e-2f);
    EXPECT_NEAR(after.x, before.x, 1e-2f);
    EXPECT_NEAR(after.z, before.z, 1e-3f);
    ExpectNear(camera->ViewportToScreenPoint({0.5f, 0.65f, 3}), {960, 702, 3}, 1e-3f);
    ExpectNear(camera->ScreenToViewportPoint({960, 702, 3}), {0.5f, 0.65f, 3}, 1e-6f);
}

TEST_F(CameraTest, CameraFollowsItsObjectAndItsParents)
{
    Build({0, 0, 10}, {0, 0, 0});
    camera->Object().SetLocalPosition({1, 0, 10});
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, 0}).x, 960.0f) << "a camera moved right sees the point to its left";
    rig->SetLocalPosition({-1, 0, 0});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {960, 540, 10}, 1e-3f);
    rig->SetLocalRotation({0, 90, 0});
    ExpectNear(camera->Forward(), {-1, 0, 0}, 1e-5f);
}

TEST_F(CameraTest, ScreenSizeSetsThePixelsOfTheView)
{
    Build({0, 0, 10}, {0, 0, 0});
    camera->screenSize = {1280, 720};
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {640, 360, 10}, 1e-3f);
}

// --- Round trips in several set-ups

struct ViewCase {
    std::string name;
    rt::Vec3 eye;
    rt::Vec3 target;
    bool orthographic;
    rt::Vec3 rigPosition;
    rt::Vec3 rigRotation;
};

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<ViewCase> {
protected:
    void SetUp() override
    {
        const ViewCase& row = GetParam();
        Build(row.eye, row.target, row.orthographic, row.rigPosition, row.rigRotation);
    }
    const std::vector<rt::Vec3> points{{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, -6}, {2.5f, -1, 1}, {0.01f, 7, -30}};
};

TEST_P(CameraRoundTripTest, LookTargetLandsOnTheScreenCentre)
{
    const ViewCase& row = GetParam();
    rt::Vec3 screen = camera->WorldToScreenPoint(row.target);
    EXPECT_NEAR(screen.x, 960, 1e-2f);
    EXPECT_NEAR(screen.y, 540, 1e-2f);
    EXPECT_NEAR(screen.z, rt::Length(row.target - row.eye), 1e-3f);
    ExpectNear(camera->Position(), row.eye, 1e-4f);
}

TEST_P(CameraRoundTripTest, WorldUpLooksStraightUpOnTheScreen)
{
    const ViewCase& row = GetParam();
    if (std::fabs(rt::Dot(rt::Normalised(row.target - row.eye), {0, 1, 0})) > 0.99f)
        GTEST_SKIP() << "looking along the world's up, no direction on the screen is up";
    rt::Vec3 above = camera->WorldToScreenPoint(row.target + rt::Vec3{0, 0.5f, 0});
    EXPECT_NEAR(above.x, 960, 1e-2f) << "the view is not rolled";
    EXPECT_GT(above.y, 540);
}

TEST_P(CameraRoundTripTest, WorldToScreenAndBackReturnsThePoint)
{
    for (rt::Vec3 point : points) {
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(point)), point, 1e-3f, "screen");
        ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(point)), point, 1e-3f, "viewport");
    }
}

TEST_P(CameraRoundTripTest, RayThroughAPointsScreenPositionPassesThroughIt)
{
    for (rt::Vec3 point : points) {
        rt::Vec3 screen = camera->WorldToScreenPoint(point);
        if (screen.z <= camera->nearClipPlane)
            continue;
        rt::Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(rt::Length(ray.direction), 1.0f, 1e-5f);
        EXPECT_LT(DistanceToRay(ray, point), 1e-3f);
        EXPECT_GT(rt::Dot(point - ray.origin, ray.direction), 0.0f) << "the point lies ahead of the ray";
        EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->nearClipPlane, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, CameraRoundTripTest,
    ::testing::Values(ViewCase{"PerspectiveFromTheFront", {0, 0, 10}, {0, 0, 0}, false, {}, {}},
                      ViewCase{"PerspectiveFromAboveAndAside", {4, 6, 8}, {1, -1, 0}, false, {}, {}},
                      ViewCase{"PerspectiveStraightDown", {0, 12, 0}, {0, 0, 0}, false, {}, {}},
                      ViewCase{"OrthographicFromTheFront", {0, 0, 10}, {0, 0, 0}, true, {}, {}},
                      ViewCase{"OrthographicTilted", {3, 5, 9}, {0, 1, 0}, true, {}, {}},
                      ViewCase{"BelowAMovedAndTurnedRig", {2, 3, 12}, {-1, 0, 0}, false, {5, -2, 1}, {10, 35, -20}}),
    [](const auto& testCase) { return testCase.param.name; });

// --- Picking

TEST_F(CameraTest, RayFromThePointerHitsTheCardUnderItAndMissesBeside)
{
    Build({0, 0, 10}, {0, 0, 0});
    rt::ScreenObject& card = scene.Root().CreateChild("Card");
    card.SetLocalPosition({1, 0, 0});
    card.SetRect({2, 3});
    rt::Vec3 centre = camera->WorldToScreenPoint({1, 0, 0});
    std::optional<float> hit = rt::IntersectRect(camera->ScreenPointToRay({centre.x, centre.y}), card);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(*hit, rt::Length(rt::Vec3{1, 0, 0} - camera->ScreenToWorldPoint({centre.x, centre.y, camera->nearClipPlane})),
                1e-3f);

    rt::Vec3 corner = camera->WorldToScreenPoint({1.95f, 1.45f, 0});
    EXPECT_TRUE(rt::IntersectRect(camera->ScreenPointToRay({corner.x, corner.y}), card).has_value());
    rt::Vec3 beside = camera->WorldToScreenPoint({2.05f, 0, 0});
    EXPECT_FALSE(rt::IntersectRect(camera->ScreenPointToRay({beside.x, beside.y}), card).has_value());

    // Turned edge on to a ray that runs in its plane.
    card.SetLocalPosition({0, 0, 0});
    card.SetLocalRotation({0, 90, 0});
    EXPECT_FALSE(rt::IntersectRect(camera->ScreenPointToRay({960, 540}), card).has_value()) << "edge on";
    card.SetLocalPosition({1, 0, 0});
    card.SetLocalRotation({});
    card.ClearRect();
    EXPECT_FALSE(rt::IntersectRect(camera->ScreenPointToRay({centre.x, centre.y}), card).has_value()) << "no rectangle";
}

TEST_F(CameraTest, CardBehindTheCameraIsNotHit)
{
    Build({0, 0, 10}, {0, 0, 0});
    rt::ScreenObject& card = scene.Root().CreateChild("Card");
    card.SetLocalPosition({0, 0, 20});
    card.SetRect({50, 50});
    EXPECT_FALSE(rt::IntersectRect(camera->ScreenPointToRay({960, 540}), card).has_value());
}

TEST_F(CameraTest, OrthographicRaysRunParallelAlongTheView)
{
    Build({0, 0, 10}, {0, 0, 0}, true);
    rt::Ray left = camera->ScreenPointToRay({100, 540});
    rt::Ray right = camera->ScreenPointToRay({1800, 900});
    ExpectNear(left.direction, {0, 0, -1}, 1e-6f);
    ExpectNear(right.direction, {0, 0, -1}, 1e-6f);
    ExpectNear(right.origin, camera->ScreenToWorldPoint({1800, 900, camera->nearClipPlane}), 1e-4f);
}

// --- The main camera

TEST(CameraMainTest, MainIsTheFirstLiveShownCameraMarkedMain)
{
    rt::Log log;
    rt::Scene scene{rt::Services{.log = &log}};
    rt::Camera* overlay = nullptr;
    rt::Camera* first = nullptr;
    rt::Camera* second = nullptr;
    scene.Load([&](rt::ScreenObject& root) {
        overlay = &root.CreateChild("Overlay").Add<rt::Camera>();
        overlay->isMain = false;
        first = &root.CreateChild("First").Add<rt::Camera>();
        second = &root.CreateChild("Second").Add<rt::Camera>();
    });
    EXPECT_EQ(rt::Camera::Main(scene), first);

    first->Object().Hide();
    EXPECT_EQ(rt::Camera::Main(scene), second);
    first->Object().Show();

    first->Object().Destroy();
    EXPECT_EQ(rt::Camera::Main(scene), second) << "a camera awaiting destruction is no longer the main one";
    scene.Step(kFrame);
    EXPECT_EQ(rt::Camera::Main(scene), second);

    second->isMain = false;
    EXPECT_EQ(rt::Camera::Main(scene), nullptr);
}

} // namespace
