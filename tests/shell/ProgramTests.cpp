// The real executables under the test script's X server: start-up lines, the
// window title, Escape, and a clear failure without a display.
#include "DesktopDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <signal.h>
#include <thread>

namespace
{

using namespace QORV::Test;

const double kTimeLimit = 120.0;

void TapKey(const std::string& key)
{
    Shell("xdotool keydown " + key + "; sleep 0.3; xdotool keyup " + key);
}

class ProgramTest : public testing::TestWithParam<const char*>
{
};

TEST_P(ProgramTest, StartsTitlesItsWindowAndEndsOnEscape)
{
    RunningProgram program({BinaryPath(GetParam())}, HALCYRA_SOURCE_DIR);
    const std::string wid = WaitForTitledWindow(program);
    ASSERT_FALSE(wid.empty()) << "no window titled HALCYRA appeared";

    // The title carries the version the driver granted, read back from the window.
    const std::string title = Shell("xprop -id " + wid + " WM_NAME");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(title, match, std::regex("\"HALCYRA - OpenGL version ([0-9]+)\\.([0-9]+)\"")))
        << title;
    const int iVersion = std::stoi(match[1]) * 10 + std::stoi(match[2]);
    EXPECT_GE(iVersion, 33) << title;

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    TapKey("Escape");
    const ProgramResult result = program.Wait(kTimeLimit);
    EXPECT_TRUE(result.bExited) << result.stderrText;
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    const std::vector<std::string> lines = result.StdoutLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "DEBUG(QORVMain): Initializing GLFW");
}

INSTANTIATE_TEST_SUITE_P(Builds, ProgramTest, testing::Values("halcyra", "halcyra-800x600"));

// The process keeps its executable's name through its restart on large pages, so
// that ps, pgrep -x and pkill find it.
TEST(Program, KeepsItsNameThroughItsRestart)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    ASSERT_FALSE(WaitForTitledWindow(program).empty());
    const std::string found = Shell("pgrep -x halcyra-800x600");
    TapKey("Escape");
    program.Wait(kTimeLimit);
    EXPECT_NE(found.find(std::to_string(program.Pid())), std::string::npos) << found;
}

// Standard output closed, or a device that refuses every write: the program runs as
// ever and ends on Escape with status 0, and a failed write is said once.
TEST(Program, RunsWithItsStandardOutputClosedOrFull)
{
    const struct
    {
        const char* pRedirection;
        const char* pStderr; // what standard error holds; nullptr: not read (it is closed)
    } aCases[] = {
        {">&-", ""},
        {">&- 2>&- <&-", nullptr},
        {">/dev/full", "Cannot write to standard output: No space left on device\n"},
    };
    for (const auto& c : aCases)
    {
        RunningProgram program(
            {"/bin/sh", "-c", std::string("exec \"$0\" ") + c.pRedirection, BinaryPath("halcyra-800x600")},
            HALCYRA_SOURCE_DIR);
        const bool bWindow = !WaitForTitledWindow(program).empty();
        if (bWindow)
            TapKey("Escape");
        const ProgramResult result = program.Wait(kTimeLimit);
        EXPECT_TRUE(bWindow) << c.pRedirection << ": no window";
        EXPECT_TRUE(result.bExited) << c.pRedirection << ": did not end on Escape";
        EXPECT_EQ(result.iExitStatus, 0) << c.pRedirection;
        if (c.pStderr != nullptr)
        {
            EXPECT_EQ(result.stderrText, c.pStderr) << c.pRedirection;
        }
    }
}

// Each log line reaches a file as it is written: killed once its sound plays, the
// program has left every start-up line in the file.
TEST(Program, KilledAfterStartUpHasWrittenEveryStartUpLine)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    ASSERT_TRUE(WaitForSound(program));
    SleepSeconds(3.0); // the first frame, which compiles the shaders
    kill(program.Pid(), SIGKILL);
    const ProgramResult result = program.Wait(kTimeLimit);
    EXPECT_EQ(result.StdoutLines().size(), 46u) << result.stdoutText;
}

