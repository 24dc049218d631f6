// The post-processing programs receive the blur step and the sprite aspect of the
// build they were compiled into; read back from the linked programs after a draw.
#include "PostProcessingFixture.h"

#include "QORV_DisplaySettings.h"
#include "QORV_GaussShader1.h"
#include "QORV_GaussShader2.h"
#include "QORV_LensFlareShader.h"
#include "QORV_PostProcessingEffects.h"

#include <gtest/gtest.h>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// The values expected for one display size; the test picks the row whose width and height both
// match DisplaySettings.
struct BuildUniforms
{
    int iWidth;
    int iHeight;
    float fHorizontalPixelOffset;
    float fVerticalPixelOffset;
    float fAspectY;
};

// Both offsets are four pixels as a fraction of the screen: 4/1280 = 0.003125 across and 4/800 =
// 0.005 down. The aspect is height over width, 800/1280 = 0.625.
const BuildUniforms kBuilds[] = {
    {1280, 800, 0.003125f, 0.005f, 0.625f},
    {1024, 768, 0.00390625f, 1.0f / 192.0f, 0.75f},
};

// GL writes as many floats as the uniform has components, so four leave room for up to a vec4 and
// the rest stay zero. A name the program lacks gives location -1, which leaves the zeros and
// raises a GL error that the test's last check catches.
float ReadUniform(GLuint glnProgram, const char* pName, int iComponent)
{
    float afValue[4] = {};
    glGetUniformfv(glnProgram, glGetUniformLocation(glnProgram, pName), afValue);
    return afValue[iComponent];
}

TEST(DisplayBuildUniforms, BlurStepAndSpriteAspectFollowTheBuild)
{
    EnsurePostProcessing();
    // Stays null when no row matches, and the ASSERT below then ends the test before it is
    // dereferenced.
    const BuildUniforms* pExpected = nullptr;
    for (const BuildUniforms& build : kBuilds)
        if (build.iWidth == DisplaySettings::Width && build.iHeight == DisplaySettings::Height)
            pExpected = &build;
    ASSERT_NE(pExpected, nullptr) << "no expected values for " << DisplaySettings::Width << "x"
                                  << DisplaySettings::Height;

    PostProcessingEffects* pPostProcessing = PostProcessingEffects::GetInstance();
    TexturedModel* pQuad = pPostProcessing->GetScreenQuad();
    // The draws go off screen; only the uniforms they set matter here, not the pixels.
    glBindFramebuffer(GL_FRAMEBUFFER, pPostProcessing->GetBlur1FramebufferID());
    GaussShader1::GetInstance()->Render(pQuad);
    GaussShader2::GetInstance()->Render(pQuad);
    LensFlareShader::GetInstance()->Render(pQuad, glm::vec4(0.0f, 0.0f, 0.5f, 1.0f), glm::vec2(0.0f), 1.0f,
                                           glm::vec4(1.0f), 0, pPostProcessing->GetSceneDepthTextureID());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Uniform values are kept in the program object, so they can still be read by program name
    // once the draws are over.
    EXPECT_FLOAT_EQ(ReadUniform(GaussShader1::GetInstance()->GetProgramID(), "fPixelOffset", 0),
                    pExpected->fHorizontalPixelOffset);
    EXPECT_FLOAT_EQ(ReadUniform(GaussShader2::GetInstance()->GetProgramID(), "fPixelOffset", 0),
                    pExpected->fVerticalPixelOffset);
    const GLuint glnLensFlare = LensFlareShader::GetInstance()->GetProgramID();
    EXPECT_FLOAT_EQ(ReadUniform(glnLensFlare, "v2Aspect", 0), 1.0f);
    EXPECT_FLOAT_EQ(ReadUniform(glnLensFlare, "v2Aspect", 1), pExpected->fAspectY);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
