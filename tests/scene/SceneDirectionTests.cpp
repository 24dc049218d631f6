// The scene's direction, driven through the platform seam with scripted keys, mouse
// and frame deltas: the flight timeline, the two modes and cameras, and the sound mix.
#include "GLTestWindow.h"

#include "QORV_DisplaySettings.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"

#include <glm/gtc/matrix_access.hpp>
#include <gtest/gtest.h>

namespace
{

using namespace QORV;

// Position the flight camera takes when the flight begins at clock 0. Tests compare against it
// after a reset, adding whatever the first frame has already moved.
const glm::vec3 kStart(0.0f, 1.0f, 3.0f);

void ExpectNear(glm::vec3 v3Actual, glm::vec3 v3Expected, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(v3Actual.x, v3Expected.x, fTolerance);
    EXPECT_NEAR(v3Actual.y, v3Expected.y, fTolerance);
    EXPECT_NEAR(v3Actual.z, v3Expected.z, fTolerance);
}

// The viewing direction is the negated third row of the view matrix's rotation.
glm::vec3 ViewDirection(const Camera& camera)
{
    return -glm::vec3(glm::row(camera.GetViewMatrix(), 2));
}

// One scene for the whole process: it owns the sound system, of which there is one.
class SceneDirection : public testing::Test
{
protected:
    // Runs once before the first test of the suite. The GL context and the scripted input are in
    // place before the Scene is constructed, so its constructor and each later Direct run with
    // both.
    static void SetUpTestSuite()
    {
        QORV::Test::EnsureGLContext();
        Platform::SetInputSource(&s_Input);
        s_pScene = new Scene();
    }

    // Since the scene outlives each test, its state is rewound here rather than rebuilt. A failed
    // ASSERT in the helper during SetUp makes gtest skip the test body.
    void SetUp() override { StartFlightAfresh(); }

    // Automatic flight on the flight camera at clock 0.
    static void StartFlightAfresh()
    {
        s_Input.ReleaseAllKeys();
        s_Input.MoveMouseTo(DisplaySettings::MouseCentreX, DisplaySettings::MouseCentreY);
        s_pScene->Direct(0.0); // forgets keys the previous test left held
        if (s_pScene->GetActiveCamera() != s_pScene->GetFlightCamera())
        {
            // Space is ignored in automatic flight, and a flight can be left running with the
            // astronaut camera active, so free mode has to come first.
            EnterFreeMode();
            Tap(Key::Space);
        }
        // Entering the flight is what sets the clock to 0. From free mode one F1 does it; a flight
        // already under way needs two, one to leave and one to enter again. A flight at clock 0
        // needs none, because its next frame puts the camera back at the start pose.
        if (!s_pScene->IsAutoFlight())
            Tap(Key::F1);
        else if (s_pScene->GetTime() != 0.0)
        {
            Tap(Key::F1);
            Tap(Key::F1);
        }
        ASSERT_TRUE(s_pScene->IsAutoFlight());
        ASSERT_EQ(s_pScene->GetTime(), 0.0);
    }

    // Two seconds of flight with something done to the input in between; returns
    // the flight camera's view matrix where the flight left it.
    template <typename Action>
    static glm::mat4 FlyWhile(Action action)
    {
        // The action falls between two flight frames, so the second frame runs with its effect on
        // the input while the flight is still on. Called at clock 0, this ends at 2 s.
        s_pScene->Direct(1.0);
        action();
        s_pScene->Direct(1.0);
        return s_pScene->GetFlightCamera()->GetViewMatrix();
    }

    // F1 pressed in one 0.5 s frame and released in the next: the first free frames.
    static void PressF1ForAFrame()
    {
        // The frame that sees F1 go down already counts as a free frame, so a movement key held
        // throughout acts for the full 1 s. The non-zero deltas make leftover key or mouse input
        // show up as motion.
        s_Input.SetKeyDown(Key::F1, true);
        s_pScene->Direct(0.5);
        s_Input.SetKeyDown(Key::F1, false);
        s_pScene->Direct(0.5);
    }