// A reader that has gone is not a crash: the write fails, said once, and the status stays.
TEST(Program, WritingIntoAClosedPipeIsSaidOnce)
{
    const ProgramResult result = RunProgram({"/bin/bash", "-c",
                                             "exec > >(true); sleep 0.5; \"$0\" --help; echo \"status $?\" >&2",
                                             BinaryPath("halcyra-800x600")},
                                            HALCYRA_SOURCE_DIR, kTimeLimit);
    EXPECT_EQ(result.stderrText, "Cannot write to standard output: Broken pipe\nstatus 0\n");
}

TEST(Program, EscapeHeldFromTheStartEndsBeforeTheFirstFrame)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    // Loading takes well under a second once the window is up: the key goes down the
    // moment the window shows, straight into it rather than wherever the focus is.
    std::string wid;
    for (int i = 0; i < 3000 && program.IsRunning() && wid.empty(); ++i)
    {
        wid = Shell("xdotool search --onlyvisible --pid " + std::to_string(program.Pid()) + " 2>/dev/null | head -n 1");
        if (wid.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Shell("xdotool windowfocus --sync " + wid.substr(0, wid.find('\n')) + " keydown Escape");
    const ProgramResult result = program.Wait(kTimeLimit);
    Shell("xdotool keyup Escape");
    EXPECT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    // The first frame compiles the shader programs; none was compiled.
    EXPECT_EQ(result.stdoutText.find("DEBUG(IShader)"), std::string::npos) << result.stdoutText;
}

// Said on standard error when the window or frame buffer granted is not the size asked for.
const char* const kSizeNotGranted = "was granted";

TEST(Program, TheWindowManagersCloseEndsItAsEscapeDoesAndTheWindowKeepsItsSize)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    const std::string wid = WaitForTitledWindow(program);
    ASSERT_FALSE(wid.empty()) << "no window titled HALCYRA appeared: " << program.Wait(0.0).stderrText;

    // What a window manager reads to let the user resize the window: the picture
    // does not follow a new size, so the smallest and the largest size are the build's.
    const std::string hints = Shell("xprop -id " + wid + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 800 by 600"), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: 800 by 600"), std::string::npos) << hints;

    ASSERT_TRUE(WaitForSound(program));
    ASSERT_TRUE(RequestWindowClose(wid));
    // Time for the frame in progress to complete.
    const ProgramResult result = program.Wait(30.0);
    EXPECT_TRUE(result.bExited) << "the close request was ignored";
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_EQ(result.stderrText.find(kSizeNotGranted), std::string::npos) << result.stderrText;
}

// The sound library must not swallow the signals with which a shell, timeout or a
// service manager stops a program.
class ProgramSignalTest : public testing::TestWithParam<int>
{
};

TEST_P(ProgramSignalTest, EndsPromptlyWhileTheSoundPlays)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    ASSERT_TRUE(WaitForSound(program));
    kill(program.Pid(), GetParam());
    const ProgramResult result = program.Wait(2.0);
    EXPECT_FALSE(result.bTimedOut) << "still running 2 s after the signal";
    EXPECT_TRUE(result.bSignalled);
    EXPECT_EQ(result.iSignal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest, testing::Values(SIGINT, SIGTERM));

TEST(Program, AFullScreenBuildOnASmallerScreenSaysWhatItWasGrantedAndGoesOn)
{
    // The test X server's screen is 1280 x 800.
    RunningProgram program({BinaryPath("halcyra-1920x1080")}, HALCYRA_SOURCE_DIR);
    ASSERT_FALSE(WaitForTitledWindow(program).empty());
    TapKey("Escape");
    const ProgramResult result = program.Wait(kTimeLimit);
    EXPECT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_NE(result.stderrText.find("asked for 1920 x 1080 (full screen) and was granted 1280 x 800"),
              std::string::npos)
        << result.stderrText;
    EXPECT_EQ(result.stdoutText.find(kSizeNotGranted), std::string::npos) << "standard output stays as it is";
}

