// Reusing unchanged passes must not change a single texel: the frame digest driver
// draws the same sequence of frames as the program runs and with every pass redrawn,
// and the cube-map faces, the shadow map and the window image must be equal, bit for
// bit, frame by frame. And the reuse must be real: counted, not timed, the program
// draws no cube face and no shadow map where nothing it shows has changed.
// The same frames must also equal the digests stored in tests/render/frame-digests/,
// so that a change made for speed (the shaders' cases among them) keeps every pixel;
// scripts/update-golden writes them anew when the picture changes on purpose.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace QORV::Test;

// What one run of the driver printed: the digest line of each frame, and per frame
// label the cube faces and shadow maps it drew.
struct DriverRun
{
    std::string renderer;
    std::vector<std::string> vDigests;
    struct Drawn
    {
        int nFaces = -1;
        int nShadowMaps = -1;
    };
    std::map<std::string, Drawn> drawn;
};

DriverRun RunDriver(const std::string& driver, bool bRedrawAll)
{
    const ProgramResult result = RunProgram({BinaryPath(driver)}, HALCYRA_SOURCE_DIR, 600.0,
                                            {std::string("HALCYRA_REDRAW_ALL=") + (bRedrawAll ? "1" : "0")});
    EXPECT_TRUE(result.bExited && result.iExitStatus == 0) << driver << ":\n" << result.stderrText;
    DriverRun run;
    for (const std::string& line : result.StdoutLines())
    {
        if (line.compare(0, 9, "renderer ") == 0)
            run.renderer = line;
        if (line.find(" window=") != std::string::npos)
            run.vDigests.push_back(line);
        if (line.compare(0, 6, "drawn ") == 0)
        {
            // "drawn <label> faces=N shadow_maps=M"
            std::istringstream ssLine(line.substr(6));
            std::string label, faces, shadowMaps;
            ssLine >> label >> faces >> shadowMaps;
            run.drawn[label] = {std::stoi(faces.substr(6)), std::stoi(shadowMaps.substr(12))};
        }
    }
    return run;
}

// The run as the program runs, made once per driver for the tests that read it.
const DriverRun& ReuseRunOf(const std::string& driver)
{
    static std::map<std::string, DriverRun> s_runs;
    if (s_runs.count(driver) == 0)
        s_runs[driver] = RunDriver(driver, false);
    return s_runs.at(driver);
}

std::vector<std::string> StoredDigests(const std::string& driver)
{
    std::ifstream stream(std::string(HALCYRA_SOURCE_DIR) + "/tests/render/frame-digests/" + driver + ".txt");
    EXPECT_TRUE(stream.good()) << "no stored digests for " << driver;
    std::vector<std::string> vLines;
    for (std::string line; std::getline(stream, line);)
        vLines.push_back(line);
    return vLines;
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
    const DriverRun& reuseRun = ReuseRunOf(GetParam());
    const DriverRun redrawAllRun = RunDriver(GetParam(), true);
    const std::vector<std::string>& vReuse = reuseRun.vDigests;
    const std::vector<std::string>& vRedrawAll = redrawAllRun.vDigests;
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

    // Every pass redrawn means every face and the shadow map in every frame, except
    // where a switch skips their pass ("no-..." and the unshadowed sunrise).
    for (const auto& [label, drawn] : redrawAllRun.drawn)
    {
        if (label.compare(0, 3, "no-") == 0 || label == "sunrise-unshadowed")
            continue;
        EXPECT_EQ(drawn.nFaces, 6) << label;
        EXPECT_EQ(drawn.nShadowMaps, 1) << label;
    }
    if (std::string(GetParam()) != "halcyra-frame-digest")
        return;
    // Reuse: what the program draws, frame by frame, in the reference build.
    struct Expected
    {
        const char* pLabel;
        int nFaces;
        int nShadowMaps;
    };
    const Expected kExpected[] = {
        // Standing still: nothing changed, nothing drawn.
        {"free-still+", 0, 0},
        {"free-still++", 0, 0},
        {"astronaut+", 0, 0},
        // The visor off screen: no face, though the camera moves the sky.
        {"visor-away", 0, 0},
        {"visor-away-moving", 0, 0},
        {"visor-away-moving+", 0, 0},
        // Back in view: the sky under the kept models, once per face.
        {"visor-back", 6, 0},
        {"visor-back+", 0, 0},
        // The flight moves the camera only: the sky, never the models or the shadows.
        {"flight-10+", 6, 0},
        // Reuse on again after frames drawn whole: those faces are a still layer too,
        // so the sky alone is laid behind their models.
        {"reuse-on", 6, 0},
    };
    for (const Expected& expected : kExpected)
    {
        ASSERT_EQ(reuseRun.drawn.count(expected.pLabel), 1u) << expected.pLabel;
        const DriverRun::Drawn& drawn = reuseRun.drawn.at(expected.pLabel);
        EXPECT_EQ(drawn.nFaces, expected.nFaces) << expected.pLabel;
        EXPECT_EQ(drawn.nShadowMaps, expected.nShadowMaps) << expected.pLabel;
    }
    // The faces really were out of sight there, and are compared again once back.
    for (const std::string& line : vReuse)
    {
        if (line.compare(0, 10, "visor-away") == 0)
        {
            EXPECT_NE(line.find("faces=unseen"), std::string::npos) << line;
        }
        else if (line.compare(0, 10, "visor-back") == 0)
        {
            EXPECT_NE(line.find(" face0="), std::string::npos) << line;
        }
    }
}

TEST_P(FrameReuse, EveryFrameEqualsItsStoredDigest)
{
    const DriverRun& run = ReuseRunOf(GetParam());
    const std::vector<std::string>& vDigests = run.vDigests;
    std::vector<std::string> vStored = StoredDigests(GetParam());
    ASSERT_FALSE(vStored.empty());
    // Another rasteriser (another vector width) rounds differently: there the
    // comparison with the redrawn frames above is the proof that still holds.
    if (vStored.front() != run.renderer)
        GTEST_SKIP() << "digests stored from \"" << vStored.front() << "\", drawn by \"" << run.renderer << "\"";
    vStored.erase(vStored.begin());
    ASSERT_EQ(vDigests.size(), vStored.size()) << "the sequence changed: scripts/update-golden stores it anew";
    for (size_t i = 0; i < vDigests.size(); ++i)
        EXPECT_EQ(vDigests[i], vStored[i]) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Builds, FrameReuse, testing::Values("halcyra-frame-digest", "halcyra-frame-digest-classic"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Reference" : "EarlierRevision");
                         });

} // namespace
