// Every display build's derived values come from its three build values alone.
#include "QORV_DisplaySettings.h"

#include <gtest/gtest.h>

namespace
{

using QORV::DisplayValues;

// The float columns are written to eight significant digits; each literal is
// exactly the single-precision value the rules give.
const DisplayValues kTable[] = {
    {1280, 800, true, 320, 200, 640, 400, 1.6f, 0.625f, 0.003125f, 0.005f},
    {1024, 768, true, 256, 192, 512, 384, 1.3333334f, 0.75f, 0.00390625f, 0.0052083335f},
    {1280, 1024, true, 320, 256, 640, 512, 1.25f, 0.8f, 0.003125f, 0.00390625f},
    {1920, 1080, true, 480, 270, 960, 540, 1.7777778f, 0.5625f, 0.0020833334f, 0.0037037036f},
    {800, 600, false, 200, 150, 400, 300, 1.3333334f, 0.75f, 0.005f, 0.0066666668f},
};

// Uses EXPECT rather than ASSERT, so one run reports each field that differs instead of stopping
// at the first.
void ExpectSame(const DisplayValues& actual, const DisplayValues& expected)
{
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.Fullscreen, expected.Fullscreen);
    // Quarter and centre are whole-number divisions of the size: 1280 x 800 gives 320 x 200 and
    // 640 x 400. The sizes in the table all divide by 4, so no row shows how a remainder is
    // rounded.
    EXPECT_EQ(actual.QuarterWidth, expected.QuarterWidth);
    EXPECT_EQ(actual.QuarterHeight, expected.QuarterHeight);
    EXPECT_EQ(actual.MouseCentreX, expected.MouseCentreX);
    EXPECT_EQ(actual.MouseCentreY, expected.MouseCentreY);
    // Bit-exact: these are build constants, not measurements.
    EXPECT_EQ(actual.AspectRatio, expected.AspectRatio);
    EXPECT_EQ(actual.InverseAspectRatio, expected.InverseAspectRatio);
    // One texel of the quarter-size picture: 1 / 320 = 0.003125 across and 1 / 200 = 0.005 down
    // for 1280 x 800.
    EXPECT_EQ(actual.BlurOffsetX, expected.BlurOffsetX);
    EXPECT_EQ(actual.BlurOffsetY, expected.BlurOffsetY);
}

TEST(DisplaySettings, EveryRowDerivesFromItsBuildValues)
{
    for (const DisplayValues& row : kTable)
    {
        // Failures are reported at the lines inside ExpectSame, so the trace is what tells which
        // row failed.
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        // The row is both input and expectation: its first three columns go in, and must also come
        // back unchanged.
        ExpectSame(DisplayValues::Derive(row.Width, row.Height, row.Fullscreen), row);
    }
}

TEST(DisplaySettings, ReferenceBuildHoldsTheFirstRow)
{
    using QORV::DisplaySettings;
    // Filled by position, in the column order of kTable; two swapped neighbours of the same type
    // would still compile.
    const DisplayValues linked{
        DisplaySettings::Width,        DisplaySettings::Height,        DisplaySettings::Fullscreen,
        DisplaySettings::QuarterWidth, DisplaySettings::QuarterHeight, DisplaySettings::MouseCentreX,
        DisplaySettings::MouseCentreY, DisplaySettings::AspectRatio,   DisplaySettings::InverseAspectRatio,
        DisplaySettings::BlurOffsetX,  DisplaySettings::BlurOffsetY};
    // Relies on the 1280 x 800 full-screen row staying first in kTable.
    ExpectSame(linked, kTable[0]);
    // Not a field of DisplayValues, so ExpectSame cannot cover it.
    EXPECT_FALSE(DisplaySettings::EarlierRevision);
}

} // namespace