// Whether any pixel of the rectangle is more than black.
bool AnyLight(const Image& image, int iX, int iY, int iWidth, int iHeight)
{
    for (int y = iY; y < iY + iHeight; ++y)
        for (int x = iX; x < iX + iWidth; ++x)
            if (image.At(x, y)[0] > 8 || image.At(x, y)[1] > 8 || image.At(x, y)[2] > 8)
                return true;
    return false;
}

TEST(Program, AFullScreenBuildOnALargerScreenShowsItsWholePictureBetweenBlackBars)
{
    // On the test X server's 1280 x 800 screen, 1024 x 768 scaled to the full height is
    // 1067 wide, from x = 106.
    RunningProgram program({BinaryPath("halcyra-1024x768")}, HALCYRA_SOURCE_DIR);
    ASSERT_TRUE(WaitForSound(program));
    ASSERT_TRUE(WaitForPicture("fit-first-frame"));
    SleepSeconds(2.0);
    const Image screen = Screenshot("fit-1024x768-on-1280x800", 1280, 800);
    TapKey("Escape");
    const ProgramResult result = program.Wait(kTimeLimit);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_NE(result.stderrText.find("asked for 1024 x 768 (full screen) and was granted 1280 x 800"),
              std::string::npos)
        << result.stderrText;

    ASSERT_EQ(screen.iWidth, 1280);
    EXPECT_FALSE(AnyLight(screen, 0, 0, 105, 800)) << "the bar on the left";
    EXPECT_FALSE(AnyLight(screen, 1174, 0, 106, 800)) << "the bar on the right";
    // The picture reaches the top and the bottom, and both of its sides.
    EXPECT_TRUE(AnyLight(screen, 108, 0, 1063, 40)) << "top";
    EXPECT_TRUE(AnyLight(screen, 108, 760, 1063, 40)) << "bottom";
    EXPECT_TRUE(AnyLight(screen, 108, 0, 40, 800)) << "left side";
    EXPECT_TRUE(AnyLight(screen, 1131, 0, 40, 800)) << "right side";
}

TEST(Program, AWindowedBuildOnASmallerScreenSaysSoInOneLine)
{
    // A screen of its own, smaller than the 800 x 600 window; the line comes as the
    // window opens, and the program is stopped a few seconds later.
    const ProgramResult result = RunProgram(
        {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 640x480x24", "timeout", "10", BinaryPath("halcyra-800x600")},
        HALCYRA_SOURCE_DIR, kTimeLimit);
    ASSERT_TRUE(result.bExited) << result.stderrText;
    const std::string line = "Halcyra asked for 800 x 600 (in a window) on a screen of 640 x 480: part of the "
                             "window is off the screen\n";
    const size_t nAt = result.stderrText.find(line);
    EXPECT_NE(nAt, std::string::npos) << result.stderrText;
    EXPECT_EQ(result.stderrText.find("800 x 600", nAt + line.size()), std::string::npos) << "said once";
    EXPECT_EQ(result.stdoutText.find("part of the window"), std::string::npos) << "standard output stays as it is";
}

TEST(Program, WithoutADisplayFailsWithAClearMessage)
{
    // Every executable that starts the program's world starts it the same way.
    for (const char* pName : {"halcyra", "halcyra-capture-800x600", "halcyra-bench", "halcyra-soak"})
    {
        const ProgramResult result = RunProgram({BinaryPath(pName)}, HALCYRA_SOURCE_DIR, kTimeLimit, {"DISPLAY"});
        ASSERT_TRUE(result.bExited) << pName;
        EXPECT_NE(result.iExitStatus, 0) << pName;
        EXPECT_NE(result.stderrText.find("needs a display"), std::string::npos) << pName << ": " << result.stderrText;
        EXPECT_EQ(result.stderrText.find("Assertion failed"), std::string::npos) << pName << " said it twice:\n"
                                                                                 << result.stderrText;
        EXPECT_EQ(result.StdoutLines().back(), "DEBUG(QORVMain): Initializing GLFW") << pName;
    }
}

} // namespace
