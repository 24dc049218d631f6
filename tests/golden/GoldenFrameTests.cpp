// The flight as the capture tool renders it (800 x 600 build), compared with the
// golden frames committed beside this file. llvmpipe renders the same frame the same
// way on one machine; the PSNR bound leaves room for another CPU's rounding while
// still failing on a missing pass, a moved camera or a changed shader.
#include "ImageCompare.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

using namespace QORV::Test;

const double kTimeLimit = 300.0;
const double kMinPSNR = 35.0;
const std::string kGoldenDir = std::string(HALCYRA_SOURCE_DIR) + "/tests/golden";
const std::string kOutputDir = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/golden";

// Must match scripts/update-golden.
const char* const kFlightTimes = "0.5,10,26,35,60";
const char* const kFlightFrames[] = {"frame_000.500", "frame_010.000", "frame_026.000", "frame_035.000",
                                     "frame_060.000"};
const char* const kAstronautTime = "10";
const char* const kAstronautFrame = "astronaut_010.000";

ProgramResult Capture(const std::vector<std::string>& arguments, const std::string& outDir)
{
    // Each run captures anew: the tool keeps frames an earlier run left unless forced.
    std::vector<std::string> argv = {BinaryPath("halcyra-capture-800x600"), "--force", "--out", outDir};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, HALCYRA_SOURCE_DIR, kTimeLimit);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class GoldenFrameTest : public testing::Test
{
protected:
    // One run of the capture for the whole flight, shared by the tests.
    static void SetUpTestSuite()
    {
        s_flight = Capture({"--times", kFlightTimes}, kOutputDir + "/flight");
        s_astronaut = Capture({"--astronaut", "--times", kAstronautTime}, kOutputDir + "/astronaut");
    }

    static void ExpectMatchesGolden(const std::string& capturedDir, const std::string& name)
    {
        Image golden;
        Image captured;
        ASSERT_TRUE(LoadPNG(kGoldenDir + "/" + name + ".png", golden)) << name << ": no golden frame";
        ASSERT_TRUE(LoadPNG(capturedDir + "/" + name + ".png", captured)) << name << ": not captured";
        ASSERT_EQ(captured.iWidth, golden.iWidth);
        ASSERT_EQ(captured.iHeight, golden.iHeight);
        // A black or blank capture would match a black golden frame: the scene must show.
        // A frame of nothing but the night sky, black between its stars, averages about 3.
        EXPECT_GT(captured.MeanLuminance(0, 0, captured.iWidth, captured.iHeight), 1.5f) << name;
        EXPECT_GE(PSNR(captured, golden), kMinPSNR) << name << " differs from its golden frame";
    }

    static ProgramResult s_flight;
    static ProgramResult s_astronaut;
};

ProgramResult GoldenFrameTest::s_flight;
ProgramResult GoldenFrameTest::s_astronaut;

TEST_F(GoldenFrameTest, FlightFramesMatchTheGoldenFrames)
{
    ASSERT_TRUE(s_flight.bExited && s_flight.iExitStatus == 0) << s_flight.stderrText;
    for (const char* pName : kFlightFrames)
        ExpectMatchesGolden(kOutputDir + "/flight", pName);
}

TEST_F(GoldenFrameTest, AstronautCameraFrameMatchesItsGoldenFrame)
{
    ASSERT_TRUE(s_astronaut.bExited && s_astronaut.iExitStatus == 0) << s_astronaut.stderrText;
    ExpectMatchesGolden(kOutputDir + "/astronaut", kAstronautFrame);
}

TEST_F(GoldenFrameTest, SameFrameTwiceGivesTheSameBytes)
{
    const ProgramResult again = Capture({"--times", "0.5"}, kOutputDir + "/again");
    ASSERT_TRUE(again.bExited && again.iExitStatus == 0) << again.stderrText;
    const std::string first = ReadBytes(kOutputDir + "/flight/frame_000.500.png");
    const std::string second = ReadBytes(kOutputDir + "/again/frame_000.500.png");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "two captures of t = 0.5 s differ";
}

} // namespace
