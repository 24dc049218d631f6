// The real program's first seconds, as a user starts it: the order in which it loads
// its programs, and no flare program while the flight faces away from the sun.
#include "ProgramRun.h"
#include "ShaderLoadOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace QORV::Test;

TEST(ProgramFirstFrames, LoadTheSceneProgramsThenTheBloomChainAndNoFlareWhileTheSunIsBehind)
{
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR);
    std::string wid;
    for (int i = 0; i < 600 && program.IsRunning() && wid.empty(); ++i)
    {
        wid = Shell("xdotool search --all --pid " + std::to_string(program.Pid()) +
                    " --name '^HALCYRA - OpenGL' 2>/dev/null | head -n 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (wid.empty())
    {
        const ProgramResult early = program.Wait(10.0);
        const size_t nTail = std::min<size_t>(early.stdoutText.size(), 2000);
        FAIL() << "no window titled HALCYRA appeared; the program wrote:\n"
               << early.stderrText << "\n"
               << early.stdoutText.substr(early.stdoutText.size() - nTail);
    }
    // A few seconds of flight: several frames, the sun still behind the camera.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    Shell("xdotool keydown Escape; sleep 0.3; xdotool keyup Escape");
    const ProgramResult result = program.Wait(60.0);
    ASSERT_TRUE(result.bExited) << "the program did not end on Escape";

    const std::string kPrefix = "DEBUG(IShader): Loading: shader/";
    std::vector<std::string> vFiles;
    for (const std::string& line : result.StdoutLines())
        if (line.rfind(kPrefix, 0) == 0)
            vFiles.push_back(line.substr(kPrefix.size()));
    std::string all;
    for (const std::string& file : vFiles)
        all += file + " ";

    const std::vector<std::string>& vBloomChain = kBloomChainFiles;
    const auto itBloom = std::search(vFiles.begin(), vFiles.end(), vBloomChain.begin(), vBloomChain.end());
    ASSERT_NE(itBloom, vFiles.end()) << "no complete bloom chain was loaded: " << all;
    // Every scene program comes before the bloom chain, and nothing after it: the
    // flare program waits for the sun, which the first seconds of the flight never show.
    const std::vector<std::string> vScene(vFiles.begin(), itBloom);
    for (const char* pName :
         {"SimpleTexturing.vert", "SimpleColoring.vert", "Parallax.vert", "EnvironmentMapping.vert"})
        EXPECT_NE(std::find(vScene.begin(), vScene.end(), pName), vScene.end()) << pName << " in " << all;
    EXPECT_EQ(itBloom + vBloomChain.size(), vFiles.end()) << all;
    EXPECT_EQ(all.find("LensFlare"), std::string::npos) << all;
    EXPECT_EQ(vFiles.size(), ShaderFilesLoadedBeforeTheSun()) << "each program but the flares' loads once: " << all;
    EXPECT_EQ(result.stderrText.find("ERROR("), std::string::npos) << result.stderrText;
}

} // namespace