    // A press and a release, one frame each, with no time passing.
    static void Tap(Key eKey)
    {
        // Toggles react to a key going down, not to its being down, so the release needs a frame
        // of its own before the same key can toggle again.
        s_Input.SetKeyDown(eKey, true);
        s_pScene->Direct(0.0);
        s_Input.SetKeyDown(eKey, false);
        s_pScene->Direct(0.0);
    }

    static void EnterFreeMode()
    {
        // F1 is a toggle: tapping it when free mode is already on would start the flight.
        if (s_pScene->IsAutoFlight())
            Tap(Key::F1);
    }

    static ScriptedInput s_Input;
    static Scene* s_pScene;
};

ScriptedInput SceneDirection::s_Input;
Scene* SceneDirection::s_pScene = nullptr;

TEST_F(SceneDirection, FirstFrameResetsTheFlightCameraAndAdvancesTheClock)
{
    // Move the camera away in free mode; entering the flight puts it back.
    EnterFreeMode();
    s_Input.SetKeyDown(Key::Up, true);
    s_pScene->Direct(0.5);
    s_Input.SetKeyDown(Key::Up, false);
    ASSERT_NE(s_pScene->GetFlightCamera()->GetPosition(), kStart);

    s_Input.SetKeyDown(Key::F1, true);
    s_pScene->Direct(0.25);
    s_Input.SetKeyDown(Key::F1, false);

    EXPECT_TRUE(s_pScene->IsAutoFlight());
    EXPECT_EQ(s_pScene->GetTime(), 0.25);
    // The entering frame resets the pose and then flies its own 0.25 s: 0.25 / -10 = -0.025 along
    // z.
    ExpectNear(s_pScene->GetFlightCamera()->GetPosition(), kStart + glm::vec3(0.0f, 0.0f, -0.025f));
    ExpectNear(ViewDirection(*s_pScene->GetFlightCamera()), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST_F(SceneDirection, SegmentBoundsAreStrict)
{
    // One long frame takes the clock to 9.95. Segments are chosen by the clock after the frame's
    // delta is added, so the next frame is judged at 10.05.
    s_pScene->Direct(9.95);
    const glm::vec3 v3Before = s_pScene->GetFlightCamera()->GetPosition();
    const glm::vec3 v3DirectionBefore = ViewDirection(*s_pScene->GetFlightCamera());

    // From 9.95 to 10.05: the diagonal drift and the tilt act, the glide does not.
    s_pScene->Direct(0.1);
    // The drift is -0.1 units a second on each axis, so 0.1 s gives -0.01. A glide still running
    // at the opening rate would make z -0.02.
    ExpectNear(s_pScene->GetFlightCamera()->GetPosition() - v3Before, glm::vec3(-0.01f), 1e-5f);
    EXPECT_LT(ViewDirection(*s_pScene->GetFlightCamera()).y, v3DirectionBefore.y);
}

TEST_F(SceneDirection, OverlappingSegmentsAllActInTableOrder)
{
    s_pScene->Direct(24.2);
    // Both are copies of the camera at 24.2 s, so the scene's next frame leaves them alone and the
    // same moves can be replayed on them by hand.
    Camera expected = *s_pScene->GetFlightCamera();
    Camera glideLeftOut = expected;

    s_pScene->Direct(0.5);
    // 16 < t < 25 glides; 24 < t < 27.5 translates, then pitches, then yaws.
    expected.Translate(0.0f, 0.0f, 0.5f / -10.0f);
    // For this 0.5 s frame, ending at 24.7, the steps are 0.05 forward, then (0.083, 0, 0.1), a
    // pitch of 4 and a yaw of -25. Keep them separate and in this order: the result is compared
    // exactly, and merged or reordered steps could differ.
    expected.Translate(0.5f / 6.0f, 0.0f, 0.5f / 5.0f);
    expected.Pitch(0.5f * 8.0f);
    expected.Yaw(0.5f * -50.0f);
    glideLeftOut.Translate(0.5f / 6.0f, 0.0f, 0.5f / 5.0f);
    glideLeftOut.Pitch(0.5f * 8.0f);
    glideLeftOut.Yaw(0.5f * -50.0f);

    const glm::mat4 m4Actual = s_pScene->GetFlightCamera()->GetViewMatrix();
    EXPECT_EQ(m4Actual, expected.GetViewMatrix());
    // Shows that the glide makes a difference here, so the exact match above can't pass with that
    // segment skipped.
    EXPECT_NE(m4Actual, glideLeftOut.GetViewMatrix());
}

TEST_F(SceneDirection, AFramePastTheEndRunsNothingAndWrapsTheClock)
{
    s_pScene->Direct(79.95);
    const glm::mat4 m4Before = s_pScene->GetFlightCamera()->GetViewMatrix();
    // The clock would reach 80.05, past the end at 80: no segment runs, and the clock goes to 0
    // rather than carrying over the extra 0.05.
    s_pScene->Direct(0.1);
    EXPECT_EQ(s_pScene->GetFlightCamera()->GetViewMatrix(), m4Before);
    EXPECT_EQ(s_pScene->GetTime(), 0.0);

    // A zero delta shows the reset alone, with no glide added.
    s_pScene->Direct(0.0);
    ExpectNear(s_pScene->GetFlightCamera()->GetPosition(), kStart);
}

TEST_F(SceneDirection, AWholeLoopAtSixtyFramesASecondEndsAtTheStartPose)
{
    const double dStep = 1.0 / 60.0;
    int iFrames = 0;
    bool bWrapped = false;
    glm::vec3 v3Lowest(1e9f);
    glm::vec3 v3Highest(-1e9f);
    // 80 s at 60 frames a second is about 4800 frames; the limit of 6000 ends the loop if the
    // clock never wraps.
    while (!bWrapped && iFrames < 6000)
    {
        s_pScene->Direct(dStep);
        ++iFrames;
        bWrapped = s_pScene->GetTime() == 0.0;
        v3Lowest = glm::min(v3Lowest, s_pScene->GetFlightCamera()->GetPosition());
        v3Highest = glm::max(v3Highest, s_pScene->GetFlightCamera()->GetPosition());
    }
    ASSERT_TRUE(bWrapped);
    EXPECT_NEAR(iFrames * dStep, 80.0, 2 * dStep);
    // The path stays near the astronaut and the capsule.
    EXPECT_GT(v3Lowest.y, 0.0f);
    // v3Highest holds the largest x, y and z separately, so it need not be a point on the path.
    EXPECT_LT(glm::length(v3Highest), 8.0f);

    s_pScene->Direct(dStep);
    ExpectNear(s_pScene->GetFlightCamera()->GetPosition(),
               kStart + glm::vec3(0.0f, 0.0f, static_cast<float>(dStep / -10.0)));
    ExpectNear(ViewDirection(*s_pScene->GetFlightCamera()), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST_F(SceneDirection, HeldKeysToggleOnce)
{
    // Twenty frames is an even number on purpose: a toggle on each frame would end back in
    // automatic flight and fail the check. The same holds for Space below, with F1 still down.
    s_Input.SetKeyDown(Key::F1, true);
    for (int i = 0; i < 20; ++i)
        s_pScene->Direct(0.01);
    EXPECT_FALSE(s_pScene->IsAutoFlight());
    EXPECT_EQ(s_pScene->GetTime(), 0.0) << "the clock does not run in free mode";

    s_Input.SetKeyDown(Key::Space, true);
    for (int i = 0; i < 20; ++i)
        s_pScene->Direct(0.01);
    EXPECT_EQ(s_pScene->GetActiveCamera(), s_pScene->GetAstronautCamera());
}

TEST_F(SceneDirection, SpaceDoesNothingInAutomaticFlight)
{
    Tap(Key::Space);
    EXPECT_EQ(s_pScene->GetActiveCamera(), s_pScene->GetFlightCamera());
}

TEST_F(SceneDirection, MovementKeysMoveOnlyTheFlightCamera)
{
    EnterFreeMode();
    const glm::vec3 v3Flight = s_pScene->GetFlightCamera()->GetPosition();
    s_Input.SetKeyDown(Key::Up, true);
    s_Input.SetKeyDown(Key::PageUp, true);
    s_pScene->Direct(0.5);
    // Movement runs at 1 unit a second, so 0.5 s gives 0.5 up and 0.5 forward, which is -z because
    // the camera still has its starting direction.
    ExpectNear(s_pScene->GetFlightCamera()->GetPosition(), v3Flight + glm::vec3(0.0f, 0.5f, -0.5f));
    s_Input.ReleaseAllKeys();

    Tap(Key::Space);
    const glm::vec3 v3Astronaut = s_pScene->GetAstronautCamera()->GetPosition();
    const glm::vec3 v3FlightAfter = s_pScene->GetFlightCamera()->GetPosition();
    for (Key eKey : {Key::Up, Key::Down, Key::Left, Key::Right, Key::PageUp, Key::PageDown})
        s_Input.SetKeyDown(eKey, true);
    // With Down released, Up has no opposite to cancel it, so a camera that did obey the keys
    // would be seen to move.
    s_Input.SetKeyDown(Key::Down, false);
    s_pScene->Direct(0.5);
    EXPECT_EQ(s_pScene->GetAstronautCamera()->GetPosition(), v3Astronaut);
    EXPECT_EQ(s_pScene->GetFlightCamera()->GetPosition(), v3FlightAfter);
}

TEST_F(SceneDirection, MouseTurnsTheActiveCameraWithoutMovingItAndIsParked)
{
    EnterFreeMode();
    Tap(Key::Space);
    Camera* pAstronaut = s_pScene->GetAstronautCamera();
    const glm::vec3 v3Position = pAstronaut->GetPosition();
    const glm::vec3 v3Direction = ViewDirection(*pAstronaut);

    // 20 pixels right at a 0.25 s frame: a 10-degree turn to the right.
    s_Input.MoveMouseTo(DisplaySettings::MouseCentreX + 20, DisplaySettings::MouseCentreY);
    s_pScene->Direct(0.25);

    EXPECT_EQ(pAstronaut->GetPosition(), v3Position);
    const glm::vec3 v3Turned = ViewDirection(*pAstronaut);
    // The clamp matters because rounding can push the dot product of two unit vectors just above
    // 1, where acos gives NaN.
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(v3Turned, v3Direction), -1.0f, 1.0f))), 10.0f, 1e-3f);
    // Turning right from -z heads towards +x, and (0,0,-1) x (1,0,0) = (0,-1,0), hence the
    // negative y.
    EXPECT_LT(glm::cross(v3Direction, v3Turned).y, 0.0f) << "moving the mouse right turns right";

    int iX = 0;
    int iY = 0;
    // The frame puts the pointer back at the centre, so the next frame's offset is measured from
    // there.
    s_Input.GetMousePos(iX, iY);
    EXPECT_EQ(iX, DisplaySettings::MouseCentreX);
    EXPECT_EQ(iY, DisplaySettings::MouseCentreY);
}

// Keys and the mouse are ignored during the flight; what they did meanwhile is
// dropped, so the free mode starts from the pose the flight left.
TEST_F(SceneDirection, KeysTappedDuringTheFlightDoNothingAfterF1)
{
    for (Key eKey : {Key::Space, Key::Up, Key::Down, Key::Left, Key::Right, Key::PageUp, Key::PageDown})
    {
        SCOPED_TRACE(static_cast<int>(eKey));
        // SetUp runs once for the whole test, so each key needs its own fresh flight.
        StartFlightAfresh();
        const glm::mat4 m4Left = FlyWhile([eKey] { s_Input.TapKey(eKey); });
        PressF1ForAFrame();
        ASSERT_FALSE(s_pScene->IsAutoFlight());
        EXPECT_EQ(s_pScene->GetActiveCamera(), s_pScene->GetFlightCamera());
        EXPECT_TRUE(s_pScene->GetVaderChannel()->GetPaused()) << "no breathing without the astronaut camera";
        EXPECT_EQ(s_pScene->GetFlightCamera()->GetViewMatrix(), m4Left);
    }
}

TEST_F(SceneDirection, SpaceTappedRightAfterF1SwitchesCamerasInTheFirstFreeFrame)
{
    s_pScene->Direct(1.0);
    s_Input.TapKey(Key::F1);
    s_Input.TapKey(Key::Space);
    // Both taps reach the same frame. F1 is handled first and Space still counts, unlike a Space
    // tapped in an earlier flight frame, which is dropped.
    s_pScene->Direct(0.5);
    EXPECT_FALSE(s_pScene->IsAutoFlight());
    EXPECT_EQ(s_pScene->GetActiveCamera(), s_pScene->GetAstronautCamera());
}

TEST_F(SceneDirection, MouseMovedDuringTheFlightDoesNotTurnTheFirstFreeFrame)
{
    const glm::mat4 m4Left = FlyWhile([] { s_Input.MoveMouseTo(DisplaySettings::MouseCentreX + 300, 0); });
    PressF1ForAFrame();
    EXPECT_EQ(s_pScene->GetFlightCamera()->GetViewMatrix(), m4Left);
}

TEST_F(SceneDirection, AMovementKeyTappedOnTheAstronautCameraDoesNotMoveTheFlightCameraLater)
{
    EnterFreeMode();
    Tap(Key::Space);
    const glm::vec3 v3Flight = s_pScene->GetFlightCamera()->GetPosition();
    s_Input.TapKey(Key::Up);
    s_pScene->Direct(0.5);
    s_Input.SetKeyDown(Key::Space, true);
    // This frame switches back to the flight camera. It and the next last 0.5 s each, so a
    // remembered Up would move the camera visibly.
    s_pScene->Direct(0.5);
    s_Input.SetKeyDown(Key::Space, false);
    s_pScene->Direct(0.5);
    ASSERT_EQ(s_pScene->GetActiveCamera(), s_pScene->GetFlightCamera());
    EXPECT_EQ(s_pScene->GetFlightCamera()->GetPosition(), v3Flight);
}

TEST_F(SceneDirection, AKeyHeldDownAcrossF1ActsAsHeld)
{
    FlyWhile([] { s_Input.SetKeyDown(Key::Up, true); });
    const glm::vec3 v3Left = s_pScene->GetFlightCamera()->GetPosition();
    PressF1ForAFrame();
    // Distance is used so that the heading the flight left doesn't matter: 2 x 0.5 s at 1 unit a
    // second is 1.
    EXPECT_NEAR(glm::distance(s_pScene->GetFlightCamera()->GetPosition(), v3Left), 1.0f, 1e-5f)
        << "two free frames of 0.5 s with the up arrow held";
}

TEST_F(SceneDirection, SoundMixFollowsTheActiveCamera)
{
    EnterFreeMode();
    // The second round begins after a switch back, so its first two checks cover the return to
    // full music and paused breathing.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(s_pScene->GetMusicChannel()->GetVolume(), 1.0f);
        EXPECT_TRUE(s_pScene->GetVaderChannel()->GetPaused());
        Tap(Key::Space);
        EXPECT_FLOAT_EQ(s_pScene->GetMusicChannel()->GetVolume(), 0.2f);
        EXPECT_FALSE(s_pScene->GetVaderChannel()->GetPaused());
        Tap(Key::Space);
    }
}

TEST_F(SceneDirection, AutomaticFlightOnTheAstronautCameraKeepsItAndTheQuietMix)
{
    EnterFreeMode();
    Tap(Key::Space);
    // Starting the flight does not change the active camera; the timeline moves the flight camera
    // whether or not it is the one in view.
    Tap(Key::F1);
    ASSERT_TRUE(s_pScene->IsAutoFlight());

    const glm::vec3 v3Astronaut = s_pScene->GetAstronautCamera()->GetPosition();
    const glm::vec3 v3Flight = s_pScene->GetFlightCamera()->GetPosition();
    s_pScene->Direct(1.0);
    EXPECT_EQ(s_pScene->GetActiveCamera(), s_pScene->GetAstronautCamera());
    EXPECT_EQ(s_pScene->GetAstronautCamera()->GetPosition(), v3Astronaut);
    EXPECT_NE(s_pScene->GetFlightCamera()->GetPosition(), v3Flight) << "the unseen flight goes on";
    EXPECT_FLOAT_EQ(s_pScene->GetMusicChannel()->GetVolume(), 0.2f);
    EXPECT_FALSE(s_pScene->GetVaderChannel()->GetPaused());
}

} // namespace
