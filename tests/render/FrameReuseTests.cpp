// Reusing unchanged passes must not change a single texel: the frame digest driver
// draws the same sequence of frames as the program runs and with every pass redrawn,
// and the cube-map faces, the shadow map and the window image must be equal, bit for
// bit, frame by frame.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QORV::Test;

std::vector<std::string> DigestLines(const std::string& driver, bool bRedrawAll)
{
    const ProgramResult result = RunProgram({BinaryPath(driver)}, HALCYRA_SOURCE_DIR, 600.0,
                                            {std::string("HALCYRA_REDRAW_ALL=") + (bRedrawAll ? "1" : "0")});
    EXPECT_TRUE(result.bExited && result.iExitStatus == 0) << driver << ":\n" << result.stderrText;
    std::vector<std::string> vDigests;
    for (const std::string& line : result.StdoutLines())
        if (line.find(" face0=") != std::string::npos)
            vDigests.push_back(line);
    return vDigests;
}

double LitFraction(const std::string& line)
{
    return std::stod(line.substr(line.find(" lit=") + 5));
}

class FrameReuse : public testing::TestWithParam<const char*>
{
};

TEST_P(FrameReuse, EveryFrameEqualsTheFrameWithEveryPassRedrawn)
{
    const std::vector<std::string> vReuse = DigestLines(GetParam(), false);
    const std::vector<std::string> vRedrawAll = DigestLines(GetParam(), true);
    ASSERT_GE(vReuse.size(), 8u);
    ASSERT_EQ(vReuse.size(), vRedrawAll.size());
    for (size_t i = 0; i < vReuse.size(); ++i)
    {
        EXPECT_EQ(vReuse[i], vRedrawAll[i]) << "frame " << i;
        // A black window would match trivially: every frame shows stars, models or sky.
        EXPECT_GT(LitFraction(vReuse[i]), 0.002) << vReuse[i];
    }
    // And the sequence really moves: the first and the last window differ.
    EXPECT_NE(vReuse.front().substr(vReuse.front().find(" window=")),
              vReuse.back().substr(vReuse.back().find(" window=")));
}

INSTANTIATE_TEST_SUITE_P(Builds, FrameReuse, testing::Values("halcyra-frame-digest", "halcyra-frame-digest-classic"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Reference" : "EarlierRevision");
                         });

} // namespace
