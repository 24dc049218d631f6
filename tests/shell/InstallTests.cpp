// The programs installed into a temporary prefix and started from the root folder,
// as from a menu: they find their data beside them, and without it they say where
// they looked. A program in the build tree finds the data the build generated.
#include "DesktopDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using namespace QORV::Test;

const double kTimeLimit = 120.0;

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Started from "/": the first frame shows, Escape ends it with status 0, and the
// data paths in its lines stay relative (the first frame loads the shaders).
void ExpectRunsFromTheRootFolder(const std::string& path, const std::string& screenshotName)
{
    RunningProgram program({path}, "/");
    ASSERT_TRUE(WaitForSound(program)) << path << ": did not start";
    ASSERT_TRUE(WaitForPicture(screenshotName)) << path << ": the window stayed black";
    Shell("xdotool keydown Escape; sleep 0.3; xdotool keyup Escape");
    const ProgramResult result = program.Wait(kTimeLimit);
    EXPECT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_EQ(FirstLine(result.stdoutText), "DEBUG(QORVMain): Initializing GLFW");
    EXPECT_NE(result.stdoutText.find("DEBUG(TextureManager): Loading texture: resources/textures/"), std::string::npos)
        << result.stdoutText;
    EXPECT_NE(result.stdoutText.find("DEBUG(IShader): Loading: shader/"), std::string::npos) << result.stdoutText;
}

class InstalledProgram : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Prefix = FirstLine(Shell("mktemp -d /tmp/halcyra-install-XXXXXX"));
        s_InstallOutput = Shell("'" HALCYRA_CMAKE "' --install '" HALCYRA_BUILD_DIR "' --prefix '" + s_Prefix +
                                "' 2>&1 && echo installed");
    }

    static void TearDownTestSuite() { Shell("rm -rf '" + s_Prefix + "'"); }

    static std::string s_Prefix;
    static std::string s_InstallOutput;
};

std::string InstalledProgram::s_Prefix;
std::string InstalledProgram::s_InstallOutput;

TEST_F(InstalledProgram, PutsTheProgramsInBinAndTheirDataInShare)
{
    ASSERT_NE(s_InstallOutput.find("installed"), std::string::npos) << s_InstallOutput;
    for (const char* pProgram :
         {"halcyra", "halcyra-1024x768", "halcyra-1280x1024", "halcyra-1920x1080", "halcyra-800x600",
          "halcyra-classic-800x600", "halcyra-classic-1920x1080", "halcyra-capture", "halcyra-capture-800x600"})
        EXPECT_EQ(access((s_Prefix + "/bin/" + pProgram).c_str(), X_OK), 0) << pProgram;
    for (const char* pFile : {"shader/Parallax.frag", "resources/textures/earth.tga",
                              "resources/models/astronaut_v2.obj", "resources/sounds/sound1.mp3"})
        EXPECT_EQ(access((s_Prefix + "/share/halcyra/" + pFile).c_str(), R_OK), 0) << pFile;
}

TEST_F(InstalledProgram, StartsFromTheRootFolderAndEndsOnEscape)
{
    ExpectRunsFromTheRootFolder(s_Prefix + "/bin/halcyra-800x600", "installed-first-frame");
}

TEST_F(InstalledProgram, WithoutItsDataFolderSaysWhereItLookedAndFailsBeforeOpeningAWindow)
{
    const std::string data = s_Prefix + "/share/halcyra";
    Shell("mv '" + data + "' '" + data + ".away'");
    const ProgramResult result = RunProgram({s_Prefix + "/bin/halcyra-800x600"}, "/", kTimeLimit);
    Shell("mv '" + data + ".away' '" + data + "'");

    ASSERT_TRUE(result.bExited);
    EXPECT_NE(result.iExitStatus, 0);
    EXPECT_EQ(result.stdoutText, "") << "nothing is started before the data is found";
    EXPECT_EQ(result.stderrText, "Halcyra cannot find its data (shader/ and resources/) in /, " + data + "\n");
}

TEST(BuildTreeProgram, StartsFromTheRootFolderAndEndsOnEscape)
{
    ExpectRunsFromTheRootFolder(BinaryPath("halcyra-800x600"), "build-tree-first-frame");
}

} // namespace
