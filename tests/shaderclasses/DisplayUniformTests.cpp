// The blur step and the flare aspect come from the build's display settings; this file
// is built into one test program per display build.
#include "GLTestWindow.h"
#include "ShaderClassFixtures.h"

#include "QORV_DisplaySettings.h"
#include "QORV_GaussShader1.h"
#include "QORV_GaussShader2.h"
#include "QORV_LensFlareShader.h"

#include <gtest/gtest.h>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// One row per supported display size. The test picks its row by width and height together, so a
// build with any other size stops at the ASSERT_NE instead of being compared with the wrong
// numbers.
struct DisplayExpectation
{
    int iWidth;
    int iHeight;
    // For 1280 x 800 the quarter-size target is 320 x 200, which gives 1 / 320 = 0.003125 across
    // and 1 / 200 = 0.005 down.
    float fBlurOffsetX;
    float fBlurOffsetY;
    float fInverseAspectRatio;
};

// One texel of the quarter-size target, and height / width.
const DisplayExpectation Expectations[] = {
    {1280, 800, 0.003125f, 0.005f, 0.625f},
    {1024, 768, 0.00390625f, 1.0f / 192.0f, 0.75f},
};

TEST(DisplayUniforms, BlurOffsetsAndAspectFollowTheDisplayBuild)
{
    EnsureGLContext();
    const DisplayExpectation* pExpected = nullptr;
    for (const DisplayExpectation& expectation : Expectations)
        if (expectation.iWidth == DisplaySettings::Width && expectation.iHeight == DisplaySettings::Height)
            pExpected = &expectation;
    ASSERT_NE(pExpected, nullptr) << "no expectation for " << DisplaySettings::Width << " x "
                                  << DisplaySettings::Height;

    BackgroundTarget target;
    TwoQuadModel quad;
    const GLuint glnGrey = SolidTexture(128, 128, 128);

    float fOffset = 0.0f;
    // A uniform keeps its value in the program object after the draw, so it can be read once
    // Render has returned. Both blur programs name theirs fPixelOffset, so each value has to be
    // read from its own program.
    GaussShader1::GetInstance()->Render(&quad, glnGrey);
    ASSERT_TRUE(ReadUniform(GaussShader1::GetInstance()->GetProgramID(), "fPixelOffset", &fOffset));
    EXPECT_FLOAT_EQ(fOffset, pExpected->fBlurOffsetX);

    GaussShader2::GetInstance()->Render(&quad, glnGrey);
    ASSERT_TRUE(ReadUniform(GaussShader2::GetInstance()->GetProgramID(), "fPixelOffset", &fOffset));
    EXPECT_FLOAT_EQ(fOffset, pExpected->fBlurOffsetY);

    LensFlareShader::GetInstance()->Render(&quad, glm::vec4(0.0f, 0.0f, 0.5f, 1.0f), glm::vec2(0.0f), 1.0f,
                                           glm::vec4(1.0f), glnGrey, SolidTexture(255, 255, 255));
    // Only y carries the ratio: 800 / 1280 = 0.625, while x stays at 1.
    float afAspect[2] = {0.0f, 0.0f};
    ASSERT_TRUE(ReadUniform(LensFlareShader::GetInstance()->GetProgramID(), "v2Aspect", afAspect));
    EXPECT_FLOAT_EQ(afAspect[0], 1.0f);
    EXPECT_FLOAT_EQ(afAspect[1], pExpected->fInverseAspectRatio);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
