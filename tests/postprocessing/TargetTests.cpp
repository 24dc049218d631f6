// The post-processing targets as this build sizes them: complete frame buffers of the
// right sizes, frame buffer 0 bound after construction, and BeginFrame's cleared,
// bound scene target.
#include "PostProcessingFixture.h"

#include "QORV_DisplaySettings.h"
#include "QORV_PostProcessingEffects.h"

#include <gtest/gtest.h>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// The table of these is built before any test runs, so before there is a window or a GL object. A
// row therefore names its target by member pointer, and the test applies it to the live targets
// later.
struct TargetCase
{
    // Also ends the test's name, so it must be unique among the rows and hold only letters, digits
    // or underscores.
    const char* pName;
    RenderTarget PostProcessingTargets::*pTarget;
    bool bQuarterSize;
};

const TargetCase kTargets[] = {
    {"scene", &PostProcessingTargets::scene, false},          {"downsample", &PostProcessingTargets::downsample, true},
    {"brightpass", &PostProcessingTargets::brightPass, true}, {"blur1", &PostProcessingTargets::blur1, true},
    {"blur2", &PostProcessingTargets::blur2, true},           {"bloom", &PostProcessingTargets::bloom, false},
    {"lensflare", &PostProcessingTargets::lensFlare, false},
};

class PostProcessingTarget : public testing::TestWithParam<TargetCase>
{
protected:
    void SetUp() override { EnsurePostProcessing(); }
};

TEST_P(PostProcessingTarget, IsACompleteFrameBufferOfItsBuildSize)
{
    // The dot binds tighter than .*, so GetParam().pTarget is read first and then picks the member
    // out of GetTargets().
    const RenderTarget& target = PostProcessingEffects::GetInstance()->GetTargets().*GetParam().pTarget;
    // Name 0 is the window's own frame buffer. Stopping here keeps the checks below from examining
    // the window instead of a target.
    ASSERT_NE(target.glnFramebufferID, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, target.glnFramebufferID);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    GLint iAttached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &iAttached);
    EXPECT_EQ(GLuint(iAttached), target.glnTextureID);
    // Every target has a depth buffer for the depth test: the render buffer or the
    // depth texture it names, and not both.
    GLint iDepthType = 0, iDepthName = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &iDepthType);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &iDepthName);
    // Each comparison adds 1 for a missing attachment, so 1 means exactly one is named. Names 5
    // and 0 give 0 + 1 = 1; both set would give 0, neither 2.
    EXPECT_EQ((target.glnRenderbufferID == 0) + (target.glnDepthTextureID == 0), 1);
    if (target.glnDepthTextureID != 0)
        EXPECT_EQ(iDepthType, GL_TEXTURE);
    else
        EXPECT_EQ(iDepthType, GL_RENDERBUFFER);
    // With one of the two names 0, the sum is the other: 0 + 5 = 5.
    EXPECT_EQ(GLuint(iDepthName), target.glnDepthTextureID + target.glnRenderbufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const Image image = ReadTexture(target.glnTextureID);
    EXPECT_EQ(image.iWidth, GetParam().bQuarterSize ? DisplaySettings::QuarterWidth : DisplaySettings::Width);
    EXPECT_EQ(image.iHeight, GetParam().bQuarterSize ? DisplaySettings::QuarterHeight : DisplaySettings::Height);
    // GL keeps an error flag until it is read, so this also catches a failure in an earlier call
    // of the test.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(AllSeven, PostProcessingTarget, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<TargetCase>& info) { return info.param.pName; });

TEST(PostProcessingConstruction, LeavesFrameBufferAndRenderBufferZeroBound)
{
    // Later tests bind other objects, so the bindings are taken from the record made at
    // construction, not queried here.
    const ConstructionRecord& record = EnsurePostProcessing();
    EXPECT_EQ(record.iFramebufferBinding, 0);
    EXPECT_EQ(record.iRenderbufferBinding, 0);
}

TEST(PostProcessingBeginFrame, BindsTheSceneTargetFullSizeAndClearsItToTransparentBlackAndFarDepth)
{
    EnsurePostProcessing();
    PostProcessingEffects* pPostProcessing = PostProcessingEffects::GetInstance();
    // Leave rubbish behind: another target bound, a small viewport, and a coloured,
    // half-deep scene target.
    const PostProcessingTargets& targets = pPostProcessing->GetTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, targets.scene.glnFramebufferID);
    glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear depth is context state and goes back to 1, GL's default. The clear colour stays at
    // (0.3, 0.6, 0.9, 1), so BeginFrame passes only if it sets its own.
    glClearDepth(1.0);
    glBindFramebuffer(GL_FRAMEBUFFER, targets.blur1.glnFramebufferID);
    glViewport(3, 4, 50, 60);

    pPostProcessing->BeginFrame(ChainFrame());

    // No frame buffer is named -1, so a query that writes nothing cannot pass.
    GLint iFramebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &iFramebuffer);
    EXPECT_EQ(GLuint(iFramebuffer), targets.scene.glnFramebufferID);
    GLint aiViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, aiViewport);
    EXPECT_EQ(aiViewport[0], 0);
    EXPECT_EQ(aiViewport[1], 0);
    EXPECT_EQ(aiViewport[2], DisplaySettings::Width);
    EXPECT_EQ(aiViewport[3], DisplaySettings::Height);
    // The draw buffer is state of the bound frame buffer object, so this reads the scene target's.
    GLint iDrawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER0, &iDrawBuffer);
    EXPECT_EQ(iDrawBuffer, GL_COLOR_ATTACHMENT0);

    // Colour and depth read straight from the bound target.
    const Image color = ReadPixels(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    // Mismatches are counted over all four channels, alpha included, so a failure reports one
    // number instead of a line per pixel.
    size_t nWrongColor = 0;
    for (std::uint8_t byte : color.vRGBA)
        nWrongColor += byte != 0;
    EXPECT_EQ(nWrongColor, 0u) << "the scene target is not (0, 0, 0, 0) everywhere";

    std::vector<float> vDepth(static_cast<size_t>(DisplaySettings::Width) * DisplaySettings::Height);
    glReadPixels(0, 0, DisplaySettings::Width, DisplaySettings::Height, GL_DEPTH_COMPONENT, GL_FLOAT, vDepth.data());
    size_t nWrongDepth = 0;
    // 1 is exact in fixed-point and float depth formats alike, so no tolerance is needed.
    for (float fDepth : vDepth)
        nWrongDepth += fDepth != 1.0f;
    EXPECT_EQ(nWrongDepth, 0u) << "the scene depth is not 1 everywhere";
    // The context is shared by the tests of this process, so the window and the full viewport are
    // put back for the next one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
