// The finished frame in a window of another size than the build's: a 1024 x 768 build
// in a 1280 x 800 window (what a full-screen build gets on a 1280 x 800 screen) shows
// its whole frame at the full height, centred, with black bars left and right. The
// window is opened at that size here, so the test does not depend on the screen.
#include "ImageCompare.h"

#include "QORV_DisplaySettings.h"
#include "QORV_Platform.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_Switches.h"
#include "QORV_TextureManager.h"
#include "QORV_WindowFit.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace
{

using namespace QORV;
using namespace QORV::Test;

const int kWindowWidth = 1280;
const int kWindowHeight = 800;

TEST(WindowFit, KeepsTheAspectCentredInTheWindow)
{
    const struct
    {
        int iFrameWidth, iFrameHeight, iWindowWidth, iWindowHeight;
        WindowFit expected;
    } aCases[] = {
        // Narrower than the window: the full height, bars left and right.
        {1024, 768, 1280, 800, {106, 0, 1067, 800, false}},
        // Wider: the full width, bars above and below.
        {1280, 800, 1024, 768, {0, 64, 1024, 640, false}},
        {1920, 1080, 1280, 800, {0, 40, 1280, 720, false}},
        {800, 600, 1600, 1200, {0, 0, 1600, 1200, false}},
        // The build's size, or no window: the frame as it is.
        {1280, 800, 1280, 800, {0, 0, 1280, 800, true}},
        {800, 600, 0, 0, {0, 0, 800, 600, true}},
    };
    for (const auto& c : aCases)
    {
        const WindowFit fit = WindowFit::Of(c.iFrameWidth, c.iFrameHeight, c.iWindowWidth, c.iWindowHeight);
        SCOPED_TRACE(std::to_string(c.iFrameWidth) + "x" + std::to_string(c.iFrameHeight) + " in " +
                     std::to_string(c.iWindowWidth) + "x" + std::to_string(c.iWindowHeight));
        EXPECT_EQ(fit.iX, c.expected.iX);
        EXPECT_EQ(fit.iY, c.expected.iY);
        EXPECT_EQ(fit.iWidth, c.expected.iWidth);
        EXPECT_EQ(fit.iHeight, c.expected.iHeight);
        EXPECT_EQ(fit.bAsBuilt, c.expected.bAsBuilt);
    }
}

bool IsColor(const Image& image, int iX, int iY, int iR, int iG, int iB)
{
    const std::uint8_t* pPixel = image.At(iX, iY);
    return pPixel[0] == iR && pPixel[1] == iG && pPixel[2] == iB;
}

TEST(Present, ABuildInALargerWindowFillsItsHeightCentredBetweenBlackBars)
{
    ASSERT_EQ(DisplaySettings::Width, 1024);
    ASSERT_EQ(DisplaySettings::Height, 768);
    if (!Platform::Init() || !Platform::OpenWindow(kWindowWidth, kWindowHeight, false))
        FAIL() << "no window: run under Xvfb";
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
    glGetError();
    int iWindowWidth = 0, iWindowHeight = 0;
    Platform::GetFramebufferSize(iWindowWidth, iWindowHeight);
    ASSERT_EQ(iWindowWidth, kWindowWidth);
    ASSERT_EQ(iWindowHeight, kWindowHeight);

    TextureManager::GetInstance();
    PostProcessingEffects* pEffects = PostProcessingEffects::GetInstance();
    // The finished frame (bloom, no flares): white, a red band along its left edge and
    // a green one along its top, so that a frame shifted, cropped or flipped shows.
    glBindFramebuffer(GL_FRAMEBUFFER, pEffects->GetTargets().bloom.glnFramebufferID);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 16, DisplaySettings::Height);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, DisplaySettings::Height - 16, DisplaySettings::Width, 16);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // What the frame left in the window before: grey everywhere.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FrameContext frame;
    frame.switches = Switches::GetInstance()->GetStates();
    frame.finished = pEffects->GetTargets().bloom;
    pEffects->Present(frame);

    GLint aiViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, aiViewport);
    GLint iFramebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &iFramebuffer);
    EXPECT_EQ(iFramebuffer, 0);
    EXPECT_EQ(aiViewport[2], DisplaySettings::Width) << "the viewport is the build's again";
    EXPECT_EQ(aiViewport[3], DisplaySettings::Height);

    glReadBuffer(GL_BACK);
    const Image window = ReadPixels(0, 0, kWindowWidth, kWindowHeight);
    SavePNG(window, "present_1024x768_in_1280x800");
    // 1024 x 768 scaled by 800 / 768 is 1067 wide, from x = 106.
    const int iLeft = 106, iRight = 106 + 1067;
    for (int iY : {0, 1, 400, 798, 799})
    {
        SCOPED_TRACE("row " + std::to_string(iY));
        EXPECT_TRUE(IsColor(window, 0, iY, 0, 0, 0));
        EXPECT_TRUE(IsColor(window, iLeft - 1, iY, 0, 0, 0)) << "bar on the left";
        EXPECT_TRUE(IsColor(window, iRight, iY, 0, 0, 0)) << "bar on the right";
        EXPECT_TRUE(IsColor(window, kWindowWidth - 1, iY, 0, 0, 0));
    }
    EXPECT_TRUE(IsColor(window, iLeft + 4, 400, 255, 0, 0)) << "the frame's left edge at the bar";
    EXPECT_TRUE(IsColor(window, iLeft + 30, 400, 255, 255, 255));
    EXPECT_TRUE(IsColor(window, iRight - 1, 400, 255, 255, 255)) << "the frame's right edge at the bar";
    EXPECT_TRUE(IsColor(window, 640, 0, 255, 255, 255)) << "the frame reaches the bottom";
    EXPECT_TRUE(IsColor(window, 640, 797, 0, 255, 0)) << "the frame's top at the top, not flipped";
    EXPECT_TRUE(IsColor(window, 640, 770, 255, 255, 255));
}

} // namespace
