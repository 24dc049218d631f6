// The real program under the test script's X server, steered with xdotool as a user
// would: its screenshots change with F1, the arrow keys, the mouse and space.
#include "DesktopDriver.h"

#include <gtest/gtest.h>

namespace
{

using namespace QORV::Test;

TEST(SceneProgram, ScreenshotsFollowTheKeysAndTheMouse)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    ASSERT_FALSE(WaitForTitledWindow(program).empty());

    // Free mode from the first frames on, so the camera is still beside the astronaut
    // whatever this machine's frame rate (a slow first frame moves the flight on by as
    // much, and far into the flight only stars may be in view, which moving leaves
    // unchanged). The flight stops, and nothing moves by itself any more.
    Shell("xdotool key F1");
    ASSERT_TRUE(WaitForPicture("steer-waiting")) << "the window stayed black";
    const Image still = WaitForStill("steer-0-free-mode");
    SleepSeconds(3.0);
    EXPECT_GT(PSNR(still, Screenshot("steer-1-free-mode-later")), 40.0) << "free mode: nothing moves by itself";

    Image moved;
    Shell("xdotool keydown Up");
    EXPECT_TRUE(WaitForChange(still, "steer-2-after-up", moved)) << "the up arrow moves the camera";
    Shell("xdotool keyup Up");
    moved = WaitForStill("steer-2-after-up");

    Image turned;
    Shell("xdotool mousemove_relative -- 120 0");
    EXPECT_TRUE(WaitForChange(moved, "steer-3-after-mouse", turned)) << "the mouse turns the camera";
    turned = WaitForStill("steer-3-after-mouse");

    Image astronaut;
    Shell("xdotool key space");
    EXPECT_TRUE(WaitForChange(turned, "steer-4-astronaut-camera", astronaut))
        << "space switches to the astronaut camera";

    Shell("xdotool key Escape");
    const ProgramResult result = program.Wait(120.0);
    EXPECT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
}

TEST(SceneProgram, AMissingSecondSoundStopsTheProgram)
{
    const std::string dir = Shell("mktemp -d /tmp/halcyra-sound-XXXXXX");
    const std::string root = dir.substr(0, dir.find('\n'));
    Shell("cp -rs '" HALCYRA_SOURCE_DIR "/shader' '" HALCYRA_SOURCE_DIR "/resources' '" + root + "/' && rm '" + root +
          "/resources/sounds/vader.wav'");
    const ProgramResult result = RunProgram({BinaryPath("halcyra-800x600")}, root, 120.0);
    Shell("rm -rf '" + root + "'");
    EXPECT_TRUE(result.bExited);
    EXPECT_NE(result.iExitStatus, 0);
    EXPECT_EQ(result.stderrText, "Cannot load sound file resources/sounds/vader.wav: it does not exist\n");
    EXPECT_EQ(result.stdoutText.find("DEBUG(IShader)"), std::string::npos) << "no frame was drawn";
}

} // namespace
