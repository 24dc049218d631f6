// Every executable's command line as a user meets it: --help and --version answer and
// end with 0, an unknown option or a malformed value is refused with 2, and none of
// them opens a window (no display is given) or writes a file (the folder they are
// started in stays empty). The capture tool's file names say what they hold, and an
// existing capture is replaced only when asked or resumed. What a tool would drop
// and an output it cannot write are refused before it starts.
#include "ProgramRun.h"

#include "QORV_CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    {"halcyra-capture-800x600", {"--times", "1,,2"}, "--times 1,,2: not numbers from 0 to 1000000 separated by commas"},
    {"halcyra-bench", {"--frames", "1x"}, "--frames 1x: not a whole number from 1 to"},
    {"halcyra-soak", {"--sample-every", "0"}, "--sample-every 0: not a whole number from 1 to"},
    {"halcyra-artgen", {"--icon="}, "--icon needs a value (FILE)"},
    {"halcyra-frame-digest", {"--help", "extra"}, "unexpected argument 'extra'"},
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
    for (const std::string& line : result.StdoutLines())
    {
        const size_t nDefault = line.find("default");
        EXPECT_TRUE(nDefault == std::string::npos || line.find("default", nDefault + 1) == std::string::npos)
            << "a default said twice: " << line;
    }

    const ProgramResult shortHelp = Run({"-h"});
    EXPECT_TRUE(shortHelp.bExited && shortHelp.iExitStatus == 0) << shortHelp.stderrText;
    EXPECT_EQ(shortHelp.stdoutText, result.stdoutText);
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
        // Nothing given with --help or --version is dropped.
        {{"--version", "--bogus"}, name + ": unknown option --bogus"},
        {{"--help", "--help"}, name + ": --help is given twice"},
        {{"-h", "--help"}, name + ": --help is given twice"},
        {{"--help", "--version"}, name + ": --help and --version cannot be given together"},
        {{"-x"}, name + ": unknown option -x"},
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

