// The earlier revision of the scene direction: no timeline, a clock that only
// accumulates, an F1 that changes nothing visible, and a sun that rises for 26 s.
#include "GLTestWindow.h"

#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_TextureManager.h"

#include <gtest/gtest.h>

namespace
{

using namespace QORV;

TEST(EarlierRevision, FreeControlsAlwaysOnTheSunRisesAndF1ChangesNothingVisible)
{
    ASSERT_TRUE(DisplaySettings::EarlierRevision);
    QORV::Test::EnsureGLContext();
    ScriptedInput input;
    input.MoveMouseTo(DisplaySettings::MouseCentreX, DisplaySettings::MouseCentreY);
    Platform::SetInputSource(&input);
    TextureManager::GetInstance();
    IModel* pLight = ObjectManager::GetInstance()->GetLight1();
    EXPECT_EQ(pLight->GetPosition(), glm::vec3(0.0f, -5.0f, 20.0f));
    Scene scene;

    // No timeline: the flight camera keeps still until steered, from the first frame on.
    const glm::vec3 v3Start = scene.GetFlightCamera()->GetPosition();
    scene.Direct(1.0);
    EXPECT_EQ(scene.GetFlightCamera()->GetPosition(), v3Start);
    EXPECT_EQ(scene.GetTime(), 1.0);
    input.SetKeyDown(Key::PageUp, true);
    scene.Direct(0.5);
    input.SetKeyDown(Key::PageUp, false);
    EXPECT_NEAR(scene.GetFlightCamera()->GetPosition().y, v3Start.y + 0.5f, 1e-5f);

    // F1 flips the flag and nothing else: poses, clock and controls stay as they were.
    const glm::mat4 m4View = scene.GetFlightCamera()->GetViewMatrix();
    input.SetKeyDown(Key::F1, true);
    scene.Direct(0.0);
    input.SetKeyDown(Key::F1, false);
    scene.Direct(0.0);
    EXPECT_FALSE(scene.IsAutoFlight());
    EXPECT_EQ(scene.GetFlightCamera()->GetViewMatrix(), m4View);
    EXPECT_EQ(scene.GetTime(), 1.5);
    input.SetKeyDown(Key::Space, true);
    scene.Direct(0.0);
    input.SetKeyDown(Key::Space, false);
    EXPECT_EQ(scene.GetActiveCamera(), scene.GetAstronautCamera());

    // The sun rises at half a unit per second while the clock is below 26 s.
    for (int i = 0; i < 60 * 30; ++i)
        scene.Direct(1.0 / 60.0);
    const float fTop = pLight->GetPosition().y;
    EXPECT_LT(fTop, 8.0f);
    EXPECT_GT(fTop, 8.0f - 0.5f / 60.0f - 1e-3f);
    scene.Direct(1.0);
    EXPECT_EQ(pLight->GetPosition().y, fTop);
}

} // namespace
