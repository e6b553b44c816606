#include "runtime/Light.h"

#include <gtest/gtest.h>

#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr rt::Colour kNight{0.2f, 0.25f, 0.5f, 1};

class LightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Load([this](rt::ScreenObject& root) { light = &root.CreateChild("Light").Add<rt::Light>(); });
    }
    void StepFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            scene.Step(kFrame);
    }

    rt::Log log;
    rt::Scene scene{rt::Services{.log = &log}};
    rt::Light* light = nullptr;
};

TEST_F(LightTest, StartsAtFullWhiteLight)
{
    EXPECT_EQ(light->intensity, 1.0f);
    EXPECT_EQ(light->colour, rt::Colour::White());
}

TEST_F(LightTest, FadesAreLinearUnlessAnEaseIsGiven)
{
    rt::FadeIntensity(*light, 0.2f, 1.0f);
    rt::FadeColour(*light, rt::Colour::Black(), 1.0f, rt::Ease::OutQuad);
    StepFrames(30);
    EXPECT_NEAR(light->intensity, 0.6f, 1e-4f);
    EXPECT_NEAR(light->colour.r, 0.25f, 1e-4f);
    StepFrames(30);
    EXPECT_EQ(light->intensity, 0.2f);
    EXPECT_EQ(light->colour, rt::Colour::Black());
}

TEST_F(LightTest, NewerFadeOfTheSameValueTakesOverAndTheOtherValueRunsOn)
{
    rt::TweenHandle dimming = rt::FadeIntensity(*light, 0.0f, 1.0f);
    rt::TweenHandle dusk = rt::FadeColour(*light, kNight, 1.0f);
    StepFrames(30);
    rt::TweenHandle brightening = rt::FadeIntensity(*light, 1.5f, 0.5f);
    EXPECT_FALSE(dimming.IsActive());
    EXPECT_TRUE(dusk.IsActive());
    StepFrames(30);
    EXPECT_EQ(light->intensity, 1.5f);
    EXPECT_EQ(light->colour, kNight);
    StepFrames(30);
    EXPECT_EQ(light->intensity, 1.5f) << "the older fade never comes back";
    EXPECT_FALSE(brightening.IsActive());
}

TEST_F(LightTest, FadeStartsFromTheCurrentValue)
{
    light->intensity = 0.5f;
    rt::FadeIntensity(*light, 1.5f, 1.0f);
    StepFrames(15);
    EXPECT_NEAR(light->intensity, 0.75f, 1e-4f);
}

TEST_F(LightTest, FadeOfADestroyedLightIsDropped)
{
    rt::TweenHandle fade = rt::FadeColour(*light, kNight, 1.0f);
    StepFrames(10);
    light->Object().Destroy();
    StepFrames(60);   // the setter would write into the freed light if it ran
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

struct ResponseCase {
    const char* name;
    float strength;
    rt::Colour light;
    rt::Colour received;
};

class LightResponseCases : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(LightResponseCases, TakeTheirShareOfTheDarkeningAndTheTint)
{
    const ResponseCase& row = GetParam();
    rt::LightResponse response;
    response.strength = row.strength;
    rt::Colour received = response.Apply(row.light);
    EXPECT_NEAR(received.r, row.received.r, 1e-5f) << row.name;
    EXPECT_NEAR(received.g, row.received.g, 1e-5f) << row.name;
    EXPECT_NEAR(received.b, row.received.b, 1e-5f) << row.name;
    EXPECT_EQ(received.a, row.light.a) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, LightResponseCases,
    ::testing::Values(ResponseCase{"Full", 1, {0.2f, 0.4f, 0.8f, 1}, {0.2f, 0.4f, 0.8f, 1}},
                      ResponseCase{"None", 0, {0.2f, 0.4f, 0.8f, 1}, {1, 1, 1, 1}},
                      ResponseCase{"Half", 0.5f, {0.2f, 0.4f, 0.8f, 1}, {0.6f, 0.7f, 0.9f, 1}},
                      ResponseCase{"AboveOneIsFull", 3, {0.2f, 0.4f, 0.8f, 1}, {0.2f, 0.4f, 0.8f, 1}},
                      ResponseCase{"BelowZeroIsNone", -1, {0.2f, 0.4f, 0.8f, 1}, {1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<ResponseCase>& param) { return std::string(param.param.name); });

} // namespace
