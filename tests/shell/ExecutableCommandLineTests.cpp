// Every executable's command line as a user meets it: --help and --version answer and
// end with 0, an unknown option or a malformed value is refused with 2, and none of
// them opens a window (no display is given) or writes a file (the folder they are
// started in stays empty). The capture tool's file names say what they hold, and an
// existing capture is replaced only when asked.
#include "ProgramRun.h"

#include "QORV_CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace QORV;
using namespace QORV::Test;
namespace fs = std::filesystem;

const double kTimeLimit = 60.0;

struct Executable
{
    const char* pName;
    // An option with a value it refuses, and the start of the line that says so.
    std::vector<std::string> malformed;
    const char* pRefusal;
};

const Executable kExecutables[] = {
    {"halcyra", {"--help=yes"}, "--help takes no value"},
    {"halcyra-1024x768", {"--version=2"}, "--version takes no value"},
    {"halcyra-1280x1024", {"extra"}, "unexpected argument 'extra'"},
    {"halcyra-1920x1080", {"--help=yes"}, "--help takes no value"},
    {"halcyra-800x600", {"--help=yes"}, "--help takes no value"},
    {"halcyra-classic-800x600", {"--help=yes"}, "--help takes no value"},
    {"halcyra-classic-1920x1080", {"--help=yes"}, "--help takes no value"},
    {"halcyra-capture", {"--fps", "30x"}, "--fps 30x: not a number"},
    {"halcyra-capture-800x600", {"--times", "1,,2"}, "--times 1,,2: not of the form T1,T2,..."},
    {"halcyra-bench", {"--frames", "1x"}, "--frames 1x: not a whole number from 1 to"},
    {"halcyra-soak", {"--sample-every", "0"}, "--sample-every 0: not a whole number from 1 to"},
    {"halcyra-artgen", {"--icon="}, "--icon : not of the form FILE"},
};

class ExecutableCommandLine : public testing::TestWithParam<Executable>
{
protected:
    void SetUp() override
    {
        m_Folder = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/command-line/" + GetParam().pName;
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }

    // Without a display: a window could not open, so an answer that needed one fails.
    ProgramResult Run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {BinaryPath(GetParam().pName)};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const ProgramResult result = RunProgram(argv, m_Folder, kTimeLimit, {"DISPLAY"});
        EXPECT_TRUE(fs::is_empty(m_Folder)) << GetParam().pName << " wrote into the folder it was started in";
        return result;
    }

    std::string m_Folder;
};

TEST_P(ExecutableCommandLine, HelpSaysWhatItIsAndItsOptions)
{
    const std::string name = GetParam().pName;
    const ProgramResult result = Run({"--help"});
    ASSERT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_EQ(result.stderrText, "");
    EXPECT_EQ(result.stdoutText.rfind(name + ": ", 0), 0u) << result.stdoutText;
    EXPECT_NE(result.stdoutText.find("usage: " + name), std::string::npos) << result.stdoutText;
    EXPECT_NE(result.stdoutText.find("--version"), std::string::npos) << result.stdoutText;
}

TEST_P(ExecutableCommandLine, VersionSaysNameAndVersion)
{
    const ProgramResult result = Run({"--version"});
    ASSERT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_EQ(result.stdoutText, std::string(GetParam().pName) + " " + CommandLine::Version() + "\n");
    EXPECT_EQ(result.stderrText, "");
}

TEST_P(ExecutableCommandLine, UnknownOptionOrMalformedValueIsRefusedWithTheUsage)
{
    const std::string name = GetParam().pName;
    const struct
    {
        std::vector<std::string> arguments;
        std::string line;
    } aCases[] = {
        {{"--no-such-option"}, name + ": unknown option --no-such-option"},
        {GetParam().malformed, name + ": " + GetParam().pRefusal},
    };
    for (const auto& c : aCases)
    {
        const ProgramResult result = Run(c.arguments);
        ASSERT_TRUE(result.bExited);
        EXPECT_EQ(result.iExitStatus, CommandLine::ExitUsage) << result.stderrText;
        EXPECT_EQ(result.stdoutText, "");
        EXPECT_EQ(result.stderrText.rfind(c.line, 0), 0u) << result.stderrText;
        const size_t nSecondLine = result.stderrText.find('\n') + 1;
        EXPECT_EQ(result.stderrText.compare(nSecondLine, 7 + name.size(), "usage: " + name), 0) << result.stderrText;
        EXPECT_EQ(result.stderrText.find('\n', nSecondLine) + 1, result.stderrText.size())
            << "one line naming it, then the usage:\n"
            << result.stderrText;
    }
}

INSTANTIATE_TEST_SUITE_P(Executables, ExecutableCommandLine, testing::ValuesIn(kExecutables),
                         [](const testing::TestParamInfo<Executable>& info) {
                             std::string name = info.param.pName;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

class CaptureFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Out = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/capture-names";
        fs::remove_all(m_Out);
        fs::create_directories(m_Out);
    }

    ProgramResult Capture(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {BinaryPath("halcyra-capture-800x600"), "--out", m_Out};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProgram(argv, HALCYRA_SOURCE_DIR, 300.0);
    }

    std::string m_Out;
};

TEST_F(CaptureFiles, NamesSayWhatTheyHoldAndNothingIsReplacedUnlessForced)
{
    const std::vector<std::string> flight = {"--times", "0.5", "--overlay", "--switch", "bloom=off,flares=off"};
    const std::string flightFile = m_Out + "/frame_000.500_overlay_bloom-off_flares-off.png";
    const ProgramResult first = Capture(flight);
    ASSERT_TRUE(first.bExited && first.iExitStatus == 0) << first.stderrText;
    ASSERT_TRUE(fs::exists(flightFile)) << first.stdoutText;
    const fs::file_time_type written = fs::last_write_time(flightFile);

    // Again: refused before a frame is drawn, and the file stays as it was.
    const ProgramResult again = Capture(flight);
    ASSERT_TRUE(again.bExited);
    EXPECT_EQ(again.iExitStatus, 1);
    EXPECT_EQ(again.stderrText, "halcyra-capture-800x600: " + flightFile + " exists; --force replaces it\n");
    EXPECT_EQ(again.stdoutText, "") << "nothing was started";
    EXPECT_EQ(fs::last_write_time(flightFile), written);

    // A pose names its camera; an empty stand-in shows which name it would write,
    // and --force replaces it with the frame.
    const std::string poseFile = m_Out + "/pose_x0.9_y1.3_z3.2_yaw15_pitch-10_shadows-off.png";
    std::ofstream(poseFile).close();
    const std::vector<std::string> pose = {"--pose", "0.9,1.3,3.2,15,-10", "--switch", "shadows=off"};
    const ProgramResult refused = Capture(pose);
    ASSERT_TRUE(refused.bExited);
    EXPECT_EQ(refused.iExitStatus, 1);
    EXPECT_NE(refused.stderrText.find(poseFile + " exists"), std::string::npos) << refused.stderrText;
    EXPECT_EQ(fs::file_size(poseFile), 0u);

    std::vector<std::string> forced = pose;
    forced.push_back("--force");
    const ProgramResult replaced = Capture(forced);
    ASSERT_TRUE(replaced.bExited && replaced.iExitStatus == 0) << replaced.stderrText;
    EXPECT_GT(fs::file_size(poseFile), 1000u);
}

} // namespace
