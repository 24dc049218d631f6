// The real program under the test script's X server, steered with xdotool as a user
// would: its screenshots change with F1, the arrow keys, the mouse and space.
#include "ImageCompare.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using namespace QORV::Test;

void Sleep(double dSeconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(dSeconds));
}

std::string WaitForWindow(RunningProgram& program)
{
    for (int i = 0; i < 600 && program.IsRunning(); ++i)
    {
        const std::string wid = Shell("xdotool search --all --pid " + std::to_string(program.Pid()) +
                                      " --name '^HALCYRA - OpenGL' 2>/dev/null | head -n 1");
        if (!wid.empty())
            return wid.substr(0, wid.find('\n'));
        Sleep(0.1);
    }
    return "";
}

Image Screenshot(const std::string& name)
{
    const std::string path = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/" + name + ".png";
    Shell("import -window root -crop 800x600+0+0 +repage '" + path + "' 2>/dev/null");
    Image image;
    EXPECT_TRUE(LoadPNG(path, image)) << path;
    return image;
}

// The first frame comes after all the loading; a loaded machine takes a while.
bool WaitForPicture()
{
    for (int i = 0; i < 180; ++i)
    {
        const Image image = Screenshot("steer-waiting");
        if (image.iWidth > 0 && image.MeanLuminance(0, 0, image.iWidth, image.iHeight) > 2.0f)
            return true;
        Sleep(0.5);
    }
    return false;
}

// Frames take a while on a software renderer, longer on a busy machine: wait for the
// picture to change rather than for a fixed time.
bool WaitForChange(const Image& reference, const std::string& name, Image& changed)
{
    for (int i = 0; i < 60; ++i)
    {
        Sleep(1.0);
        changed = Screenshot(name);
        if (PSNR(reference, changed) < 30.0)
            return true;
    }
    return false;
}

// Waits until two screenshots two seconds apart agree.
Image WaitForStill(const std::string& name)
{
    Image previous = Screenshot(name);
    for (int i = 0; i < 30; ++i)
    {
        Sleep(2.0);
        Image current = Screenshot(name);
        if (PSNR(previous, current) > 40.0)
            return current;
        previous = current;
    }
    return previous;
}

TEST(SceneProgram, ScreenshotsFollowTheKeysAndTheMouse)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    ASSERT_FALSE(WaitForWindow(program).empty());
    ASSERT_TRUE(WaitForPicture()) << "the window stayed black";

    // Free mode: the flight stops, and nothing moves by itself any more.
    Shell("xdotool key F1");
    const Image still = WaitForStill("steer-0-free-mode");
    Sleep(3.0);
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
    Shell("cp -rs '" HALCYRA_SOURCE_DIR "/shader' '" HALCYRA_SOURCE_DIR "/resources' '" + root +
          "/' && rm '" + root + "/resources/sounds/vader.wav'");
    const ProgramResult result = RunProgram({BinaryPath("halcyra-800x600")}, root, 120.0);
    Shell("rm -rf '" + root + "'");
    EXPECT_TRUE(result.bExited);
    EXPECT_NE(result.iExitStatus, 0);
    EXPECT_NE(result.stderrText.find("fmResult == FMOD_OK"), std::string::npos) << result.stderrText;
    EXPECT_EQ(result.stdoutText.find("DEBUG(IShader)"), std::string::npos) << "no frame was drawn";
}

} // namespace
