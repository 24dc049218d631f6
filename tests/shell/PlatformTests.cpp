// The platform layer's own offers that the program's start-up relies on.
#include "GLTestWindow.h"

#include "QORV_Platform.h"
#include "QORV_SteppedClock.h"

#include <gtest/gtest.h>

namespace
{

using namespace QORV;

TEST(Platform, GivesGLEntryPointsByName)
{
    QORV::Test::EnsureGLContext();
    // The entry points the program calls, loaded by name when its window opened.
    EXPECT_NE(reinterpret_cast<void*>(glBindFramebuffer), nullptr);
    EXPECT_GE(Platform::GetContextVersionMajor() * 10 + Platform::GetContextVersionMinor(), 33);
}

TEST(Platform, AnInstalledClockReplacesTheTimerUntilRemoved)
{
    QORV::Test::EnsureGLContext();
    SteppedClock clock;
    clock.Advance(12.5);
    Platform::SetClock(&clock);
    EXPECT_EQ(Platform::GetTime(), 12.5);
    Platform::SetClock(nullptr);
    EXPECT_LT(Platform::GetTime(), 12.5) << "the window's timer counts from start-up";
}

} // namespace
