// Compiled once per display build with QORV_WIDTH, QORV_HEIGHT, QORV_FULLSCREEN and
// QORV_EARLIER_REVISION and QORV_BUILD_NAME set by the build.
#include "QORV_DisplaySettings.h"

namespace QORV
{

namespace
{
// Being constexpr, the derivation runs at compile time. A width or height from 0 to 3 would make
// its quarter 0, and dividing by that is no constant expression, so the build stops.
constexpr DisplayValues kBuild = DisplayValues::Derive(QORV_WIDTH, QORV_HEIGHT, QORV_FULLSCREEN);
}

const int DisplaySettings::Width = kBuild.Width;
const int DisplaySettings::Height = kBuild.Height;
const bool DisplaySettings::Fullscreen = kBuild.Fullscreen;
// Integer division drops the remainder: a width of 1366, for example, gives 341.
const int DisplaySettings::QuarterWidth = kBuild.QuarterWidth;
const int DisplaySettings::QuarterHeight = kBuild.QuarterHeight;
const int DisplaySettings::MouseCentreX = kBuild.MouseCentreX;
const int DisplaySettings::MouseCentreY = kBuild.MouseCentreY;
const float DisplaySettings::AspectRatio = kBuild.AspectRatio;
const float DisplaySettings::InverseAspectRatio = kBuild.InverseAspectRatio;
// One step across the quarter-size width, taken from the truncated quarter: a width of 1024 gives
// 256 and a step of 1/256.
const float DisplaySettings::BlurOffsetX = kBuild.BlurOffsetX;
const float DisplaySettings::BlurOffsetY = kBuild.BlurOffsetY;
const bool DisplaySettings::EarlierRevision = QORV_EARLIER_REVISION;
const char* const DisplaySettings::BuildName = QORV_BUILD_NAME;

} // namespace QORV