// What a tool would drop, or a range said in a form the parser would not read back:
// refused before anything starts, with one line naming it, then the usage.
TEST(ToolCommandLine, RefusesWhatItWouldDropAndSaysRangesItAccepts)
{
    const struct
    {
        const char* pName;
        std::vector<std::string> arguments;
        const char* pLine;
    } aCases[] = {
        {"halcyra-capture", {"--out", "a", "--out", "b"}, "--out is given twice"},
        {"halcyra-capture", {"--overlay", "--overlay"}, "--overlay is given twice"},
        {"halcyra-capture", {"--all", "--times", "1"}, "--all and --times cannot be given together"},
        {"halcyra-capture", {"--pose", "1,2,3,4,5", "--times", "5"}, "--pose and --times cannot be given together"},
        {"halcyra-capture", {"--pose", "1,2,3,4,5", "--astronaut"}, "--astronaut and --pose cannot be given together"},
        {"halcyra-capture", {"--force", "--resume"}, "--force and --resume cannot be given together"},
        {"halcyra-capture", {"--times", "-5"}, "--times -5: not numbers from 0 to 1000000 separated by commas"},
        {"halcyra-capture", {"--pose", "1,2,3"}, "--pose 1,2,3: not five numbers from -1000000 to 1000000"},
        {"halcyra-capture", {"--times", "5,5.01"}, "--times 5 and 5.01 both fall on the frame at 5.000 s"},
        {"halcyra-capture-800x600",
         {"--times", "0.01,0.02"},
         "--times 0.01 and 0.02 both fall on the frame at 0.033 s"},
        {"halcyra-capture", {"--video", "a.mp4", "--times", "1"}, "--video and --times cannot be given together"},
        {"halcyra-capture", {"--video", "a.mp4", "--resume"}, "--video and --resume cannot be given together"},
        {"halcyra-capture", {"--crf", "20"}, "--crf needs --video"},
        {"halcyra-capture", {"--no-audio"}, "--no-audio needs --video"},
        {"halcyra-capture", {"--video", "a.mp4", "--crf", "52"}, "--crf 52: not a whole number from 0 to 51"},
        {"halcyra-capture", {"--video", "a.avi"}, "--video a.avi: not an .mp4 or .mkv file"},
        {"halcyra-capture",
         {"--video", "a.mp4", "--from", "5", "--to", "5.01"},
         "--from 5 and --to 5.01 hold no frame"},
        {"halcyra-bench", {"--at", "2000000"}, "--at 2000000: not a number from 0 to 1000000"},
        {"halcyra-bench", {"--frames", "1", "--frames=2"}, "--frames is given twice"},
        {"halcyra-bench", {"--sweep-step", "10"}, "--sweep-step needs --sweep"},
        {"halcyra-bench", {"--video", "a.mp4", "--sweep"}, "--video and --sweep cannot be given together"},
        {"halcyra-bench", {"--to", "5"}, "--to needs --video"},
        {"halcyra-bench", {"--video", "a.webm"}, "--video a.webm: not an .mp4 or .mkv file"},
        {"halcyra-bench", {"--video", "a.mkv", "--from", "7", "--to", "6"}, "--from 7 and --to 6 hold no frame"},
        {"halcyra-soak", {"--no-memory-check", "--no-memory-check"}, "--no-memory-check is given twice"},
        {"halcyra-artgen",
         {"--icon", "a.png", "--contact-sheet", "b.png"},
         "--icon and --contact-sheet cannot be given together"},
        {"halcyra-artgen", {"--icon", "a.png", "root"}, "--icon and ROOT cannot be given together"},
        {"halcyra-artgen", {"root", "other"}, "unexpected argument 'other'"},
        // A value is never another option, nor an empty item, nor a switch said twice.
        {"halcyra-capture", {"--out", "--force"}, "--out needs a value (DIR)"},
        {"halcyra-capture", {"--out"}, "--out needs a value (DIR)"},
        {"halcyra-capture",
         {"--switch", "bloom=off,bloom=on"},
         "--switch bloom=off,bloom=on: not of the form NAME=on|off,..."},
        {"halcyra-capture", {"--switch", "bloom=off,"}, "--switch bloom=off,: not of the form NAME=on|off,..."},
        {"halcyra-capture", {"--times", "1,"}, "--times 1,: not numbers from 0 to 1000000 separated by commas"},
        // The overlay is --overlay's alone: a switch could contradict it.
        {"halcyra-capture",
         {"--overlay", "--switch", "overlay=off"},
         "--switch overlay=off: not of the form NAME=on|off,..."},
        {"halcyra-bench", {"--switch", "reuse=off"}, "--switch reuse=off: not of the form NAME=on|off,..."},
    };
    const std::string folder = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/command-line/refusals";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& c : aCases)
    {
        std::vector<std::string> argv = {BinaryPath(c.pName)};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult result = RunProgram(argv, folder, kTimeLimit, {"DISPLAY"});
        ASSERT_TRUE(result.bExited) << c.pLine;
        EXPECT_EQ(result.iExitStatus, CommandLine::ExitUsage) << result.stderrText;
        EXPECT_EQ(result.stdoutText, "") << c.pLine;
        const std::string name = c.pName;
        EXPECT_EQ(result.stderrText.rfind(name + ": " + c.pLine, 0), 0u) << result.stderrText;
        const size_t nSecondLine = result.stderrText.find('\n') + 1;
        EXPECT_EQ(result.stderrText.compare(nSecondLine, 7 + name.size(), "usage: " + name), 0) << result.stderrText;
        EXPECT_TRUE(fs::is_empty(folder)) << c.pName << " wrote a file";
    }
}

class CaptureFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Out = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/capture-names";
        fs::remove_all(m_Out);
        fs::create_directories(m_Out);
    }

    ProgramResult Capture(const std::vector<std::string>& arguments, const std::string& out = std::string())
    {
        std::vector<std::string> argv = {BinaryPath("halcyra-capture-800x600"), "--out", out.empty() ? m_Out : out};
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
    EXPECT_EQ(again.stderrText,
              "halcyra-capture-800x600: " + flightFile + " exists; --force replaces it, --resume goes on after it\n");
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

// A requested time is rounded to the frame the fixed step draws, and the file is named
// after that frame's time, not after the request.
TEST_F(CaptureFiles, NamesAreTheTimesOfTheFramesDrawn)
{
    const ProgramResult result = Capture({"--fps", "10", "--times", "0.02,1.04"});
    ASSERT_TRUE(result.bExited && result.iExitStatus == 0) << result.stderrText;
    std::vector<std::string> vNames;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Out))
        vNames.push_back(entry.path().filename().string());
    std::sort(vNames.begin(), vNames.end());
    EXPECT_EQ(vNames, (std::vector<std::string>{"frame_000.100.png", "frame_001.000.png"}));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The whole loop at a coarse step (8 frames), once in one run and once stopped after
