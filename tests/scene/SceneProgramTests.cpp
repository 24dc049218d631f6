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

// Held long enough that even a slow frame sees it.
void Press(const std::string& key, double dSeconds = 0.6)
{
    Shell("xdotool keydown " + key);
    Sleep(dSeconds);
    Shell("xdotool keyup " + key);
}

TEST(SceneProgram, ScreenshotsFollowTheKeysAndTheMouse)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    ASSERT_FALSE(WaitForWindow(program).empty());
    ASSERT_TRUE(WaitForPicture()) << "the window stayed black";

    Press("F1");
    Sleep(2.5);
    const Image frozenA = Screenshot("steer-0-free-mode");
    Sleep(1.5);
    const Image frozenB = Screenshot("steer-1-free-mode-later");
    EXPECT_GT(PSNR(frozenA, frozenB), 40.0) << "free mode: nothing moves by itself";
    EXPECT_GT(frozenA.MeanLuminance(0, 0, frozenA.iWidth, frozenA.iHeight), 2.0f) << "a black window";

    Press("Up", 1.5);
    Sleep(2.0);
    const Image moved = Screenshot("steer-2-after-up");
    EXPECT_LT(PSNR(frozenB, moved), 30.0) << "the up arrow moves the camera";

    Shell("xdotool mousemove_relative -- 120 0");
    Sleep(2.0);
    const Image turned = Screenshot("steer-3-after-mouse");
    EXPECT_LT(PSNR(moved, turned), 30.0) << "the mouse turns the camera";

    Press("space");
    Sleep(2.0);
    const Image astronaut = Screenshot("steer-4-astronaut-camera");
    EXPECT_LT(PSNR(turned, astronaut), 30.0) << "space switches to the astronaut camera";

    Press("Escape");
    const ProgramResult result = program.Wait(60.0);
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