// three frames and resumed: the same files, byte for byte. The run says how far it is.
TEST_F(CaptureFiles, AStoppedRunResumesToTheSameBytes)
{
    const std::string whole = m_Out + "/whole", resumed = m_Out + "/resumed";
    const std::vector<std::string> loop = {"--all", "--fps", "0.1"};
    const ProgramResult one = Capture(loop, whole);
    ASSERT_TRUE(one.bExited && one.iExitStatus == 0) << one.stderrText;
    EXPECT_NE(one.stderrText.find("frame 8 of 8, "), std::string::npos) << one.stderrText;

    // A stopped run: its first three frames, and a frame it was writing when stopped.
    const ProgramResult stopped = Capture({"--times", "10,20,30", "--fps", "0.1"}, resumed);
    ASSERT_TRUE(stopped.bExited && stopped.iExitStatus == 0) << stopped.stderrText;
    std::ofstream(resumed + "/frame_040.000.png.part") << "half a frame";
    const ProgramResult again = Capture(loop, resumed);
    EXPECT_EQ(again.iExitStatus, 1) << "refused without --resume";
    std::vector<std::string> resume = loop;
    resume.push_back("--resume");
    const ProgramResult rest = Capture(resume, resumed);
    ASSERT_TRUE(rest.bExited && rest.iExitStatus == 0) << rest.stderrText;
    EXPECT_NE(rest.stderrText.find("3 of 8 frames exist; going on from frame_040.000"), std::string::npos)
        << rest.stderrText;
    EXPECT_NE(rest.stderrText.find("frame 4 of 8, "), std::string::npos) << rest.stderrText;

    size_t nFrames = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(whole))
    {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadBytes(entry.path().string()) == ReadBytes(resumed + "/" + name));
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 8u);
    EXPECT_FALSE(fs::exists(resumed + "/frame_040.000.png.part")) << "the half frame was replaced";
}

// An output that cannot be written is said with the system's reason before anything
// starts: no display is given, so a tool that went on to start up would say so.
TEST(ToolOutput, AnUnwritableDestinationIsSaidBeforeAnyWork)
{
    const std::string folder = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/unwritable";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A regular file where a folder must be: refused even to root, unlike a read-only folder.
    const std::string file = folder + "/a-file";
    std::ofstream(file) << "in the way";
    const struct
    {
        const char* pName;
        std::vector<std::string> arguments;
        std::string line;
    } aCases[] = {
        {"halcyra-capture-800x600", {"--out", file + "/frames"}, "cannot create " + file + ": Not a directory"},
        {"halcyra-capture-800x600", {"--out", file}, "cannot create " + file + ": Not a directory"},
        {"halcyra-capture-800x600", {"--out", "/proc/x"}, "cannot create /proc/x: No such file or directory"},
        {"halcyra-capture-800x600", {"--video", file + "/flight.mp4"}, "cannot create " + file + ": Not a directory"},
        {"halcyra-bench", {"--json", file + "/report.json"}, "cannot write " + file + "/report.json: Not a directory"},
        {"halcyra-artgen", {file}, "cannot create " + file + ": Not a directory"},
        {"halcyra-artgen", {"--icon", file + "/icon.png"}, "cannot write " + file + "/icon.png: Not a directory"},
        {"halcyra-artgen",
         {"--contact-sheet", file + "/sheet.png", HALCYRA_SOURCE_DIR},
         "cannot write " + file + "/sheet.png: Not a directory"},
        // A sheet of a tree without its art is not written, and the line says why.
        {"halcyra-artgen",
         {"--contact-sheet", folder + "/sheet.png", "/nonexistent"},
         "cannot read /nonexistent/resources/textures/defaultcolor.tga and 31 more textures, so no contact sheet is "
         "written"},
    };
    for (const auto& c : aCases)
    {
        std::vector<std::string> argv = {BinaryPath(c.pName)};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult result = RunProgram(argv, folder, kTimeLimit, {"DISPLAY"});
        ASSERT_TRUE(result.bExited) << c.line;
        EXPECT_EQ(result.iExitStatus, 1) << result.stderrText;
        EXPECT_EQ(result.stdoutText, "") << "nothing was started: " << c.line;
        EXPECT_EQ(result.stderrText, std::string(c.pName) + ": " + c.line + "\n");
    }
    EXPECT_EQ(ReadBytes(file), "in the way");
    EXPECT_FALSE(fs::exists(folder + "/sheet.png"));
}

} // namespace
